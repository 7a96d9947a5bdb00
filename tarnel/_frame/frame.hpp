// The module frame every tarnel extension module is built on.
#pragma once

#include "core.hpp"
#include "convert.hpp"
#include "function.hpp"
#include "module.hpp"
#include "resource.hpp"
#include "class.hpp"
