// The module frame every tarnel extension module is built on.
#pragma once

#include "buffer.hpp"
#include "class.hpp"
#include "convert.hpp"
#include "core.hpp"
#include "function.hpp"
#include "module.hpp"
#include "resource.hpp"
