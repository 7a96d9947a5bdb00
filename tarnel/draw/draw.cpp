// Drawing: shapes, text and textures drawn with raylib into the screen or the render texture being
// drawn into, with positions given as Vector2 or pairs and colours as (r, g, b[, a]) sequences.
#include "_frame/geometry.hpp"
#include "draw/batch.hpp"
#include "draw/text.hpp"
#include "drawtarget/drawtarget.hpp"
#include "texture/texture.hpp"
#include "window/window.hpp"

#include <climits>
#include <cmath>
#include <rlgl.h>

namespace {

using namespace tarnel;
using window::Text;
using window::window_open;

using Draw = FunctionModule<"draw">;

using geometry::Colour;
using geometry::Point;
using geometry::Rect;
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
    // MeasureText is MeasureTextEx with the default font, truncated to int by a cast that is
    // undefined beyond INT_MAX (it gives INT_MIN on x86-64). The same measure is taken here and
    // truncated without a cast: the true width, however large.
    Font font = GetFontDefault();
    if (font.texture.id == 0) return PyLong_FromLong(0);
    constexpr int default_size = 10;
    int size = font_size < default_size ? default_size : font_size;
    double width =
        MeasureTextEx(font, text, static_cast<float>(size), static_cast<float>(size / default_size)).x;
    return PyLong_FromDouble(std::trunc(width));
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
        .returning("None")
        .doc("Fills the whole frame (or the render texture being drawn into) with one colour."),
    Draw::function<"draw_pixel_v", guarded<"draw_pixel_v", DrawPixelV>::call<::Vector2, ::Color>,
                   Point<"position">, Colour<"color">>()
        .returning("None")
        .doc("Sets the pixel at `position` to a colour."),
    Draw::function<"draw_line_v", guarded<"draw_line_v", DrawLineV>::call<::Vector2, ::Vector2, ::Color>,
                   Point<"start">, Point<"end">, Colour<"color">>()
        .returning("None")
        .doc("Draws a one-pixel line from `start` to `end`."),
    Draw::function<"draw_circle_v", guarded<"draw_circle_v", draw_circle>::call<::Vector2, double, ::Color>,
                   Point<"center">, Float<"radius">, Colour<"color">>()
        .returning("None")
        .doc("Fills a circle of `radius` pixels about `center`."),
    Draw::function<"draw_rectangle_v",
                   guarded<"draw_rectangle_v", DrawRectangleV>::call<::Vector2, ::Vector2, ::Color>,
                   Point<"position">, Point<"size">, Colour<"color">>()
        .returning("None")
        .doc("Fills a rectangle with its top-left corner at `position` and its width and height in "
             "`size`."),
    Draw::function<"draw_rectangle_lines",
                   guarded<"draw_rectangle_lines", DrawRectangleLines>::call<int, int, int, int, ::Color>,
                   Int<"x">, Int<"y">, Int<"width">, Int<"height">, Colour<"color">>()
        .returning("None")
        .doc("Draws the one-pixel outline of a rectangle with its top-left corner at (x, y)."),
    Draw::function<"draw_triangle",
                   guarded<"draw_triangle", DrawTriangle>::call<::Vector2, ::Vector2, ::Vector2, ::Color>,
                   Point<"v1">, Point<"v2">, Point<"v3">, Colour<"color">>()
        .returning("None")
        .doc("Fills a triangle; only one whose corners run counter-clockwise on the screen is drawn."),
    Draw::function<"draw_text", guarded<"draw_text", DrawText>::call<const char *, int, int, int, ::Color>,
                   Text<"text">, Int<"x">, Int<"y">, Int<"font_size">, Colour<"color">>()
        .returning("None")
        .doc("Draws text in raylib's built-in font, its top-left corner at (x, y), `font_size` pixels "
             "high."),
    Draw::function<"measure_text", measure_text, Text<"text">, Int<"font_size">>().returning("int").doc(
        "The width in pixels draw_text would give the text at `font_size`."),
    Draw::function<"draw_texture_v", draw_texture_v, TextureArg<"texture">, Point<"position">,
                   Colour<"tint">>()
        .returning("None")
        .doc("Draws a whole texture with its top-left corner at `position`, tinted (WHITE: as it is); "
             "ValueError for a texture that holds nothing."),
    Draw::function<"draw_render_texture", draw_render_texture, RenderTextureArg<"target">, Point<"position">,
                   Colour<"tint">>()
        .returning("None")
        .doc("Draws what a RenderTexture holds, the right way up, with its top-left corner at "
             "`position`, tinted."),
};

