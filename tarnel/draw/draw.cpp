// Drawing: shapes, text and textures drawn with raylib into the screen or the render texture being
// drawn into, with positions given as Vector2 or pairs and colours as (r, g, b[, a]) sequences.
#include "_frame/geometry.hpp"
#include "draw/batch.hpp"
#include "drawtarget/drawtarget.hpp"
#include "texture/texture.hpp"
#include "window/window.hpp"

#include <climits>
#include <rlgl.h>

namespace {

using namespace tarnel;
using window::Text;
using window::window_open;

using Draw = FunctionModule<"draw">;

using geometry::Colour;
using geometry::Point;
using geometry::Vector2Class;

using TextureClass = ImportedClass<"tarnel.texture.texture", "Texture", texture::object, texture::VTable>;
using RenderTextureClass =
    ImportedClass<"tarnel.drawtarget.drawtarget", "RenderTexture", drawtarget::object, drawtarget::VTable>;

// --- arguments ----------------------------------------------------------------------------------

/// An instance of the imported class `C`, as a copy of its raylib record.
template <fixed_string Name, class C> struct RecordOf {
    static constexpr auto name = Name;
    using type = decltype(C::object::raw);
    static const char *annotation() noexcept { return cstr<C::name>(); }
    static bool convert(PyObject *o, type &t) noexcept {
        if (!PyObject_TypeCheck(o, C::type)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), C::type, o);
        t = reinterpret_cast<typename C::object *>(o)->raw;
        return true;
    }
};
/// A tarnel.texture.texture.Texture, as its instance record.
template <fixed_string Name> struct TextureArg {
    static constexpr auto name = Name;
    using type = texture::object *;
    static const char *annotation() noexcept { return "Texture"; }
    static bool convert(PyObject *o, type &t) noexcept {
        if (!PyObject_TypeCheck(o, TextureClass::type)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), TextureClass::type, o);
        t = reinterpret_cast<type>(o);
        return true;
    }
};
/// A tarnel.drawtarget.drawtarget.RenderTexture: its record, or an empty one when the window it
/// was made in has closed since (its GL names may then name another window's objects).
template <fixed_string Name> struct RenderTextureArg : RecordOf<Name, RenderTextureClass> {
    static bool convert(PyObject *o, ::RenderTexture2D &t) noexcept {
        if (!RecordOf<Name, RenderTextureClass>::convert(o, t)) [[unlikely]]
            return false;
        if (!window::same_window(reinterpret_cast<drawtarget::object *>(o)->made, window::now())) t = {};
        return true;
    }
};

// --- textures that hold something ---------------------------------------------------------------

/// Whether `id` names a texture of the open window's context. A Texture view keeps its record after
/// the texture is released (with its render texture, or with an earlier window's context), and
/// drawing that name would draw whatever the context holds under it, or nothing.
bool gl_texture_exists(unsigned id) noexcept {
    using is_texture_fn = unsigned char (*)(unsigned);
    auto is_texture = reinterpret_cast<is_texture_fn>(window::gl_entry<"glIsTexture">(window::now()));
    return !is_texture || is_texture(id);
}

[[gnu::cold, gnu::noinline]] PyObject *holds_nothing(const char *what) noexcept {
    return raise_format(PyExc_ValueError,
                        "the %s holds no texture (it was released, or made while no window was open)", what);
}

// --- drawing ------------------------------------------------------------------------------------

PyObject *none() noexcept { return Py_NewRef(Py_None); }

/// One drawing call: `Draw(args...)` behind the window guard.
template <fixed_string Name, auto Draw> struct guarded {
    template <class... A> static PyObject *call(A... a) noexcept {
        if (!window_open<Name>()) [[unlikely]]
            return nullptr;
        Draw(a...);
        return none();
    }
};

void draw_circle(::Vector2 center, double radius, ::Color color) noexcept {
    DrawCircleV(center, static_cast<float>(radius), color);
}

