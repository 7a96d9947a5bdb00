// Camera2D: raylib's 2D camera as a value (offset, target, rotation, zoom), its mode begun and ended
// around drawing (BeginMode2D / EndMode2D), and its mapping between world and screen positions.
#include "camera/camera.hpp"

#include "_frame/geometry.hpp"
#include "window/window.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <rlgl.h>

#define RAYMATH_STATIC_INLINE
#include <raymath.h>

namespace {

using namespace tarnel;

using CameraObject = camera::object;
using CameraVTable = camera::VTable;
using geometry::Vector2Class;

// ---------------------------------------------------------------------------------------------
// The values a camera holds. Each is stored as raylib stores it, a 32-bit float, and must be
// finite there; the zoom must not be 0 (raylib's rule: its inverse, get_screen_to_world, divides
// by it). A camera that is refused nothing can still have a transform beyond 32-bit floats (a
// zoom of 1e30 with a target of 1e30): that is refused where the transform is used.
// ---------------------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] bool not_finite(const char *name, double value) noexcept {
    raise_format(PyExc_ValueError, "%s must be finite as a 32-bit float (got %R)", name,
                 owned(PyFloat_FromDouble(value)).get());
    return false;
}

[[gnu::cold, gnu::noinline]] bool zero_zoom() noexcept {
    PyErr_SetString(PyExc_ValueError, "zoom must not be 0: the camera would map the whole world onto one "
                                      "point, and get_screen_to_world divides by it");
    return false;
}

bool finite_float(const char *name, double d, float &out) noexcept {
    out = static_cast<float>(d);
    if (!std::isfinite(out)) [[unlikely]]
        return not_finite(name, d);
    return true;
}

bool point_value(const char *name, PyObject *o, ::Vector2 &v) noexcept {
    if (!geometry::point(name, o, v)) return false;
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) [[unlikely]] {
        raise_format(PyExc_ValueError, "%s must have finite components as 32-bit floats (got %R)", name, o);
        return false;
    }
    return true;
}

bool rotation_value(PyObject *o, float &f) noexcept {
    double d;
    return as_double(o, d) && finite_float("rotation", d, f);
}

bool zoom_value(PyObject *o, float &f) noexcept {
    double d;
    if (!as_double(o, d) || !finite_float("zoom", d, f)) return false;
    if (f == 0.0f) [[unlikely]]
        return zero_zoom();
    return true;
}