// --- sprites ------------------------------------------------------------------------------------

/// `Draw(texture, args...)` behind the window guard, for a texture that can be drawn in this window.
template <fixed_string Name, auto Draw> struct sprite {
    template <class... A> static PyObject *call(texture::object *texture, A... a) noexcept {
        if (!window_open<Name>()) [[unlikely]]
            return nullptr;
        if (!texture::drawable(texture, window::now())) [[unlikely]]
            return holds_nothing("texture");
        Draw(texture->raw, a...);
        return none();
    }
};

void texture_ex(::Texture t, ::Vector2 position, double rotation, double scale, ::Color tint) noexcept {
    DrawTextureEx(t, position, static_cast<float>(rotation), static_cast<float>(scale), tint);
}

void texture_pro(::Texture t, ::Rectangle source, ::Rectangle dest, ::Vector2 origin, double rotation,
                 ::Color tint) noexcept {
    DrawTexturePro(t, source, dest, origin, static_cast<float>(rotation), tint);
}

constexpr FunctionDef sprite_functions[] = {
    Draw::function<"draw_texture_rec",
                   sprite<"draw_texture_rec", DrawTextureRec>::call<::Rectangle, ::Vector2, ::Color>,
                   TextureArg<"texture">, Rect<"source">, Point<"position">, Colour<"tint">>()
        .returning("None")
        .doc("Draws the part `source` (x, y, width, height in texels) of a texture at `position`, tinted; a "
             "negative source width or height flips it. ValueError for a texture that holds nothing."),
    Draw::function<
        "draw_texture_ex", sprite<"draw_texture_ex", texture_ex>::call<::Vector2, double, double, ::Color>,
        TextureArg<"texture">, Point<"position">, Float<"rotation">, Float<"scale">, Colour<"tint">>()
        .returning("None")
        .doc("Draws a texture with its top-left corner at `position`, turned by `rotation` degrees "
             "(clockwise) about that corner and scaled by `scale`, tinted. ValueError for a texture that "
             "holds nothing."),
    Draw::function<
        "draw_texture_pro",
        sprite<"draw_texture_pro", texture_pro>::call<::Rectangle, ::Rectangle, ::Vector2, double, ::Color>,
        TextureArg<"texture">, Rect<"source">, Rect<"dest">, Point<"origin">, Float<"rotation">,
        Colour<"tint">>()
        .returning("None")
        .doc("Draws the part `source` of a texture stretched to the size of `dest`, with its point `origin` "
             "(from its top-left corner) at (dest.x, dest.y), turned by `rotation` degrees (clockwise) about "
             "that point, tinted; a negative source width or height flips it. ValueError for a texture that "
             "holds nothing."),
};

// --- shapes -------------------------------------------------------------------------------------

/// The most segments, or sides, one shape is drawn with. raylib draws as many as it is asked for, or
/// as its own count for a sweep comes to, with no upper bound: 2^31 - 1 segments keep it busy for
/// some ten minutes. Its own rule for a smooth circle never asks for more than about 9,100 in a full
/// turn, however large the radius, so this limit takes nothing away from what can be seen.
constexpr int max_segments = 1 << 16;

[[gnu::cold, gnu::noinline]] PyObject *too_many(const char *what, int count) noexcept {
    return raise_format(PyExc_ValueError, "%s must be at most %d (got %d)", what, max_segments, count);
}

/// A float converted to int as x86-64's conversion instruction (cvttss2si, which raylib's casts
/// compile to) does it: NaN and values out of the int range become INT_MIN. In C such a conversion
/// is undefined, so where raylib's arithmetic can meet those values it is redone here first.
int truncated(float f) noexcept {
    return f >= -2147483648.0f && f < 2147483648.0f ? static_cast<int>(f) : INT_MIN;
}

/// The largest angle between segments of a smooth arc of `radius`, by raylib's rule (its
/// SMOOTH_CIRCLE_ERROR_RATE of 0.5): NaN below a radius of 0.25, 0 for a radius beyond 2^24.
float smooth_step(float radius) noexcept { return ::acosf(2 * ::powf(1 - 0.5f / radius, 2) - 1); }

void rectangle_pro(::Rectangle rec, ::Vector2 origin, double rotation, ::Color color) noexcept {
    DrawRectanglePro(rec, origin, static_cast<float>(rotation), color);
}

void rectangle_lines_ex(::Rectangle rec, double line_thick, ::Color color) noexcept {
    DrawRectangleLinesEx(rec, static_cast<float>(line_thick), color);
}

