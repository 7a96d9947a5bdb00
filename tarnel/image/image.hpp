// Image's instance record and native method table, as the modules that bind to the class see them.
#pragma once

#include "_frame/frame.hpp"

#include <raylib.h>

namespace tarnel::image {

struct VTable;

struct object {
    PyObject_HEAD const VTable *vtab;
    ::Image raw;
};

/// The native method table; other native modules depend on its slot order.
struct VTable {
    /// A view of a copy of `raw`; the view never frees the pixel data.
    PyObject *(*new_)(::Image raw);
};

} // namespace tarnel::image
