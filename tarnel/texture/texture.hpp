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

/// Whether `t` can be drawn in the open window `now`: it names a texture (not released), it was made
/// or viewed in that window, and, for a view, the texture it names still exists there (a view keeps
/// its record after its render texture releases the texture, or after an earlier window's context
/// took it along; drawing that name would draw whatever the context holds under it, or nothing).
inline bool drawable(const object *t, const window::Stamp &now) noexcept {
    if (t->raw.id == 0 || !window::same_window(t->made, now)) return false;
    if (t->is_owner) return true;
    using is_texture_fn = unsigned char (*)(unsigned);
    auto is_texture = reinterpret_cast<is_texture_fn>(window::gl_entry<"glIsTexture">(now));
    return !is_texture || is_texture(t->raw.id);
}

/// The native method table; other native modules depend on its slot order.
struct VTable {
    /// A view of a copy of `raw`; the view never releases the GPU texture.
    PyObject *(*new_)(::Texture raw);
    PyObject *(*c_load)(PyObject *source);
    PyObject *(*c_load_from_image)(image::object *image);
    void (*c_unload)(object *self);
};

} // namespace tarnel::texture
