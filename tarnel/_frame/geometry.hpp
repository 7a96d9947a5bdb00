// The argument kinds of raylib's geometry, one rule each for every module that takes them: a point
// (a Vector2 or a pair of numbers), a rectangle (four numbers), a colour (three or four integers
// 0-255); and Vector2 results, made by the vector2 module's own native constructor.
#pragma once

#include "class.hpp"
#include "convert.hpp"
#include "function.hpp"

#include <raylib.h>

namespace tarnel::geometry {

/// The instance record of tarnel.vector2.vector2.Vector2: raylib's Vector2 after the header.
struct Vector2Object {
    PyObject ob_base; // the object header (PyObject_HEAD)
    const void *vtab;
    ::Vector2 v;
};

/// The first entries of Vector2's native method table, the ones used here.
struct Vector2Table {
    const void *new_;
    PyObject *(*cfrom_struct)(::Vector2);
};

/// tarnel.vector2.vector2.Vector2, bound when a module that uses these kinds loads (`bind()`).
using Vector2Class = ImportedClass<"tarnel.vector2.vector2", "Vector2", Vector2Object, Vector2Table>;

/// A new Vector2 holding `v`; null with an exception when none can be made.
inline PyObject *vector2(::Vector2 v) noexcept { return Vector2Class::table->cfrom_struct(v); }

// --- points -------------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] inline bool not_a_point(const char *name, PyObject *o,
                                                     Py_ssize_t length) noexcept {
    if (length < 0)
        raise_format(PyExc_TypeError, "%s must be a Vector2 or a sequence of two numbers, not %.50s", name,
                     Py_TYPE(o)->tp_name);
    else
        raise_format(PyExc_TypeError, "%s must be a Vector2 or a sequence of two numbers, not a %.50s of %zd",
                     name, Py_TYPE(o)->tp_name, length);
    return false;
}

inline bool pair(PyObject *x, PyObject *y, ::Vector2 &v) noexcept {
    double a, b;
    if (!as_double(x, a) || !as_double(y, b)) return false;
    v = {static_cast<float>(a), static_cast<float>(b)};
    return true;
}

[[gnu::noinline]] inline bool point_from_sequence(const char *name, PyObject *o, ::Vector2 &v) noexcept {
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

/// A point `o` by the rule of `Point`, for callers that read points themselves.
inline bool point(const char *name, PyObject *o, ::Vector2 &v) noexcept {
    if (Py_IS_TYPE(o, Vector2Class::type)) [[likely]] {
        v = reinterpret_cast<Vector2Object *>(o)->v;
        return true;
    }
    return point_from_sequence(name, o, v);
}

/// A position, size or corner: a Vector2 read straight from its record, or a sequence of two numbers.
template <fixed_string Name> struct Point {
    static constexpr auto name = Name;
    using type = ::Vector2;
    static const char *annotation() noexcept { return "Vector2 | Sequence[float]"; }
    static bool convert(PyObject *o, type &v) noexcept { return point(cstr<Name>(), o, v); }
};

// --- rectangles ---------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] inline bool not_a_rectangle(const char *name, PyObject *o,
                                                         Py_ssize_t length) noexcept {
    if (length < 0)
        raise_format(PyExc_TypeError,
                     "%s must be a sequence of four numbers (x, y, width, height), not %.50s", name,
                     Py_TYPE(o)->tp_name);
    else
        raise_format(PyExc_TypeError,
                     "%s must be a sequence of four numbers (x, y, width, height), not a %.50s of %zd", name,
                     Py_TYPE(o)->tp_name, length);
    return false;
}

inline bool rectangle_from_items(PyObject *const *items, ::Rectangle &r) noexcept {
    double v[4];
    for (int i = 0; i < 4; ++i)
        if (!as_double(items[i], v[i])) return false;
    r = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
         static_cast<float>(v[3])};
    return true;
}

/// A rectangle `o` by the rule of `Rect`, for callers that read rectangles themselves.
inline bool rectangle(const char *name, PyObject *o, ::Rectangle &r) noexcept {
    if (PyTuple_CheckExact(o) && PyTuple_GET_SIZE(o) == 4) [[likely]]
        return rectangle_from_items(&PyTuple_GET_ITEM(o, 0), r);
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o) || !PySequence_Check(o))
        return not_a_rectangle(name, o, -1);
    // One snapshot of the items, which also keeps them alive while their conversions run Python code.
    owned items(PySequence_Tuple(o));
    if (!items) return false;
    if (PyTuple_GET_SIZE(items.get()) != 4) return not_a_rectangle(name, o, PyTuple_GET_SIZE(items.get()));
    return rectangle_from_items(&PyTuple_GET_ITEM(items.get(), 0), r);
}