void circle_lines(::Vector2 center, double radius, ::Color color) noexcept {
    DrawCircleLinesV(center, static_cast<float>(radius), color);
}

void ellipse(int center_x, int center_y, double radius_h, double radius_v, ::Color color) noexcept {
    DrawEllipse(center_x, center_y, static_cast<float>(radius_h), static_cast<float>(radius_v), color);
}

void line_ex(::Vector2 start, ::Vector2 end, double thick, ::Color color) noexcept {
    DrawLineEx(start, end, static_cast<float>(thick), color);
}

/// raylib's DrawRectangleRounded chooses the corners' segments itself for fewer than 4, from the
/// corner radius; for a radius below 0.25 (a thin or NaN rectangle or roundness) or beyond 2^24 its
/// arithmetic converts NaN or infinity to int, and it falls back on 4. That fallback is chosen here
/// instead, before raylib meets such a conversion.
PyObject *rectangle_rounded(::Rectangle rec, double roundness_in, int segments, ::Color color) noexcept {
    if (!window_open<"draw_rectangle_rounded">()) [[unlikely]]
        return nullptr;
    if (segments > max_segments) [[unlikely]]
        return too_many("segments", segments);
    float roundness = static_cast<float>(roundness_in);
    if (!(roundness <= 0.0f) && segments < 4) {
        float r = roundness >= 1.0f ? 1.0f : roundness;
        float radius = rec.width > rec.height ? (rec.height * r) / 2 : (rec.width * r) / 2;
        if (!(radius <= 0.0f) && truncated(::ceilf(2 * PI / smooth_step(radius)) / 4.0f) <= 0) segments = 4;
    }
    DrawRectangleRounded(rec, roundness, segments, color);
    return none();
}

[[gnu::cold, gnu::noinline]] PyObject *angles_not_finite() noexcept {
    return raise(PyExc_ValueError, "start_angle and end_angle must be finite (as 32-bit floats)");
}

[[gnu::cold, gnu::noinline]] PyObject *sweep_too_wide() noexcept {
    return raise_format(PyExc_ValueError,
                        "start_angle and end_angle are too far apart: the sector would be drawn in more "
                        "than %d segments",
                        max_segments);
}

/// raylib's DrawCircleSector draws at least one segment per 90 degrees of the sweep, and for fewer
/// `segments` than that chooses the count itself, from the sweep and the radius. Its arithmetic
/// converts the sweep's count to int (undefined for an infinite or NaN angle, and an endless loop
/// for a wide enough sweep), and converts NaN or infinity to int where the radius is below 0.25 or
/// beyond 2^24, then falls back on the least count. The count is worked out here as raylib does it:
/// angles that are not finite are refused, a count beyond the limit is refused, and raylib is handed
/// the fallback itself rather than the values it would convert.
PyObject *circle_sector(::Vector2 center, double radius_in, double start_in, double end_in, int segments,
                        ::Color color) noexcept {
    if (!window_open<"draw_circle_sector">()) [[unlikely]]
        return nullptr;
    float radius = static_cast<float>(radius_in);
    float start = static_cast<float>(start_in), end = static_cast<float>(end_in);
    if (!std::isfinite(start) || !std::isfinite(end)) [[unlikely]]
        return angles_not_finite();
    if (segments > max_segments) [[unlikely]]
        return too_many("segments", segments);
    if (start != end) {
        float sweep = end < start ? start - end : end - start;
        float least = ::ceilf(sweep / 90);
        if (!(least <= max_segments)) [[unlikely]]
            return sweep_too_wide();
        if (segments < static_cast<int>(least)) {
            float step = smooth_step(radius <= 0.0f ? 0.1f : radius);
            int chosen = truncated(sweep * ::ceilf(2 * PI / step) / 360);
            if (chosen > max_segments) [[unlikely]]
                return sweep_too_wide();
            if (chosen <= 0) segments = static_cast<int>(least);
        }
    }
    DrawCircleSector(center, radius, start, end, segments, color);
    return none();
}

PyObject *poly(::Vector2 center, int sides, double radius, double rotation, ::Color color) noexcept {
    if (!window_open<"draw_poly">()) [[unlikely]]
        return nullptr;
    if (sides > max_segments) [[unlikely]]
        return too_many("sides", sides);
    DrawPoly(center, sides, static_cast<float>(radius), static_cast<float>(rotation), color);
    return none();
}

