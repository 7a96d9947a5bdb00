// Camera2D's instance record and native method table, as modules that bind to the class see them.
#pragma once

#include "_frame/frame.hpp"

#include <raylib.h>

namespace tarnel::camera {

struct VTable;

struct object {
    PyObject_HEAD const VTable *vtab;
    ::Camera2D raw; ///< always finite, with a zoom other than 0
};

/// The native method table; other native modules depend on its slot order.
struct VTable {
    /// A new Camera2D holding `raw`; ValueError (null) when a field is not finite or the zoom is 0.
    PyObject *(*new_)(::Camera2D raw);
    /// BeginMode2D / EndMode2D behind the window guard; -1 with an exception when refused.
    int (*begin)(object *self);
    int (*end)(object *self);
};

} // namespace tarnel::camera