/// A rectangle: a sequence of four numbers (x, y, width, height).
template <fixed_string Name> struct Rect {
    static constexpr auto name = Name;
    using type = ::Rectangle;
    static const char *annotation() noexcept { return "Sequence[float]"; }
    static bool convert(PyObject *o, type &r) noexcept { return rectangle(cstr<Name>(), o, r); }
};

/// A rectangle as the tuple (x, y, width, height) of floats.
inline PyObject *rectangle_tuple(const ::Rectangle &r) noexcept {
    return Py_BuildValue("(dddd)", double{r.x}, double{r.y}, double{r.width}, double{r.height});
}

// --- colours ------------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] inline bool not_a_colour(const char *name, PyObject *o) noexcept {
    raise_format(PyExc_TypeError, "%s must be a sequence of 3 or 4 integers (r, g, b[, a]), not %.50s", name,
                 Py_TYPE(o)->tp_name);
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool component_not_int(const char *name, Py_ssize_t i,
                                                           PyObject *c) noexcept {
    raise_format(PyExc_TypeError, "%s[%zd] must be an integer 0-255, not %.50s", name, i,
                 Py_TYPE(c)->tp_name);
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool component_out_of_range(const char *name, Py_ssize_t i,
                                                                PyObject *c) noexcept {
    raise_format(PyExc_ValueError, "%s[%zd] must be 0-255 (got %R)", name, i, c);
    return false;
}

/// A component that is not an int but says it is an integer (__index__: numpy's integer scalars).
[[gnu::noinline]] inline bool component_index(const char *name, Py_ssize_t i, PyObject *item,
                                              Py_ssize_t &value) noexcept {
    PyNumberMethods *nb = Py_TYPE(item)->tp_as_number;
    if (!nb || !nb->nb_index || PyFloat_Check(item)) return component_not_int(name, i, item);
    owned index(PyNumber_Index(item));
    if (!index) return false;
    int overflow;
    value = PyLong_AsLongAndOverflow(index.get(), &overflow);
    if (overflow) value = -1;
    if (value == -1 && PyErr_Occurred()) return false;
    return true;
}

/// Components from `n` items (3 or 4; the alpha is 255 when left out). The items are held by the
/// caller (a tuple), so they stay valid while an item's __index__ runs.
inline bool colour_from_items(const char *name, PyObject *const *items, Py_ssize_t n, ::Color &c) noexcept {
    unsigned char out[4] = {0, 0, 0, 255};
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = items[i];
        Py_ssize_t value;
        if (PyLong_Check(item)) [[likely]] {
            if (!(PyLong_CheckExact(item) && compact_value(item, value))) {
                int overflow;
                value = PyLong_AsLongAndOverflow(item, &overflow);
                if (overflow) value = -1;
            }
        } else if (!component_index(name, i, item, value)) {
            return false;
        }
        if (value < 0 || value > 255) [[unlikely]]
            return component_out_of_range(name, i, item);
        out[i] = static_cast<unsigned char>(value);
    }
    c = {out[0], out[1], out[2], out[3]};
    return true;
}

[[gnu::noinline]] inline bool colour_from_sequence(const char *name, PyObject *o, ::Color &c) noexcept {
    if (PyUnicode_Check(o) || !PySequence_Check(o)) return not_a_colour(name, o);
    owned items(PySequence_Tuple(o));
    if (!items) return false;
    Py_ssize_t n = PyTuple_GET_SIZE(items.get());
    if (n != 3 && n != 4) return not_a_colour(name, o);
    return colour_from_items(name, &PyTuple_GET_ITEM(items.get(), 0), n, c);
}

/// A colour `o` by the rule of `Colour`, for callers that read colours themselves.
inline bool colour(const char *name, PyObject *o, ::Color &c) noexcept {
    if (PyTuple_CheckExact(o)) [[likely]] {
        Py_ssize_t n = PyTuple_GET_SIZE(o);
        if (n == 3 || n == 4) [[likely]]
            return colour_from_items(name, &PyTuple_GET_ITEM(o, 0), n, c);
    }
    return colour_from_sequence(name, o, c);
}

/// A colour: a sequence of 3 or 4 integers 0-255.
template <fixed_string Name> struct Colour {
    static constexpr auto name = Name;
    using type = ::Color;
    static const char *annotation() noexcept { return "Sequence[int]"; }
    static bool convert(PyObject *o, type &c) noexcept { return colour(cstr<Name>(), o, c); }
};

/// A colour as the tuple (r, g, b, a).
inline PyObject *colour_tuple(const ::Color &c) noexcept {
    return Py_BuildValue("(BBBB)", c.r, c.g, c.b, c.a);
}

} // namespace tarnel::geometry