/// Points converted for one call: a few in place, more in memory of their own.
class PointList {
  public:
    PointList() = default;
    PointList(const PointList &) = delete;
    PointList &operator=(const PointList &) = delete;
    ~PointList() {
        if (points_ != local_) PyMem_Free(points_);
    }
    /// Room for `n` points; false with MemoryError when there is none.
    bool reserve(Py_ssize_t n) noexcept {
        if (n > local_count) {
            points_ = PyMem_New(::Vector2, n);
            if (!points_) {
                points_ = local_;
                PyErr_NoMemory();
                return false;
            }
        }
        count_ = n;
        return true;
    }
    ::Vector2 *data() const noexcept { return points_; }
    int size() const noexcept { return static_cast<int>(count_); }

  private:
    static constexpr Py_ssize_t local_count = 16;
    ::Vector2 local_[local_count];
    ::Vector2 *points_ = local_;
    Py_ssize_t count_ = 0;
};

[[gnu::cold, gnu::noinline]] bool not_points(const char *name, PyObject *o) noexcept {
    raise_format(PyExc_TypeError, "%s must be a sequence of points (Vector2 or pairs of numbers), not %.50s",
                 name, Py_TYPE(o)->tp_name);
    return false;
}

/// The failure of item `i` as "<name>[i]: <what its conversion said>", for a TypeError or ValueError.
[[gnu::cold, gnu::noinline]] bool bad_point(const char *name, Py_ssize_t i) noexcept {
    owned raised(PyErr_GetRaisedException());
    PyObject *type = reinterpret_cast<PyObject *>(Py_TYPE(raised.get()));
    if (type == PyExc_TypeError || type == PyExc_ValueError)
        PyErr_Format(type, "%s[%zd]: %S", name, i, raised.get());
    else
        PyErr_SetRaisedException(raised.release());
    return false;
}

/// A sequence of points, each a Vector2 or a pair of numbers, all converted before anything is drawn.
template <fixed_string Name> struct Points {
    static constexpr auto name = Name;
    using type = PointList;
    static const char *annotation() noexcept { return "Sequence[Vector2 | Sequence[float]]"; }
    static bool convert(PyObject *o, type &list) noexcept {
        if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o) || !PySequence_Check(o))
            return not_points(cstr<Name>(), o);
        // One snapshot of the items, which also keeps them alive while their conversions run Python code.
        owned items(PySequence_Tuple(o));
        if (!items) return false;
        Py_ssize_t n = PyTuple_GET_SIZE(items.get());
        if (n > INT_MAX) {
            raise_format(PyExc_ValueError, "%s holds more points than raylib can draw in one call",
                         cstr<Name>());
            return false;
        }
        if (!list.reserve(n)) return false;
        for (Py_ssize_t i = 0; i < n; ++i)
            if (!geometry::point("point", PyTuple_GET_ITEM(items.get(), i), list.data()[i]))
                return bad_point(cstr<Name>(), i);
        return true;
    }
};

PyObject *line_strip(const PointList &points, ::Color color) noexcept {
    if (!window_open<"draw_line_strip">()) [[unlikely]]
        return nullptr;
    DrawLineStrip(points.data(), points.size(), color);
    return none();
}

