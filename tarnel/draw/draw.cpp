// Drawing: shapes, text and textures drawn with raylib into the screen or the render texture being
// drawn into, with positions given as Vector2 or pairs and colours as (r, g, b[, a]) sequences.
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

/// The instance record of tarnel.vector2.vector2.Vector2: raylib's Vector2 after the header.
struct Vector2Object {
    PyObject ob_base; // the object header (PyObject_HEAD)
    const void *vtab;
    ::Vector2 v;
};
struct NoTable {};

using Vector2Class = ImportedClass<"tarnel.vector2.vector2", "Vector2", Vector2Object, NoTable>;
using TextureClass = ImportedClass<"tarnel.texture.texture", "Texture", texture::object, texture::VTable>;
using RenderTextureClass =
    ImportedClass<"tarnel.drawtarget.drawtarget", "RenderTexture", drawtarget::object, drawtarget::VTable>;

// --- arguments ----------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] bool not_a_point(const char *name, PyObject *o, Py_ssize_t length) noexcept {
    if (length < 0)
        raise_format(PyExc_TypeError, "%s must be a Vector2 or a sequence of two numbers, not %.50s", name,
                     Py_TYPE(o)->tp_name);
    else
        raise_format(PyExc_TypeError, "%s must be a Vector2 or a sequence of two numbers, not a %.50s of %zd",
                     name, Py_TYPE(o)->tp_name, length);
    return false;
}

bool pair(PyObject *x, PyObject *y, ::Vector2 &v) noexcept {
    double a, b;
    if (!as_double(x, a) || !as_double(y, b)) return false;
    v = {static_cast<float>(a), static_cast<float>(b)};
    return true;
}

[[gnu::noinline]] bool point_from_sequence(const char *name, PyObject *o, ::Vector2 &v) noexcept {
    if (PyTuple_CheckExact(o)) {
        if (PyTuple_GET_SIZE(o) != 2) return not_a_point(name, o, PyTuple_GET_SIZE(o));
        return pair(PyTuple_GET_ITEM(o, 0), PyTuple_GET_ITEM(o, 1), v);
    }
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o) || !PySequence_Check(o))
        return not_a_point(name, o, -1);
    Py_ssize_t n = PySequence_Size(o);
    if (n < 0) return false;
    if (n != 2) return not_a_point(name, o, n);
    // Owned items: converting the first may run Python code (its __float__) that changes the sequence.
    owned x(PySequence_GetItem(o, 0));
    if (!x) return false;
    owned y(PySequence_GetItem(o, 1));
    if (!y) return false;
    return pair(x.get(), y.get(), v);
}

/// A position, size or corner: a Vector2 read straight from its record, or a sequence of two numbers.
template <fixed_string Name> struct Point {
    static constexpr auto name = Name;
    using type = ::Vector2;
    static const char *annotation() noexcept { return "Vector2 | Sequence[float]"; }
    static bool convert(PyObject *o, type &v) noexcept {
        if (Py_IS_TYPE(o, Vector2Class::type)) [[likely]] {
            v = reinterpret_cast<Vector2Object *>(o)->v;
            return true;
        }
        return point_from_sequence(cstr<Name>(), o, v);
    }
};

[[gnu::cold, gnu::noinline]] bool not_a_colour(const char *name, PyObject *o) noexcept {
    raise_format(PyExc_TypeError, "%s must be a sequence of 3 or 4 integers (r, g, b[, a]), not %.50s", name,
                 Py_TYPE(o)->tp_name);
    return false;
}

[[gnu::cold, gnu::noinline]] bool component_not_int(const char *name, Py_ssize_t i, PyObject *c) noexcept {
    raise_format(PyExc_TypeError, "%s[%zd] must be an integer 0-255, not %.50s", name, i,
                 Py_TYPE(c)->tp_name);
    return false;
}

[[gnu::cold, gnu::noinline]] bool component_out_of_range(const char *name, Py_ssize_t i,
                                                         PyObject *c) noexcept {
    raise_format(PyExc_ValueError, "%s[%zd] must be 0-255 (got %R)", name, i, c);
    return false;
}

/// Components from `n` items (3 or 4; the alpha is 255 when left out). Reading an int runs no
/// Python code, so borrowed items stay valid throughout.
bool colour_from_items(const char *name, PyObject *const *items, Py_ssize_t n, ::Color &c) noexcept {
    unsigned char out[4] = {0, 0, 0, 255};
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = items[i];
        if (!PyLong_Check(item)) [[unlikely]]
            return component_not_int(name, i, item);
        Py_ssize_t value;
        if (!(PyLong_CheckExact(item) && compact_value(item, value))) {
            int overflow;
            value = PyLong_AsLongAndOverflow(item, &overflow);
            if (overflow) value = -1;
        }
        if (value < 0 || value > 255) [[unlikely]]
            return component_out_of_range(name, i, item);
        out[i] = static_cast<unsigned char>(value);
    }
    c = {out[0], out[1], out[2], out[3]};
    return true;
}

[[gnu::noinline]] bool colour_from_sequence(const char *name, PyObject *o, ::Color &c) noexcept {
    if (PyUnicode_Check(o) || !PySequence_Check(o)) return not_a_colour(name, o);
    owned items(PySequence_Tuple(o));
    if (!items) return false;
    Py_ssize_t n = PyTuple_GET_SIZE(items.get());
    if (n != 3 && n != 4) return not_a_colour(name, o);
    return colour_from_items(name, &PyTuple_GET_ITEM(items.get(), 0), n, c);
}

/// A colour: a sequence of 3 or 4 integers 0-255.
template <fixed_string Name> struct Colour {
    static constexpr auto name = Name;
    using type = ::Color;
    static const char *annotation() noexcept { return "Sequence[int]"; }
    static bool convert(PyObject *o, type &c) noexcept {
        if (PyTuple_CheckExact(o)) [[likely]] {
            Py_ssize_t n = PyTuple_GET_SIZE(o);
            if (n == 3 || n == 4) [[likely]]
                return colour_from_items(cstr<Name>(), &PyTuple_GET_ITEM(o, 0), n, c);
        }
        return colour_from_sequence(cstr<Name>(), o, c);
    }
};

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
/// A tarnel.texture.texture.Texture.
template <fixed_string Name> using TextureArg = RecordOf<Name, TextureClass>;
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
    static is_texture_fn is_texture = nullptr;
    if (!is_texture) is_texture = reinterpret_cast<is_texture_fn>(rlGetProcAddress("glIsTexture"));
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

PyObject *draw_texture_v(::Texture texture, ::Vector2 position, ::Color tint) noexcept {
    if (!window_open<"draw_texture_v">()) [[unlikely]]
        return nullptr;
    if (!IsTextureValid(texture) || !gl_texture_exists(texture.id)) [[unlikely]]
        return holds_nothing("texture");
    DrawTextureV(texture, position, tint);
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
        return install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(), functions);
    }
};

} // namespace

PyMODINIT_FUNC PyInit_draw() { return Module<DrawModule>::init_def(); }
