// Font's instance record and native method table, as the modules that bind to the class see them.
#pragma once

#include "_frame/frame.hpp"
#include "_frame/window.hpp"

#include <raylib.h>

namespace tarnel::font {

struct VTable;

struct object {
    PyObject ob_base; // the object header (PyObject_HEAD)
    const VTable *vtab;
    ::Font raw;
    PyObject *texture;  ///< `_texture`: a Texture view of the glyph atlas, or None
    int is_default;     ///< raylib's own font, which the object never releases
    window::Stamp made; ///< the window and thread `raw` was loaded (or, for the default, read) under
};

/// Whether `f` can be drawn in the open window `now`: it holds glyphs (not released) and was
/// loaded in that window (an earlier window's context took its atlas along, and raylib frees its
/// own font's glyphs when the window closes).
inline bool drawable(const object *f, const window::Stamp &now) noexcept {
    return f->raw.glyphs && f->raw.recs && f->raw.glyphCount > 0 && window::same_window(f->made, now);
}

/// The native method table; other native modules depend on its slot order.
struct VTable {
    /// Font.default(): raylib's own font in the open window.
    PyObject *(*get_default)();
    void (*c_unload)(object *self);
};

} // namespace tarnel::font