constexpr FunctionDef shape_functions[] = {
    Draw::function<"draw_rectangle_rec",
                   guarded<"draw_rectangle_rec", DrawRectangleRec>::call<::Rectangle, ::Color>, Rect<"rec">,
                   Colour<"color">>()
        .returning("None")
        .doc("Fills the rectangle `rec` (x, y, width, height)."),
    Draw::function<
        "draw_rectangle_pro",
        guarded<"draw_rectangle_pro", rectangle_pro>::call<::Rectangle, ::Vector2, double, ::Color>,
        Rect<"rec">, Point<"origin">, Float<"rotation">, Colour<"color">>()
        .returning("None")
        .doc("Fills a rectangle the size of `rec` with its point `origin` (from its top-left corner) at "
             "(rec.x, rec.y), turned by `rotation` degrees (clockwise) about that point."),
    Draw::function<"draw_rectangle_lines_ex",
                   guarded<"draw_rectangle_lines_ex", rectangle_lines_ex>::call<::Rectangle, double, ::Color>,
                   Rect<"rec">, Float<"line_thick">, Colour<"color">>()
        .returning("None")
        .doc("Draws the outline of the rectangle `rec`, `line_thick` pixels wide, inside its edges."),
    Draw::function<"draw_rectangle_rounded", rectangle_rounded, Rect<"rec">, Float<"roundness">,
                   Int<"segments">, Colour<"color">>()
        .returning("None")
        .doc("Fills the rectangle `rec` with rounded corners, each of radius `roundness` (0-1) times half "
             "the shorter side, in `segments` pieces (below 4: as many as a smooth curve needs). "
             "ValueError for more than 65536 segments."),
    Draw::function<"draw_rectangle_gradient_v",
                   guarded<"draw_rectangle_gradient_v", DrawRectangleGradientV>::call<int, int, int, int,
                                                                                      ::Color, ::Color>,
                   Int<"x">, Int<"y">, Int<"width">, Int<"height">, Colour<"top">, Colour<"bottom">>()
        .returning("None")
        .doc("Fills a rectangle with colours blended from `top` along its top edge to `bottom` along its "
             "bottom edge."),
    Draw::function<"draw_circle_lines_v",
                   guarded<"draw_circle_lines_v", circle_lines>::call<::Vector2, double, ::Color>,
                   Point<"center">, Float<"radius">, Colour<"color">>()
        .returning("None")
        .doc("Draws the outline of a circle."),
    Draw::function<"draw_circle_sector", circle_sector, Point<"center">, Float<"radius">,
                   Float<"start_angle">, Float<"end_angle">, Int<"segments">, Colour<"color">>()
        .returning("None")
        .doc("Fills the part of a circle between two angles in degrees (0 points right, angles grow "
             "clockwise), in `segments` pieces (fewer than one per 90 degrees: as many as a smooth curve "
             "needs). ValueError for angles that are not finite, or more than 65536 segments."),
    Draw::function<"draw_ellipse", guarded<"draw_ellipse", ellipse>::call<int, int, double, double, ::Color>,
                   Int<"center_x">, Int<"center_y">, Float<"radius_h">, Float<"radius_v">, Colour<"color">>()
        .returning("None")
        .doc("Fills an ellipse with the horizontal radius `radius_h` and the vertical radius `radius_v`."),
    Draw::function<"draw_line_ex",
                   guarded<"draw_line_ex", line_ex>::call<::Vector2, ::Vector2, double, ::Color>,
                   Point<"start">, Point<"end">, Float<"thick">, Colour<"color">>()
        .returning("None")
        .doc("Draws a line `thick` pixels wide (nothing for a thickness of 0 or less)."),
    Draw::function<"draw_line_strip", line_strip, Points<"points">, Colour<"color">>().returning("None").doc(
        "Draws lines joining a sequence of points in turn (nothing for fewer than two)."),
    Draw::function<"draw_poly", poly, Point<"center">, Int<"sides">, Float<"radius">, Float<"rotation">,
                   Colour<"color">>()
        .returning("None")
        .doc(
            "Fills a regular polygon of `sides` sides (at least 3 are drawn) whose corners lie `radius` from "
            "`center`, the first turned `rotation` degrees clockwise from the right. ValueError for more "
            "than 65536 sides."),
    Draw::function<
        "draw_triangle_lines",
        guarded<"draw_triangle_lines", DrawTriangleLines>::call<::Vector2, ::Vector2, ::Vector2, ::Color>,
        Point<"v1">, Point<"v2">, Point<"v3">, Colour<"color">>()
        .returning("None")
        .doc("Draws the outline of a triangle."),
    Draw::function<"draw_fps", guarded<"draw_fps", DrawFPS>::call<int, int>, Int<"x">, Int<"y">>()
        .returning("None")
        .doc("Draws raylib's frames-per-second counter with its top-left corner at (x, y)."),
};

/// The module: the classes its arguments are read from are bound first, and it takes part in the
/// releases that wait for the window's thread.
struct DrawModule : Draw {
    static constexpr const char *doc =
        "Drawing: shapes, text, textures and render textures in the frame begun by begin_drawing() "
        "(or the render texture being drawn into), and many of a kind at once from arrays.";
    static int init(PyObject *module) noexcept {
        if (Vector2Class::bind() < 0 || TextureClass::bind() < 0 || RenderTextureClass::bind() < 0 ||
            window::attach_pending_releases() < 0)
            return -1;
        PyObject *dict = PyModule_GetDict(module);
        if (install_functions(dict, nullptr, cstr<full_name>(), functions) < 0 ||
            install_functions(dict, nullptr, cstr<full_name>(), sprite_functions) < 0 ||
            install_functions(dict, nullptr, cstr<full_name>(), shape_functions) < 0 ||
            text::install(dict, cstr<full_name>()) < 0)
            return -1;
        return install_functions(dict, nullptr, cstr<full_name>(), batch::functions);
    }
};

} // namespace

PyMODINIT_FUNC PyInit_draw() { return Module<DrawModule>::init_def(); }
