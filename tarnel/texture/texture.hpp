// Texture's instance record and native method table, as the modules that bind to the class see them.
#pragma once

#include "image/image.hpp"

namespace tarnel::texture {

struct VTable;

struct object {
    PyObject_HEAD const VTable *vtab;
    ::Texture raw;
    int filter; ///< `_filter`
    int wrap;   ///< `_wrap`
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