bool valid_record(const ::Camera2D &c) noexcept {
    const float all[] = {c.offset.x, c.offset.y, c.target.x, c.target.y, c.rotation, c.zoom};
    for (float f : all)
        if (!std::isfinite(f)) return not_finite("each field of a Camera2D", f);
    if (c.zoom == 0.0f) return zero_zoom();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The transform. raylib builds it in 32-bit floats; for extreme values together (a huge zoom and
// a huge target) it overflows, and its inverse does for a zoom whose square leaves the float
// range (below about 1e-19 or above about 1e19). A transform with an infinite or NaN entry would
// draw nothing, or garbage, and map every position to NaN: refused with ValueError instead.
// ---------------------------------------------------------------------------------------------

bool finite_matrix(const ::Matrix &m) noexcept {
    const float *f = &m.m0;
    bool ok = true;
    for (int i = 0; i < 16; ++i) ok = ok && std::isfinite(f[i]);
    return ok;
}

[[gnu::cold, gnu::noinline]] bool overflows(const char *what) noexcept {
    raise_format(PyExc_ValueError,
                 "the camera's %s overflows 32-bit floats (its zoom, offset and target are too large or "
                 "too small together)",
                 what);
    return false;
}

bool transform(const ::Camera2D &c, ::Matrix &m) noexcept {
    m = GetCameraMatrix2D(c);
    return finite_matrix(m) || overflows("transform");
}

// ---------------------------------------------------------------------------------------------
// The camera's mode. raylib's BeginMode2D replaces the current transform with the camera's and
// EndMode2D puts back the target's own (the identity, with the screen's scaling on the screen):
// cameras do not nest in raylib, so the rest of an outer camera's block would draw without it.
// Here each begin() is remembered with the target it was begun in (raylib's active framebuffer,
// 0 for the screen), the window, and the transform it set; end() ends the innermost one and puts
// the camera it replaced back when that one was begun in the same target.
//
// A record can go stale without its end(): a new frame (BeginDrawing), a RenderTexture's begin or
// end, or a new window resets the transform. So before each use the records that no longer hold
// are dropped: one holds when its transform is still the current one in its target and window,
// or when it was begun on the screen and a RenderTexture block runs inside it (it is suspended;
// raylib's EndTextureMode will reset the screen's transform to its own, so after that block the
// rest of the camera's block draws without the camera, as in raylib). A begin() never followed
// by end() is thus harmless, as in raylib, and so is end() without begin(): raylib's EndMode2D,
// which sets the target's own transform.
// ---------------------------------------------------------------------------------------------

struct Mode {
    ::Camera2D camera;
    unsigned framebuffer;
    std::int64_t born;
    ::Matrix modelview; ///< what BeginMode2D set
};

constexpr int max_modes = 32;
Mode modes[max_modes];
int mode_count = 0;

bool same_matrix(const ::Matrix &a, const ::Matrix &b) noexcept { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Drops the records that no longer hold, from the innermost out, in target `fbo`.
void drop_stale(unsigned fbo) noexcept {
    if (mode_count == 0) return;
    ::Matrix current = rlGetMatrixModelview();
    std::int64_t born = window::born_now();
    while (mode_count > 0) {
        const Mode &top = modes[mode_count - 1];
        bool here = window::same_window({top.born, 0}, {born, 0});
        bool in_effect = here && top.framebuffer == fbo && same_matrix(top.modelview, current);
        bool suspended = here && top.framebuffer == 0 && fbo != 0;
        if (in_effect || suspended) return;
        --mode_count;
    }
}

bool begin_mode(CameraObject *s) noexcept {
    if (!window::window_open<"Camera2D.begin">()) [[unlikely]]
        return false;
    unsigned fbo = rlGetActiveFramebuffer();
    drop_stale(fbo);
    // The transform is checked as BeginMode2D made it; one that overflows is taken back at once
    // (BeginMode2D has only flushed the batch before setting it: nothing was drawn through it).
    ::Matrix before = rlGetMatrixModelview();
    BeginMode2D(s->raw);
    ::Matrix set = rlGetMatrixModelview();
    if (!finite_matrix(set)) [[unlikely]] {
        rlSetMatrixModelview(before);
        return overflows("transform");
    }
    if (mode_count == max_modes) { // the outermost is forgotten: 32 begin() calls without end()
        std::memmove(modes, modes + 1, sizeof(Mode) * (max_modes - 1));
        --mode_count;
    }
    modes[mode_count++] = {s->raw, fbo, window::born_now(), set};
    return true;
}

bool end_mode(CameraObject *) noexcept {
    if (!window::window_open<"Camera2D.end">()) [[unlikely]]
        return false;
    unsigned fbo = rlGetActiveFramebuffer();
    drop_stale(fbo);
    EndMode2D();
    // A record left in this target is in effect (drop_stale kept it): it is the one ending.
    if (mode_count > 0 && modes[mode_count - 1].framebuffer == fbo) {
        --mode_count;
        if (mode_count > 0 && modes[mode_count - 1].framebuffer == fbo) {
            Mode &outer = modes[mode_count - 1];
            BeginMode2D(outer.camera);
            outer.modelview = rlGetMatrixModelview();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The class
// ---------------------------------------------------------------------------------------------

/// A parameter of `__init__` with its default, for the class's signature and annotations.
template <fixed_string Name, fixed_string Default, fixed_string Annotation> struct InitParam {
    static constexpr auto name = Name;
    static constexpr auto default_text = Default;
    static const char *annotation() noexcept { return cstr<Annotation>(); }
};

using OffsetParam = InitParam<"offset", "(0, 0)", "Vector2 | Sequence[float]">;
using TargetParam = InitParam<"target", "(0, 0)", "Vector2 | Sequence[float]">;
using RotationParam = InitParam<"rotation", "0.0", "float">;
using ZoomParam = InitParam<"zoom", "1.0", "float">;

struct CameraClass
    : Class<CameraClass, "camera", "Camera2D", CameraObject, CameraVTable, Subclassing::closed> {
    using imports = std::tuple<Vector2Class>;

    static constexpr fixed_string class_text =
        "raylib's 2D camera: what is drawn inside its block (`with camera:`, or between begin() and\n"
        "end()) is turned by `rotation` degrees (clockwise on the screen) and scaled by `zoom` about\n"
        "the world point `target`, which lands on the screen point `offset`.\n\n"
        "A plain value: it holds no GPU resource and needs no window, except to begin and end its\n"
        "mode. Every field must be finite as a 32-bit float and the zoom must not be 0 (ValueError).\n\n"
        "Cameras nest: an inner camera replaces the outer one for its block, and the outer one is back\n"
        "when it ends. A RenderTexture block inside a camera block draws into the texture without the\n"
        "camera (begin one inside it for that), and raylib resets the screen's transform when the\n"
        "texture's block ends: the rest of the camera's block then draws without the camera. end()\n"
        "without begin(), or a begin() left without end() until the frame ends, does no harm, as in\n"
        "raylib.";

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_repr = repr,
            .tp_hash = PyObject_HashNotImplemented,
            .tp_flags = Py_TPFLAGS_IMMUTABLETYPE,
            .tp_doc = cstr<class_text>(),
            .tp_richcompare = richcompare,
            .tp_init = tp_init,
            .tp_new = tp_new,
        };
    }

    static constexpr const char *module_doc =
        "Camera2D: raylib's 2D camera, which scrolls, zooms and turns what is drawn in its block.";

    // -----------------------------------------------------------------------------------------
    // Allocation and construction
    // -----------------------------------------------------------------------------------------

    static constexpr ::Camera2D default_camera = {{0, 0}, {0, 0}, 0.0f, 1.0f};

    static PyObject *tp_new(PyTypeObject *t, PyObject *, PyObject *) noexcept {
        object *s = allocate(t);
        if (!s) [[unlikely]]
            return nullptr;
        s->raw = default_camera;
        return as_python(s);
    }

    static void dealloc(PyObject *self) noexcept { Py_TYPE(self)->tp_free(self); }

    static PyObject *new_(::Camera2D raw) noexcept {
        if (!valid_record(raw)) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        object *s = allocate();
        if (!s) [[unlikely]]
            return nullptr;
        s->raw = raw;
        return as_python(s);
    }

    [[gnu::cold, gnu::noinline]] static bool too_many(Py_ssize_t nargs) noexcept {
        raise_format(PyExc_TypeError, "Camera2D() takes at most 4 positional arguments but %zd were given",
                     nargs);
        return false;
    }
    [[gnu::cold, gnu::noinline]] static bool bad_keyword(PyObject *key, bool twice) noexcept {
        if (twice)
            raise_format(PyExc_TypeError, "Camera2D() got multiple values for argument '%U'", key);
        else if (PyUnicode_Check(key))
            raise_format(PyExc_TypeError, "Camera2D() got an unexpected keyword argument '%U'", key);
        else
            PyErr_SetString(PyExc_TypeError, "Camera2D() keywords must be strings");
        return false;
    }

    /// `__init__`: every parameter optional, by position or name. The frame's binder takes required
    /// parameters only, so these four are bound here. Nothing is stored unless all convert.
    static bool init(object *s, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) noexcept {
        static constexpr const char *names[] = {"offset", "target", "rotation", "zoom"};
        PyObject *bound[4] = {};
        if (nargs > 4) return too_many(nargs);
        for (Py_ssize_t i = 0; i < nargs; ++i) bound[i] = args[i];
        Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
        for (Py_ssize_t k = 0; k < nkw; ++k) {
            PyObject *key = PyTuple_GET_ITEM(kwnames, k);
            int found = -1;
            for (int j = 0; j < 4 && found < 0 && PyUnicode_Check(key); ++j)
                if (PyUnicode_CompareWithASCIIString(key, names[j]) == 0) found = j;
            if (found < 0 || bound[found]) return bad_keyword(key, found >= 0);
            bound[found] = args[nargs + k];
        }
        ::Camera2D c = default_camera;
        if (bound[0] && !point_value("offset", bound[0], c.offset)) return false;
        if (bound[1] && !point_value("target", bound[1], c.target)) return false;
        if (bound[2] && !rotation_value(bound[2], c.rotation)) return false;
        if (bound[3] && !zoom_value(bound[3], c.zoom)) return false;
        s->raw = c;
        return true;
    }

    static PyObject *init_entry(PyObject *, PyObject *const *args, size_t nargsf,
                                PyObject *kwnames) noexcept {
        Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
        if (nargs < 1 || !check(args[0])) [[unlikely]] {
            PyObject *r = bad_self("__init__", &type, args, nargs);
            add_traceback(cstr<qual<"__init__">>(), member_site<qual<"__init__">>);
            return r;
        }
        if (!init(as_object(args[0]), args + 1, nargs - 1, kwnames)) [[unlikely]] {
            add_traceback(cstr<qual<"__init__">>(), member_site<qual<"__init__">>);
            return nullptr;
        }
        Py_RETURN_NONE;
    }

    static int tp_init(PyObject *self, PyObject *args, PyObject *kwds) noexcept {
        Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        bool ok;
        if (!kwds || PyDict_GET_SIZE(kwds) == 0) [[likely]] {
            ok = init(as_object(self), &PyTuple_GET_ITEM(args, 0), nargs, nullptr);
        } else {
            // The positional and keyword values side by side, kept alive while conversions run.
            Py_ssize_t nkw = PyDict_GET_SIZE(kwds);
            owned values(PyTuple_New(nargs + nkw));
            owned kwnames(PyTuple_New(nkw));
            ok = values && kwnames;
            for (Py_ssize_t i = 0; ok && i < nargs; ++i)
                PyTuple_SET_ITEM(values.get(), i, Py_NewRef(PyTuple_GET_ITEM(args, i)));
            Py_ssize_t pos = 0, i = 0;
            PyObject *key, *value;
            while (ok && i < nkw && PyDict_Next(kwds, &pos, &key, &value)) {
                PyTuple_SET_ITEM(kwnames.get(), i, Py_NewRef(key));
                PyTuple_SET_ITEM(values.get(), nargs + i, Py_NewRef(value));
                ++i;
            }
            ok = ok && init(as_object(self), &PyTuple_GET_ITEM(values.get(), 0), nargs, kwnames.get());
        }
        if (!ok) [[unlikely]]
            add_traceback<qual<"__init__">>();
        return ok ? 0 : -1;
    }

    static PyObject *init_annotations(const char *) noexcept {
        return annotations<void, OffsetParam, TargetParam, RotationParam, ZoomParam>("None");
    }

    // -----------------------------------------------------------------------------------------
    // Equality and repr
    // -----------------------------------------------------------------------------------------

    static PyObject *richcompare(PyObject *a, PyObject *b, int op) noexcept {
        if ((op != Py_EQ && op != Py_NE) || !check(a) || !check(b)) Py_RETURN_NOTIMPLEMENTED;
        const ::Camera2D &x = as_object(a)->raw, &y = as_object(b)->raw;
        bool equal = x.offset.x == y.offset.x && x.offset.y == y.offset.y && x.target.x == y.target.x &&
                     x.target.y == y.target.y && x.rotation == y.rotation && x.zoom == y.zoom;
        return Py_NewRef(equal == (op == Py_EQ) ? Py_True : Py_False);
    }

    /// The shortest text that reads back as the 32-bit float `f`, in Python's spelling ("1.0").
    static PyObject *float_text(float f) noexcept {
        char buf[32];
        char *end = std::to_chars(buf, buf + sizeof buf - 2, f).ptr;
        if (!std::memchr(buf, '.', end - buf) && !std::memchr(buf, 'e', end - buf)) {
            *end++ = '.';
            *end++ = '0';
        }
        return PyUnicode_FromStringAndSize(buf, end - buf);
    }

    static PyObject *repr(PyObject *self) noexcept {
        const ::Camera2D &c = as_object(self)->raw;
        owned offset(geometry::vector2(c.offset));
        owned target(offset ? geometry::vector2(c.target) : nullptr);
        owned rotation(target ? float_text(c.rotation) : nullptr);
        owned zoom(rotation ? float_text(c.zoom) : nullptr);
        if (!zoom) return nullptr;
        return PyUnicode_FromFormat("Camera2D(offset=%R, target=%R, rotation=%U, zoom=%U)", offset.get(),
                                    target.get(), rotation.get(), zoom.get());
    }

    // -----------------------------------------------------------------------------------------
    // Properties
    // -----------------------------------------------------------------------------------------

    static PyObject *get_offset(object *s) noexcept { return geometry::vector2(s->raw.offset); }
    static PyObject *get_target(object *s) noexcept { return geometry::vector2(s->raw.target); }
    static double get_rotation(object *s) noexcept { return s->raw.rotation; }
    static double get_zoom(object *s) noexcept { return s->raw.zoom; }

    template <fixed_string Name, auto Field> static int set_point(object *s, PyObject *value) noexcept {
        if (!value) [[unlikely]]
            return cannot_delete(cstr<Name>());
        ::Vector2 v;
        if (!point_value(cstr<Name>(), value, v)) return -1;
        s->raw.*Field = v;
        return 0;
    }
    template <fixed_string Name, auto Convert, auto Field>
    static int set_float(object *s, PyObject *value) noexcept {
        if (!value) [[unlikely]]
            return cannot_delete(cstr<Name>());
        float f;
        if (!Convert(value, f)) return -1;
        s->raw.*Field = f;
        return 0;
    }

    static constexpr PropertyDef properties[] = {
        property<"offset", get_offset, set_point<"offset", &::Camera2D::offset>>()
            .typed("Vector2 (settable)")
            .doc("Where the target lands on the screen, in pixels (set from a Vector2 or a pair)."),
        property<"target", get_target, set_point<"target", &::Camera2D::target>>()
            .typed("Vector2 (settable)")
            .doc("The world point the camera looks at, which it turns and scales about (a Vector2 or a "
                 "pair)."),
        property<"rotation", get_rotation, set_float<"rotation", rotation_value, &::Camera2D::rotation>>()
            .doc("The turn in degrees, clockwise on the screen (finite)."),
        property<"zoom", get_zoom, set_float<"zoom", zoom_value, &::Camera2D::zoom>>().doc(
            "The scale: 2.0 draws the world twice as large; negative flips it (finite, not 0)."),
    };

    // -----------------------------------------------------------------------------------------
    // Methods
    // -----------------------------------------------------------------------------------------

    static PyObject *py_begin(object *s) noexcept { return begin_mode(s) ? Py_NewRef(Py_None) : nullptr; }
    static PyObject *py_end(object *s) noexcept { return end_mode(s) ? Py_NewRef(Py_None) : nullptr; }
    static PyObject *py_enter(object *s) noexcept {
        return begin_mode(s) ? Py_NewRef(as_python(s)) : nullptr;
    }
    static PyObject *py_exit(object *s, PyObject *, PyObject *, PyObject *) noexcept {
        return end_mode(s) ? Py_NewRef(Py_False) : nullptr;
    }

    static PyObject *world_to_screen(object *s, ::Vector2 position) noexcept {
        ::Matrix m;
        if (!transform(s->raw, m)) return nullptr;
        // raylib's GetWorldToScreen2D, on the transform already checked.
        ::Vector3 r = Vector3Transform({position.x, position.y, 0}, m);
        return geometry::vector2({r.x, r.y});
    }

    static PyObject *screen_to_world(object *s, ::Vector2 position) noexcept {
        ::Matrix m;
        if (!transform(s->raw, m)) return nullptr;
        // raylib's GetScreenToWorld2D, on the inverse checked.
        ::Matrix inverse = MatrixInvert(m);
        // raylib's determinant here (the other terms of its expansion are 0 for this transform):
        // where it overflows, raylib's inverse is all zeros, finite but mapping everything to 0.
        float det = m.m0 * m.m5 - m.m1 * m.m4;
        float inverse_det = 1.0f / det;
        if (!std::isfinite(inverse_det) || inverse_det == 0.0f || !finite_matrix(inverse)) [[unlikely]] {
            overflows("inverse transform");
            return nullptr;
        }
        ::Vector3 r = Vector3Transform({position.x, position.y, 0}, inverse);
        return geometry::vector2({r.x, r.y});
    }

    static PyObject *matrix(object *s) noexcept {
        ::Matrix m = GetCameraMatrix2D(s->raw);
        // raylib's Matrix declares its fields row by row: m0, m4, m8, m12 is the first row.
        return Py_BuildValue("(dddddddddddddddd)", double{m.m0}, double{m.m4}, double{m.m8}, double{m.m12},
                             double{m.m1}, double{m.m5}, double{m.m9}, double{m.m13}, double{m.m2},
                             double{m.m6}, double{m.m10}, double{m.m14}, double{m.m3}, double{m.m7},
                             double{m.m11}, double{m.m15});
    }

    static PyObject *copy(object *s) noexcept { return new_(s->raw); }
    static PyObject *deepcopy(object *s, PyObject *) noexcept { return new_(s->raw); }

    static constexpr FunctionDef methods[] = {
        FunctionDef{
            "__init__",
            init_entry,
            FunctionDef::instance,
            "None",
            std::source_location::current(),
            &member_site<qual<"__init__">>,
            cstr<text_signature<true, OffsetParam, TargetParam, RotationParam, ZoomParam>()>(),
            init_annotations,
            "A camera mapping the world point `target` to the screen point `offset`, turned by `rotation` "
            "degrees and scaled by `zoom` (finite; the zoom not 0).",
        },
        method<"begin", py_begin>().returning("None").doc(
            "Begins the camera's mode (raylib's BeginMode2D): what is drawn until end() goes through the "
            "camera. Needs the window, on its thread (RuntimeError); ValueError when the transform "
            "overflows 32-bit floats."),
        method<"end", py_end>().returning("None").doc(
            "Ends the innermost camera mode begun in the current target (raylib's EndMode2D takes no "
            "camera), putting back the camera it replaced there, if any. Needs the window, on its thread."),
        method<"__enter__", py_enter>()
            .returning("Camera2D")
            .doc("Begins the camera's mode; returns the camera."),
        method<"__exit__", py_exit, Any<"exc_type">, Any<"exc_val">, Any<"exc_tb">>()
            .returning("Literal[False]")
            .doc("Ends the camera's mode, also when the block raised; returns False."),
        method<"get_world_to_screen", world_to_screen, geometry::Point<"position">>()
            .returning("Vector2")
            .doc("The screen position a world position is drawn at (raylib's GetWorldToScreen2D); no "
                 "window needed."),
        method<"get_screen_to_world", screen_to_world, geometry::Point<"position">>()
            .returning("Vector2")
            .doc("The world position drawn at a screen position (raylib's GetScreenToWorld2D, through the "
                 "inverse transform); no window needed. ValueError when the inverse overflows 32-bit "
                 "floats (a zoom below about 1e-19 or above about 1e19)."),
        method<"get_matrix", matrix>()
            .returning("tuple[float, ...]")
            .doc("raylib's transform (GetCameraMatrix2D) as 16 floats, row by row: the mathematical "
                 "matrix M with screen = M @ (x, y, 0, 1), so the first row is raylib's m0, m4, m8, m12 "
                 "and items 3 and 7 are the translation (as raylib's Matrix declares its fields; not the "
                 "column order of MatrixToFloat)."),
        method<"__copy__", copy>().returning("Camera2D").doc("A new camera with the same fields."),
        method<"__deepcopy__", deepcopy, Any<"memo">>()
            .returning("Camera2D")
            .doc("A new camera with the same fields."),
    };

    static constexpr fixed_string pickling_refused = "Camera2D cannot be pickled; make one from its fields";
};

int begin_native(CameraObject *s) noexcept { return begin_mode(s) ? 0 : -1; }
int end_native(CameraObject *s) noexcept { return end_mode(s) ? 0 : -1; }

constinit CameraVTable vtable = {CameraClass::new_, begin_native, end_native};

} // namespace

PyMODINIT_FUNC PyInit_camera() { return ClassModule<CameraClass, &vtable>::definition(); }