PyObject *measure_text(const char *text, int font_size) noexcept {
    // raylib's default font goes with the window: after CloseWindow its glyph arrays are freed
    // while its texture id stays set, and MeasureText would read the glyphs through null.
    if (!window_open<"measure_text">()) [[unlikely]]
        return nullptr;
    return PyLong_FromLong(MeasureText(text, font_size));
}

PyObject *draw_texture_v(texture::object *texture, ::Vector2 position, ::Color tint) noexcept {
    if (!window_open<"draw_texture_v">()) [[unlikely]]
        return nullptr;
    if (!texture::drawable(texture, window::now())) [[unlikely]]
        return holds_nothing("texture");
    DrawTextureV(texture->raw, position, tint);
    return none();
}

/// OpenGL keeps a framebuffer's rows bottom up, so the colour attachment is drawn from a source
/// rectangle of negative height, which flips it the right way up.
PyObject *draw_render_texture(::RenderTexture2D target, ::Vector2 position, ::Color tint) noexcept {
    if (!window_open<"draw_render_texture">()) [[unlikely]]
        return nullptr;
    if (!IsRenderTextureValid(target) || !gl_texture_exists(target.texture.id)) [[unlikely]]
        return holds_nothing("render texture");
    const ::Texture &t = target.texture;
    DrawTextureRec(t, {0, 0, static_cast<float>(t.width), -static_cast<float>(t.height)}, position, tint);
    return none();
}

constexpr FunctionDef functions[] = {
    Draw::function<"clear_background", guarded<"clear_background", ClearBackground>::call<::Color>,
                   Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_pixel_v", guarded<"draw_pixel_v", DrawPixelV>::call<::Vector2, ::Color>,
                   Point<"position">, Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_line_v", guarded<"draw_line_v", DrawLineV>::call<::Vector2, ::Vector2, ::Color>,
                   Point<"start">, Point<"end">, Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_circle_v", guarded<"draw_circle_v", draw_circle>::call<::Vector2, double, ::Color>,
                   Point<"center">, Float<"radius">, Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_rectangle_v",
                   guarded<"draw_rectangle_v", DrawRectangleV>::call<::Vector2, ::Vector2, ::Color>,
                   Point<"position">, Point<"size">, Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_rectangle_lines",
                   guarded<"draw_rectangle_lines", DrawRectangleLines>::call<int, int, int, int, ::Color>,
                   Int<"x">, Int<"y">, Int<"width">, Int<"height">, Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_triangle",
                   guarded<"draw_triangle", DrawTriangle>::call<::Vector2, ::Vector2, ::Vector2, ::Color>,
                   Point<"v1">, Point<"v2">, Point<"v3">, Colour<"color">>()
        .returning("None"),
    Draw::function<"draw_text", guarded<"draw_text", DrawText>::call<const char *, int, int, int, ::Color>,
                   Text<"text">, Int<"x">, Int<"y">, Int<"font_size">, Colour<"color">>()
        .returning("None"),
    Draw::function<"measure_text", measure_text, Text<"text">, Int<"font_size">>().returning("int"),
    Draw::function<"draw_texture_v", draw_texture_v, TextureArg<"texture">, Point<"position">,
                   Colour<"tint">>()
        .returning("None"),
    Draw::function<"draw_render_texture", draw_render_texture, RenderTextureArg<"target">, Point<"position">,
                   Colour<"tint">>()
        .returning("None"),
};

/// The module: the classes its arguments are read from are bound first, and it takes part in the
/// releases that wait for the window's thread.
struct DrawModule : Draw {
    static int init(PyObject *module) noexcept {
        if (Vector2Class::bind() < 0 || TextureClass::bind() < 0 || RenderTextureClass::bind() < 0 ||
            window::attach_pending_releases() < 0)
            return -1;
        return install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(), functions) < 0
                   ? -1
                   : install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(),
                                       batch::functions);
    }
};

} // namespace

PyMODINIT_FUNC PyInit_draw() { return Module<DrawModule>::init_def(); }
