// Text in a Font of tarnel.font: drawn at a position, turned about an origin, and measured.
#pragma once

#include "_frame/geometry.hpp"
#include "font/font.hpp"
#include "window/window.hpp"

namespace tarnel::text {

using FontClass = ImportedClass<"tarnel.font.font", "Font", font::object, font::VTable>;

/// A tarnel.font.font.Font, as its instance record.
template <fixed_string Name> struct FontArg {
    static constexpr auto name = Name;
    using type = font::object *;
    static const char *annotation() noexcept { return "Font"; }
    // Accepts only an instance of the bound Font class or one of its subclasses
    // (PyObject_TypeCheck); anything else yields wrong_argument_type's error for the named
    // argument. The stored pointer is borrowed, and no reference is taken.
    static bool convert(PyObject *o, type &f) noexcept {
        if (!PyObject_TypeCheck(o, FontClass::type)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), FontClass::type, o);
        // The type check above is what makes this reinterpretation as the font's instance record
        // valid.
        f = reinterpret_cast<type>(o);
        return true;
    }
};

// Kept cold and out of line; it sets ValueError and returns false, so callers can return its
// result directly.
[[gnu::cold, gnu::noinline]] inline bool no_glyphs() noexcept {
    PyErr_SetString(PyExc_ValueError,
                    "the font holds no glyphs (it was released, or the window it was loaded in has closed)");
    return false;
}

/// True when the window is open on this thread and `f` can be used in it; else RuntimeError or ValueError.
template <fixed_string What> bool usable(font::object *f) noexcept {
    // The window check comes first; when it fails, window_open has already set its own error, and
    // usable returns false without setting another.
    if (!window::window_open<What>()) [[unlikely]]
        return false;
    // drawable judges the font against the current window stamp, so a font that was released, or
    // loaded in a window now closed, fails here with ValueError.
    if (!font::drawable(f, window::now())) [[unlikely]]
        return no_glyphs();
    return true;
}

inline PyObject *draw_text_ex(font::object *f, const char *text, ::Vector2 position, double font_size,
                              double spacing, ::Color tint) noexcept {
    // Checks the window and the font before any raylib call, so DrawTextEx is never reached with
    // no window or a font that is unusable in it; on failure it returns nullptr with the exception
    // already set.
    if (!usable<"draw_text_ex">(f)) [[unlikely]]
        return nullptr;
    // Python floats arrive as double and are narrowed to the float parameters that raylib takes.
    DrawTextEx(f->raw, text, position, static_cast<float>(font_size), static_cast<float>(spacing), tint);
    Py_RETURN_NONE;
}

inline PyObject *draw_text_pro(font::object *f, const char *text, ::Vector2 position, ::Vector2 origin,
                               double rotation, double font_size, double spacing, ::Color tint) noexcept {
    if (!usable<"draw_text_pro">(f)) [[unlikely]]
        return nullptr;
    // Rotation is in degrees about the point `origin` places at `position`, so origin (0, 0) turns
    // the text about its top-left corner.
    DrawTextPro(f->raw, text, position, origin, static_cast<float>(rotation), static_cast<float>(font_size),
                static_cast<float>(spacing), tint);
    Py_RETURN_NONE;
}

inline PyObject *measure_text_ex(font::object *f, const char *text, double font_size,
                                 double spacing) noexcept {
    if (!usable<"measure_text_ex">(f)) [[unlikely]]
        return nullptr;
    // The result is built only after the check, so an unusable font gives an exception rather than
    // a size.
    return geometry::vector2(
        MeasureTextEx(f->raw, text, static_cast<float>(font_size), static_cast<float>(spacing)));
}

using Draw = FunctionModule<"draw">;
using geometry::Colour;
using geometry::Point;
using window::Text;

// Each entry lists its argument converters in the order of the C++ function's parameters; Point
// and Colour produce the ::Vector2 and ::Color that the functions take.
inline constexpr FunctionDef functions[] = {
    Draw::function<"draw_text_ex", draw_text_ex, FontArg<"font">, Text<"text">, Point<"position">,
                   Float<"font_size">, Float<"spacing">, Colour<"tint">>()
        .returning("None")
        .doc("Draws `text` in `font` with its top-left corner at `position`, its glyphs scaled to "
             "`font_size` pixels and `spacing` pixels apart, tinted; a newline starts a line below. "
             "Characters the font lacks are drawn as its '?' (or its first glyph). ValueError for a font "
             "released or of a closed window, or text holding a NUL character."),
    Draw::function<"draw_text_pro", draw_text_pro, FontArg<"font">, Text<"text">, Point<"position">,
                   Point<"origin">, Float<"rotation">, Float<"font_size">, Float<"spacing">, Colour<"tint">>()
        .returning("None")
        .doc("Draws `text` as draw_text_ex does, with its point `origin` (from its top-left corner) at "
             "`position`, turned by `rotation` degrees (clockwise) about that point."),
    Draw::function<"measure_text_ex", measure_text_ex, FontArg<"font">, Text<"text">, Float<"font_size">,
                   Float<"spacing">>()
        .returning("Vector2")
        .doc("The size of `text` as draw_text_ex would draw it: the widest line's width and the lines' "
             "height, as a Vector2. ValueError for a font released or of a closed window."),
};

/// Binds the Font class and installs the text calls into the module's dictionary.
inline int install(PyObject *dict, const char *module) noexcept {
    // Binds the Font class first, because FontArg's type check reads FontClass::type; on failure
    // it returns -1 and installs no functions.
    if (FontClass::bind() < 0) return -1;
    return install_functions(dict, nullptr, module, functions);
}

} // namespace tarnel::text
