// RenderTexture's instance record and native method table, as the modules that bind to the class see them.
#pragma once

#include "_frame/frame.hpp"
#include "_frame/window.hpp"

#include <raylib.h>

namespace tarnel::drawtarget {

struct VTable;

struct object {
    PyObject ob_base; // the object header (PyObject_HEAD)
    const VTable *vtab;
    ::RenderTexture2D raw;
    PyObject *texture;  ///< `_texture`: view of the colour attachment, or None
    PyObject *depth;    ///< `_depth`: view of the depth attachment, or None
    window::Stamp made; ///< the window and thread `raw` was loaded under
};

/// The native method table; other native modules depend on its slot order.
struct VTable {
    PyObject *(*new_)(int width, int height);
    void (*c_unload)(object *self);
    void (*begin)(object *self, int skip_dispatch);
    void (*end)(object *self, int skip_dispatch);
};

} // namespace tarnel::drawtarget
