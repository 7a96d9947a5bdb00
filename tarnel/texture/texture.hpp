// Texture's instance record and native method table, as the modules that bind to the class see them.
#pragma once

#include "_frame/window.hpp"
#include "image/image.hpp"

namespace tarnel::texture {

struct VTable;

struct object {
    PyObject_HEAD const VTable *vtab;
    ::Texture raw;
    int filter;         ///< `_filter`
    int wrap;           ///< `_wrap`
    int is_owner;       ///< whether this object releases the GPU texture (a loaded one), or only views it
    window::Stamp made; ///< the window and thread `raw` was made or viewed under
};

/// The native method table; other native modules depend on its slot order.
struct VTable {
    /// A view of a copy of `raw`; the view never releases the GPU texture.
    PyObject *(*new_)(::Texture raw);
    PyObject *(*c_load)(PyObject *source);
    PyObject *(*c_load_from_image)(image::object *image);
    void (*c_unload)(object *self);
};

} // namespace tarnel::texture
