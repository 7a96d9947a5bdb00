// Drawing many shapes or sprites in one call: their points, rectangles, numbers and colours read
// from arrays in place (the buffer protocol) or from sequences, and written into raylib's render
// batch as exactly the vertices that one raylib call per item would write.
#pragma once

#include "_frame/buffer.hpp"
#include "_frame/geometry.hpp"
#include "texture/texture.hpp"
#include "window/window.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <raylib.h>
#include <rlgl.h>
#include <source_location>

namespace tarnel::batch {

// ---------------------------------------------------------------------------------------------
// Columns: one argument's values, as the drawing loops read them
// ---------------------------------------------------------------------------------------------

enum class Format : unsigned char { f32, f64, u8 };

/// One argument's values: component k of item i lies at `data + i*item + offset[k]`. A value
/// shared by every item has an item stride of 0 and lies in `own`.
struct Column {
    const char *data = nullptr;
    Py_ssize_t item = 0;
    Py_ssize_t offset[6] = {};
    Py_ssize_t count = -1; ///< items, or -1 for one shared value
    Format format = Format::f32;
    int width = 0; ///< components of an item (a colour: 3 or 4)
    alignas(8) unsigned char own[24] = {};

    Column() = default;
    Column(const Column &) = delete;
    Column &operator=(const Column &) = delete;

    float at(Py_ssize_t i, int k) const noexcept {
        const char *p = data + i * item + offset[k];
        if (format == Format::f64) {
            double d;
            std::memcpy(&d, p, sizeof d);
            return static_cast<float>(d); // rounded once, as the single calls round a Python float
        }
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    ::Color colour(Py_ssize_t i) const noexcept {
        const char *p = data + i * item;
        return {static_cast<unsigned char>(p[offset[0]]), static_cast<unsigned char>(p[offset[1]]),
                static_cast<unsigned char>(p[offset[2]]),
                width == 4 ? static_cast<unsigned char>(p[offset[3]]) : static_cast<unsigned char>(255)};
    }

    /// `width` floats shared by every item.
    void share(const float *v, int n) noexcept {
        std::memcpy(own, v, n * sizeof(float));
        data = reinterpret_cast<const char *>(own);
        item = 0;
        for (int k = 0; k < n; ++k) offset[k] = k * static_cast<Py_ssize_t>(sizeof(float));
        count = -1;
        format = Format::f32;
        width = n;
    }
    /// One colour shared by every item.
    void share(::Color c) noexcept {
        own[0] = c.r, own[1] = c.g, own[2] = c.b, own[3] = c.a;
        data = reinterpret_cast<const char *>(own);
        item = 0;
        for (int k = 0; k < 4; ++k) offset[k] = k;
        count = -1;
        format = Format::u8;
        width = 4;
    }
};

/// Memory for the values converted from a plain sequence: one block for the whole call.
class Scratch {
  public:
    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch() { PyMem_Free(block_); }
    void *get(Py_ssize_t count, Py_ssize_t size) noexcept {
        if (count > PY_SSIZE_T_MAX / (size ? size : 1)) {
            PyErr_NoMemory();
            return nullptr;
        }
        block_ = PyMem_Malloc(static_cast<size_t>(count * size ? count * size : 1));
        if (!block_) PyErr_NoMemory();
        return block_;
    }

  private:
    void *block_ = nullptr;
};

/// What one array argument holds on to for the call: its buffer (held, so that its exporter can
/// neither free nor move the memory), the converted values of a sequence, and the column.
struct Arg {
    held_buffer buffer;
    Scratch scratch;
    Column column;
};

// ---------------------------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------------------------

/// "(10, 3)" for a buffer's shape.
inline void shape_text(const Py_buffer &v, char *out, std::size_t size) noexcept {
    std::size_t used = std::snprintf(out, size, "(");
    for (int d = 0; d < v.ndim && used < size; ++d)
        used += std::snprintf(out + used, size - used, d ? ", %zd" : "%zd", v.shape[d]);
    if (v.ndim == 1 && used < size) used += std::snprintf(out + used, size - used, ",");
    if (used < size) std::snprintf(out + used, size - used, ")");
}

[[gnu::cold, gnu::noinline]] inline bool wrong_shape(const char *name, const Py_buffer &v,
                                                     const char *needed) noexcept {
    char got[160];
    shape_text(v, got, sizeof got);
    raise_format(PyExc_ValueError, "%s must have the shape %s, not %s", name, needed, got);
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool wrong_format(const char *name, const Py_buffer &v,
                                                      const char *needed) noexcept {
    raise_format(PyExc_TypeError, "%s must hold %s, not values of format '%s'", name, needed,
                 v.format ? v.format : "B");
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool not_an_array(const char *name, PyObject *o,
                                                      const char *needed) noexcept {
    raise_format(PyExc_TypeError, "%s must be %s, not %.50s", name, needed, Py_TYPE(o)->tp_name);
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool not_items(const char *name, PyObject *o,
                                                   const char *shape) noexcept {
    raise_format(PyExc_TypeError, "%s must be an array of shape %s or a sequence, not %.50s", name, shape,
                 Py_TYPE(o)->tp_name);
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool wrong_length(const char *name, Py_ssize_t got, const char *main,
                                                      Py_ssize_t n) noexcept {
    raise_format(PyExc_ValueError, "%s has %zd values for %zd %s: it needs one value, or one for each", name,
                 got, n, main);
    return false;
}

/// Prefixes the pending TypeError or ValueError raised for item `i` of `name` with where it is.
[[gnu::cold, gnu::noinline]] inline bool in_item(const char *name, Py_ssize_t i) noexcept {
    PyObject *e = PyErr_GetRaisedException();
    if (e &&
        (PyErr_GivenExceptionMatches(e, PyExc_TypeError) ||
         PyErr_GivenExceptionMatches(e, PyExc_ValueError)) &&
        !PyErr_GivenExceptionMatches(e, PyExc_UnicodeError)) {
        owned text(PyObject_Str(e));
        if (text) {
            PyErr_Format(reinterpret_cast<PyObject *>(Py_TYPE(e)), "%s[%zd]: %U", name, i, text.get());
            PyObject *wrapped = PyErr_GetRaisedException();
            PyException_SetCause(wrapped, e); // steals e
            PyErr_SetRaisedException(wrapped);
            return false;
        }
        PyErr_Clear();
    }
    PyErr_SetRaisedException(e);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reading buffers
// ---------------------------------------------------------------------------------------------

/// The format character of a buffer, without a byte-order prefix that means this machine's order;
/// 0 for anything else (a big-endian or structured format).
inline char format_char(const Py_buffer &v) noexcept {
    const char *f = v.format ? v.format : "B";
    if (*f == '@' || *f == '=' || *f == '<') ++f;
    return f[0] && !f[1] ? f[0] : 0;
}

/// Asks `o` for its buffer with shape, strides and format (no indirect buffers).
inline bool get_buffer(PyObject *o, held_buffer &b) noexcept { return b.get(o, PyBUF_RECORDS_RO); }

/// Floats of a held buffer: float32 or float64.
inline bool float_format(const char *name, const Py_buffer &v, Format &f) noexcept {
    char c = format_char(v);
    if (c == 'f' && v.itemsize == 4)
        f = Format::f32;
    else if (c == 'd' && v.itemsize == 8)
        f = Format::f64;
    else
        return wrong_format(name, v, "float32 or float64 values (format 'f' or 'd')");
    return true;
}

/// Items of `points` points of two floats from a held buffer of the shape (N, points, 2) or
/// (N, 2*points) (points == 1: (N, 2)); or of `width` floats, (N, width), when `points` is 0.
inline bool float_items(const char *name, const Py_buffer &v, int points, int width, const char *needed,
                        Column &c) noexcept {
    Format f;
    if (!float_format(name, v, f)) return false;
    int per = points ? 2 * points : width;
    if (v.ndim == 2 && v.shape[1] == per) {
        for (int k = 0; k < per; ++k) c.offset[k] = k * v.strides[1];
    } else if (points > 1 && v.ndim == 3 && v.shape[1] == points && v.shape[2] == 2) {
        for (int k = 0; k < per; ++k) c.offset[k] = (k / 2) * v.strides[1] + (k % 2) * v.strides[2];
    } else {
        return wrong_shape(name, v, needed);
    }
    c.data = static_cast<const char *>(v.buf);
    c.item = v.strides[0];
    c.count = v.shape[0];
    c.format = f;
    c.width = per;
    return true;
}

/// Colours from a held buffer of unsigned bytes of the shape (N, 4) or (N, 3).
inline bool colour_items(const char *name, const Py_buffer &v, Column &c) noexcept {
    if (format_char(v) != 'B' || v.itemsize != 1)
        return wrong_format(name, v, "unsigned bytes (uint8, format 'B')");
    if (v.ndim != 2 || (v.shape[1] != 4 && v.shape[1] != 3)) return wrong_shape(name, v, "(N, 4) or (N, 3)");
    c.data = static_cast<const char *>(v.buf);
    c.item = v.strides[0];
    for (int k = 0; k < v.shape[1]; ++k) c.offset[k] = k * v.strides[1];
    c.count = v.shape[0];
    c.format = Format::u8;
    c.width = static_cast<int>(v.shape[1]);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading sequences: each item by the rule of the single calls, into one block of float32
// ---------------------------------------------------------------------------------------------

/// The items of a sequence, read once: a tuple as it is, any other sequence copied into a tuple
/// (so that Python code run by an item's conversion cannot change what is read); a length and
/// item access that disagree are refused, and nothing is read past the end.
/// `shape`, when given, names the array shape that would do instead (else `needed` what would).
inline PyObject *snapshot(const char *name, PyObject *o, const char *needed,
                          const char *shape = nullptr) noexcept {
    if (PyTuple_CheckExact(o)) return Py_NewRef(o);
    if (PyList_CheckExact(o)) return PyList_AsTuple(o);
    if (PyUnicode_Check(o) || !PySequence_Check(o)) {
        if (shape) return not_items(name, o, shape), nullptr;
        return not_an_array(name, o, needed), nullptr;
    }
    Py_ssize_t n = PySequence_Size(o);
    if (n < 0) return nullptr;
    owned items(PyTuple_New(n));
    if (!items) return nullptr;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = PySequence_GetItem(o, i);
        if (!item) {
            if (PyErr_ExceptionMatches(PyExc_IndexError)) {
                PyErr_Clear();
                return raise_format(PyExc_ValueError, "%s gave %zd items where its length said %zd", name, i,
                                    n);
            }
            return nullptr;
        }
        PyTuple_SET_ITEM(items.get(), i, item);
    }
    return items.release();
}

/// Whether `o` reads as one number rather than a sequence of them.
inline bool is_number(PyObject *o) noexcept {
    if (PyFloat_Check(o) || PyLong_Check(o)) return true;
    PyNumberMethods *nb = Py_TYPE(o)->tp_as_number;
    return nb && (nb->nb_float || nb->nb_index) && !PySequence_Check(o) && !PyObject_CheckBuffer(o);
}

/// One item of `points` points (a point: a Vector2 or a pair), or of four numbers (`points` 0).
inline bool item_from_object(const char *name, PyObject *o, int points, float *out) noexcept {
    if (points == 0) {
        ::Rectangle r;
        if (!geometry::rectangle(name, o, r)) return false;
        out[0] = r.x, out[1] = r.y, out[2] = r.width, out[3] = r.height;
        return true;
    }
    if (points == 1) {
        ::Vector2 v;
        if (!geometry::point(name, o, v)) return false;
        out[0] = v.x, out[1] = v.y;
        return true;
    }
    if (PyUnicode_Check(o) || !PySequence_Check(o)) {
        raise_format(PyExc_TypeError, "must be a sequence of %d points, not %.50s", points,
                     Py_TYPE(o)->tp_name);
        return false;
    }
    owned corners(PySequence_Tuple(o));
    if (!corners) return false;
    if (PyTuple_GET_SIZE(corners.get()) != points) {
        raise_format(PyExc_TypeError, "must be a sequence of %d points, not a %.50s of %zd", points,
                     Py_TYPE(o)->tp_name, PyTuple_GET_SIZE(corners.get()));
        return false;
    }
    for (int j = 0; j < points; ++j) {
        ::Vector2 v;
        if (!geometry::point("a point", PyTuple_GET_ITEM(corners.get(), j), v)) return false;
        out[2 * j] = v.x, out[2 * j + 1] = v.y;
    }
    return true;
}

/// Items from a sequence (see item_from_object), converted into float32.
inline bool items_from_sequence(const char *name, PyObject *o, int points, const char *needed,
                                Arg &a) noexcept {
    owned items(snapshot(name, o, needed));
    if (!items) return false;
    Py_ssize_t n = PyTuple_GET_SIZE(items.get());
    int per = points ? 2 * points : 4;
    auto *out = static_cast<float *>(a.scratch.get(n, per * static_cast<Py_ssize_t>(sizeof(float))));
    if (!out) return false;
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!item_from_object(name, PyTuple_GET_ITEM(items.get(), i), points, out + i * per))
            return in_item(name, i);
    Column &c = a.column;
    c.data = reinterpret_cast<const char *>(out);
    c.item = per * static_cast<Py_ssize_t>(sizeof(float));
    for (int k = 0; k < per; ++k) c.offset[k] = k * static_cast<Py_ssize_t>(sizeof(float));
    c.count = n;
    c.format = Format::f32;
    c.width = per;
    return true;
}

inline bool numbers_from_sequence(const char *name, PyObject *items, Arg &a) noexcept {
    Py_ssize_t n = PyTuple_GET_SIZE(items);
    auto *out = static_cast<float *>(a.scratch.get(n, sizeof(float)));
    if (!out) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        double d;
        if (!as_double(PyTuple_GET_ITEM(items, i), d)) return in_item(name, i);
        out[i] = static_cast<float>(d);
    }
    Column &c = a.column;
    c.data = reinterpret_cast<const char *>(out);
    c.item = sizeof(float);
    c.offset[0] = 0;
    c.count = n;
    c.format = Format::f32;
    c.width = 1;
    return true;
}

inline bool colours_from_sequence(const char *name, PyObject *items, Arg &a) noexcept {
    Py_ssize_t n = PyTuple_GET_SIZE(items);
    auto *out = static_cast<unsigned char *>(a.scratch.get(n, 4));
    if (!out) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        ::Color col;
        if (!geometry::colour(name, PyTuple_GET_ITEM(items, i), col)) return in_item(name, i);
        out[4 * i] = col.r, out[4 * i + 1] = col.g, out[4 * i + 2] = col.b, out[4 * i + 3] = col.a;
    }
    Column &c = a.column;
    c.data = reinterpret_cast<const char *>(out);
    c.item = 4;
    for (int k = 0; k < 4; ++k) c.offset[k] = k;
    c.count = n;
    c.format = Format::u8;
    c.width = 4;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The argument kinds
// ---------------------------------------------------------------------------------------------

/// N items, each `points` points (or, with `points` 0, a rectangle of four numbers): an array of
/// float32 or float64 or a sequence of items.
inline bool read_items(const char *name, PyObject *o, int points, const char *needed, Arg &a) noexcept {
    if (PyObject_CheckBuffer(o)) {
        if (!get_buffer(o, a.buffer)) return false;
        return float_items(name, a.buffer.view(), points, 4, needed, a.column);
    }
    return items_from_sequence(name, o, points, needed, a);
}

/// One number for all items, or N numbers (an array of shape (N,) or a sequence).
inline bool read_numbers(const char *name, PyObject *o, Arg &a) noexcept {
    if (PyObject_CheckBuffer(o) && !is_number(o)) {
        if (!get_buffer(o, a.buffer)) return false;
        const Py_buffer &v = a.buffer.view();
        if (v.ndim != 0) {
            if (!float_format(name, v, a.column.format)) return false;
            if (v.ndim != 1) return wrong_shape(name, v, "(N,)");
            Column &c = a.column;
            c.data = static_cast<const char *>(v.buf);
            c.item = v.strides[0];
            c.offset[0] = 0;
            c.count = v.shape[0];
            c.width = 1;
            return true;
        }
    } else if (!is_number(o) && PySequence_Check(o) && !PyUnicode_Check(o)) {
        owned items(snapshot(name, o, "a number or a sequence of numbers"));
        return items && numbers_from_sequence(name, items.get(), a);
    }
    double d;
    if (!as_double(o, d)) {
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            return not_an_array(name, o, "a number, an array of shape (N,) or a sequence of numbers");
        }
        return false;
    }
    float f = static_cast<float>(d);
    a.column.share(&f, 1);
    return true;
}

/// One colour for all items (a sequence of 3 or 4 integers 0-255), or N colours (an array of
/// unsigned bytes of shape (N, 4) or (N, 3), or a sequence of colours).
inline bool read_colours(const char *name, PyObject *o, Arg &a) noexcept {
    ::Color one;
    if (PyTuple_CheckExact(o) && PyTuple_GET_SIZE(o) > 0 && is_number(PyTuple_GET_ITEM(o, 0))) {
        if (!geometry::colour(name, o, one)) return false;
        a.column.share(one);
        return true;
    }
    if (PyObject_CheckBuffer(o)) {
        if (!get_buffer(o, a.buffer)) return false;
        if (a.buffer.view().ndim == 2) return colour_items(name, a.buffer.view(), a.column);
        if (a.buffer.view().ndim > 2) return wrong_shape(name, a.buffer.view(), "(N, 4) or (N, 3)");
    } else if (!PyUnicode_Check(o) && PySequence_Check(o)) {
        owned items(snapshot(name, o, "a colour or a sequence of colours"));
        if (!items) return false;
        Py_ssize_t n = PyTuple_GET_SIZE(items.get());
        if (n == 0 || !is_number(PyTuple_GET_ITEM(items.get(), 0)))
            return colours_from_sequence(name, items.get(), a);
        if (!geometry::colour(name, items.get(), one)) return false;
        a.column.share(one);
        return true;
    }
    if (!geometry::colour(name, o, one)) return false;
    a.column.share(one);
    return true;
}

/// None (the default), one point or rectangle for all items, or N of them. `points` is 1 for a
/// point and 0 for a rectangle.
inline bool read_optional(const char *name, PyObject *o, int points, const char *needed, Arg &a,
                          bool &given) noexcept {
    given = o && o != Py_None;
    if (!given) return true;
    int width = points ? 2 : 4;
    if (PyObject_CheckBuffer(o)) {
        if (!get_buffer(o, a.buffer)) return false;
        const Py_buffer &v = a.buffer.view();
        if (v.ndim != 1) return float_items(name, v, points, 4, needed, a.column);
        Format f;
        if (!float_format(name, v, f)) return false;
        if (v.shape[0] != width) return wrong_shape(name, v, needed);
        float one[4];
        for (int k = 0; k < width; ++k) {
            a.column.data = static_cast<const char *>(v.buf);
            a.column.item = 0;
            a.column.offset[k] = k * v.strides[0];
            a.column.format = f;
            one[k] = a.column.at(0, k);
        }
        a.column.share(one, width);
        return true;
    }
    if (!(points && Py_IS_TYPE(o, geometry::Vector2Class::type)) && !PyUnicode_Check(o) &&
        PySequence_Check(o)) {
        owned items(snapshot(name, o, needed));
        if (!items) return false;
        Py_ssize_t n = PyTuple_GET_SIZE(items.get());
        if (n == 0 || !is_number(PyTuple_GET_ITEM(items.get(), 0)))
            return items_from_sequence(name, items.get(), points, needed, a);
    }
    float one[4];
    if (!item_from_object(name, o, points, one)) return false;
    a.column.share(one, width);
    return true;
}

/// Whether every per-item column has the main argument's N items.
inline bool lengths_match(const char *main, Py_ssize_t n,
                          std::initializer_list<std::pair<const char *, const Column *>> cs) noexcept {
    for (auto [name, c] : cs)
        if (c->count >= 0 && c->count != n) return wrong_length(name, c->count, main, n);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing vertices. Two sinks take the same vertices:
//
// - Calls writes them through rlgl's calls, in the sequence raylib's own drawing function makes
//   for each item (rlSetTexture, rlBegin, rlNormal3f, rlColor4ub, rlTexCoord2f, rlVertex2f,
//   rlEnd, rlSetTexture(0)), so the batch ends up exactly as after N single calls.
// - Direct writes them straight into the arrays of a render batch of this module's own, made
//   active for the call, at a small fraction of the cost: rlVertex3f alone spends about 150
//   instructions a vertex. rlgl keeps its vertex counter to itself, so each chunk starts with one
//   rlVertex3f (setting the counter to 1, whose vertex is then overwritten), the draw's vertex
//   count is set in the batch's own record, the vertices past the first are uploaded here, and
//   rlDrawRenderBatch uploads the first and draws them all with the shader, matrices and texture
//   it would use for raylib's own batch. The depth of each item counts up from -1 by 1/20000 per
//   item, as in raylib's batch after a flush; in 2D, without a depth test, it changes no pixel.
//   Switching batches draws what raylib's batch held first, so the order of drawing is kept.
//   It is taken for calls of many vertices only, where the extra draw call costs less than it
//   saves, and only when rlgl applies no transform of its own to the vertices (rlPushMatrix).
// ---------------------------------------------------------------------------------------------

struct Calls {
    int mode;
    unsigned texture; ///< 0: the item sets none (lines)

    void item_begin(int) noexcept {
        if (texture) rlSetTexture(texture);
        rlBegin(mode);
    }
    static void colour(::Color c) noexcept { rlColor4ub(c.r, c.g, c.b, c.a); }
    static void normal() noexcept { rlNormal3f(0.0f, 0.0f, 1.0f); }
    static void vertex(float x, float y, float u, float v) noexcept {
        rlTexCoord2f(u, v);
        rlVertex2f(x, y);
    }
    static void point(float x, float y) noexcept { rlVertex2f(x, y); }
    void item_end() noexcept {
        rlEnd();
        if (texture) rlSetTexture(0);
    }
    void finish() noexcept {}
};

/// This module's own render batch, made in the window it is used in.
struct OwnBatch {
    static constexpr int elements = 8192; // quads, as raylib's own batch
    rlRenderBatch batch{};
    window::Stamp made{};
    bool loaded = false;
};
inline OwnBatch own;

/// The CPU arrays of a batch whose window is gone (its GL objects went with the window's context).
inline void forget_batch(rlRenderBatch &b) noexcept {
    if (b.vertexBuffer) {
        rlVertexBuffer &v = b.vertexBuffer[0];
        MemFree(v.vertices), MemFree(v.texcoords), MemFree(v.normals), MemFree(v.colors), MemFree(v.indices);
        MemFree(b.vertexBuffer);
    }
    MemFree(b.draws);
    b = {};
}

/// The own batch of the open window `now`, made on first use; null when it cannot be made.
inline rlRenderBatch *own_batch(const window::Stamp &now) noexcept {
    if (own.loaded && window::same_window(own.made, now)) return &own.batch;
    if (own.loaded) forget_batch(own.batch);
    own.loaded = false;
    // Loading a batch resets rlgl's vertex counter, which counts raylib's own batch.
    rlDrawRenderBatchActive();
    rlRenderBatch b = rlLoadRenderBatch(1, OwnBatch::elements);
    if (!b.vertexBuffer || !b.draws || !b.vertexBuffer[0].vertices || !b.vertexBuffer[0].normals) {
        forget_batch(b);
        return nullptr;
    }
    rlVertexBuffer &v = b.vertexBuffer[0];
    // rlLoadRenderBatch points the vertex attributes at the locations of whichever shader is in use;
    // raylib's own batch has those of the default shader, which every shader shares here.
    const int *locs = rlGetShaderLocsDefault();
    struct {
        int loc, size, type, vbo;
        bool normalized;
    } attributes[] = {{locs[RL_SHADER_LOC_VERTEX_POSITION], 3, RL_FLOAT, 0, false},
                      {locs[RL_SHADER_LOC_VERTEX_TEXCOORD01], 2, RL_FLOAT, 1, false},
                      {locs[RL_SHADER_LOC_VERTEX_NORMAL], 3, RL_FLOAT, 2, false},
                      {locs[RL_SHADER_LOC_VERTEX_COLOR], 4, RL_UNSIGNED_BYTE, 3, true}};
    rlEnableVertexArray(v.vaoId);
    for (auto &a : attributes) {
        if (a.loc < 0) continue;
        rlEnableVertexBuffer(v.vboId[a.vbo]);
        rlSetVertexAttribute(a.loc, a.size, a.type, a.normalized, 0, 0);
        rlEnableVertexAttribute(a.loc);
    }
    rlDisableVertexArray();
    rlDisableVertexBuffer();
    // Every vertex raylib draws faces the viewer; the normals are written once, here.
    for (int i = 0; i < OwnBatch::elements * 4; ++i) {
        v.normals[3 * i] = 0.0f, v.normals[3 * i + 1] = 0.0f, v.normals[3 * i + 2] = 1.0f;
    }
    rlUpdateVertexBuffer(v.vboId[2], v.normals, OwnBatch::elements * 4 * 3 * sizeof(float), 0);
    own.batch = b;
    own.made = now;
    own.loaded = true;
    return &own.batch;
}

/// Whether rlgl transforms vertices itself (between rlPushMatrix and rlPopMatrix its transform
/// matrix applies to every vertex rlVertex3f takes): then only the calls draw them exactly.
inline bool transform_is_identity() noexcept {
    ::Matrix m = rlGetMatrixTransform();
    const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return std::memcmp(&m, id, sizeof id) == 0;
}

struct Direct {
    int mode;
    unsigned texture;
    rlRenderBatch *batch;
    float *pos, *tex;
    unsigned char *col;
    int count = 0;
    float depth = -1.0f;
    unsigned colour_bits = 0;

    Direct(int mode_, unsigned texture_, rlRenderBatch *b) noexcept
        : mode(mode_), texture(texture_), batch(b), pos(b->vertexBuffer[0].vertices),
          tex(b->vertexBuffer[0].texcoords), col(b->vertexBuffer[0].colors) {
        rlSetRenderBatchActive(batch); // draws raylib's batch first
    }

    void flush() noexcept {
        if (count == 0) return;
        rlVertexBuffer &v = batch->vertexBuffer[0];
        batch->drawCounter = 1;
        batch->draws[0].mode = mode;
        batch->draws[0].textureId = texture;
        batch->draws[0].vertexCount = count;
        batch->draws[0].vertexAlignment = 0;
        if (count > 1) {
            rlUpdateVertexBuffer(v.vboId[0], pos + 3, (count - 1) * 3 * sizeof(float), 3 * sizeof(float));
            rlUpdateVertexBuffer(v.vboId[1], tex + 2, (count - 1) * 2 * sizeof(float), 2 * sizeof(float));
            rlUpdateVertexBuffer(v.vboId[3], col + 4, (count - 1) * 4, 4);
        }
        rlDrawRenderBatch(batch);
        count = 0;
        depth = -1.0f;
    }
    void item_begin(int vertices) noexcept {
        if (count + vertices > OwnBatch::elements * 4) [[unlikely]]
            flush();
        if (count == 0) {
            rlVertex3f(0.0f, 0.0f, 0.0f); // rlgl's counter to 1 (this vertex is written below)
            float *n = batch->vertexBuffer[0].normals;
            n[0] = 0.0f, n[1] = 0.0f, n[2] = 1.0f;
        }
    }
    void colour(::Color c) noexcept { std::memcpy(&colour_bits, &c, 4); }
    static void normal() noexcept {}
    void vertex(float x, float y, float u, float v) noexcept {
        float *p = pos + 3 * count;
        p[0] = x, p[1] = y, p[2] = depth;
        float *t = tex + 2 * count;
        t[0] = u, t[1] = v;
        std::memcpy(col + 4 * count, &colour_bits, 4);
        ++count;
    }
    void point(float x, float y) noexcept { vertex(x, y, 0.0f, 0.0f); }
    void item_end() noexcept { depth += 1.0f / 20000.0f; }
    void finish() noexcept {
        flush();
        rlSetRenderBatchActive(nullptr);
    }
};

/// Draws `n` items of `vertices` vertices each with `kernel(sink, i)`, through the sink that fits.
template <class Kernel>
inline void emit(int mode, unsigned texture, Py_ssize_t n, int vertices, Kernel kernel) noexcept {
#if RAYLIB_VERSION_MAJOR == 6 && RAYLIB_VERSION_MINOR == 0
    // Below this many vertices the extra draw call of the own batch costs more than it saves.
    constexpr Py_ssize_t direct_from = 1024;
    if (n * vertices >= direct_from && transform_is_identity()) {
        if (rlRenderBatch *b = own_batch(window::now())) {
            Direct sink(mode, texture, b);
            for (Py_ssize_t i = 0; i < n; ++i) kernel(sink, i);
            sink.finish();
            return;
        }
    }
#endif
    Calls sink{mode, mode == RL_LINES ? 0u : texture};
    for (Py_ssize_t i = 0; i < n; ++i) kernel(sink, i);
}

// ---------------------------------------------------------------------------------------------
// The shapes, each as raylib 6.0's own function computes its vertices (rshapes.c, rtextures.c):
// the same float operations in the same order, so that the same floats come out.
// ---------------------------------------------------------------------------------------------

/// The shapes texture and the texture coordinates of its rectangle's corners.
struct ShapesTexture {
    unsigned id;
    float u0, v0, u1, v1;
    ShapesTexture() noexcept {
        ::Texture2D t = GetShapesTexture();
        ::Rectangle r = GetShapesTextureRectangle();
        id = t.id;
        u0 = r.x / t.width, v0 = r.y / t.height;
        u1 = (r.x + r.width) / t.width, v1 = (r.y + r.height) / t.height;
    }
};

/// DrawRectanglePro with no origin and no rotation, as DrawRectangleRec and DrawRectangleV draw.
template <class Sink>
inline void quad_of_rectangle(Sink &s, const ShapesTexture &t, float x, float y, float w, float h,
                              ::Color c) noexcept {
    s.item_begin(4);
    s.normal();
    s.colour(c);
    s.vertex(x, y, t.u0, t.v0);
    s.vertex(x, y + h, t.u0, t.v1);
    s.vertex(x + w, y + h, t.u1, t.v1);
    s.vertex(x + w, y, t.u1, t.v0);
    s.item_end();
}

/// cos and sin of the 37 angles DrawCircleV's 36 segments use (0, 10, ... 360 degrees), as
/// DrawCircleSector computes them: DEG2RAD*angle in float, then glibc's sincosf (through the
/// library, never folded at compile time, whose rounding could differ).
struct CircleTable {
    float cos[37], sin[37];
    CircleTable() noexcept {
        for (int k = 0; k <= 36; ++k) {
            float angle = static_cast<float>(10 * k);
            asm volatile("" : "+x"(angle)); // a value known only at run time
            ::sincosf(DEG2RAD * angle, &sin[k], &cos[k]);
        }
    }
};

inline const CircleTable &circle_table() noexcept {
    static const CircleTable table;
    return table;
}

// ---------------------------------------------------------------------------------------------
// The functions
// ---------------------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] inline PyObject *holds_no_texture() noexcept {
    return raise(PyExc_ValueError,
                 "the texture holds no texture (it was released, or made while no window was open)");
}

inline PyObject *draw_circles(PyObject *centers, PyObject *radius, PyObject *color) noexcept {
    Arg c, r, k;
    if (!read_items("centers", centers, 1, "(N, 2)", c) || !read_numbers("radius", radius, r) ||
        !read_colours("color", color, k))
        return nullptr;
    Py_ssize_t n = c.column.count;
    if (!lengths_match("centers", n, {{"radius", &r.column}, {"color", &k.column}})) return nullptr;
    if (!window::window_open<"draw_circles">()) return nullptr;
    if (n == 0) Py_RETURN_NONE;
    ShapesTexture t;
    const CircleTable &table = circle_table();
    emit(RL_QUADS, t.id, n, 72, [&](auto &s, Py_ssize_t i) {
        float cx = c.column.at(i, 0), cy = c.column.at(i, 1), rad = r.column.at(i, 0);
        ::Color col = k.column.colour(i);
        if (rad <= 0.0f) rad = 0.1f;
        s.item_begin(72);
        for (int q = 0; q < 18; ++q) {
            int a = 2 * q;
            s.colour(col);
            s.vertex(cx, cy, t.u0, t.v0);
            s.vertex(cx + table.cos[a + 2] * rad, cy + table.sin[a + 2] * rad, t.u1, t.v0);
            s.vertex(cx + table.cos[a + 1] * rad, cy + table.sin[a + 1] * rad, t.u1, t.v1);
            s.vertex(cx + table.cos[a] * rad, cy + table.sin[a] * rad, t.u0, t.v1);
        }
        s.item_end();
    });
    Py_RETURN_NONE;
}

inline PyObject *draw_rectangles(PyObject *recs, PyObject *color) noexcept {
    Arg r, k;
    if (!read_items("recs", recs, 0, "(N, 4)", r) || !read_colours("color", color, k)) return nullptr;
    Py_ssize_t n = r.column.count;
    if (!lengths_match("recs", n, {{"color", &k.column}})) return nullptr;
    if (!window::window_open<"draw_rectangles">()) return nullptr;
    if (n == 0) Py_RETURN_NONE;
    ShapesTexture t;
    emit(RL_QUADS, t.id, n, 4, [&](auto &s, Py_ssize_t i) {
        const Column &c = r.column;
        quad_of_rectangle(s, t, c.at(i, 0), c.at(i, 1), c.at(i, 2), c.at(i, 3), k.column.colour(i));
    });
    Py_RETURN_NONE;
}

inline PyObject *draw_pixels(PyObject *points, PyObject *color) noexcept {
    Arg p, k;
    if (!read_items("points", points, 1, "(N, 2)", p) || !read_colours("color", color, k)) return nullptr;
    Py_ssize_t n = p.column.count;
    if (!lengths_match("points", n, {{"color", &k.column}})) return nullptr;
    if (!window::window_open<"draw_pixels">()) return nullptr;
    if (n == 0) Py_RETURN_NONE;
    ShapesTexture t;
    emit(RL_QUADS, t.id, n, 4, [&](auto &s, Py_ssize_t i) {
        float x = p.column.at(i, 0), y = p.column.at(i, 1);
        s.item_begin(4);
        s.normal();
        s.colour(k.column.colour(i));
        s.vertex(x, y, t.u0, t.v0);
        s.vertex(x, y + 1, t.u0, t.v1);
        s.vertex(x + 1, y + 1, t.u1, t.v1);
        s.vertex(x + 1, y, t.u1, t.v0);
        s.item_end();
    });
    Py_RETURN_NONE;
}

inline PyObject *draw_lines(PyObject *segments, PyObject *color) noexcept {
    Arg g, k;
    if (!read_items("segments", segments, 2, "(N, 2, 2) or (N, 4)", g) || !read_colours("color", color, k))
        return nullptr;
    Py_ssize_t n = g.column.count;
    if (!lengths_match("segments", n, {{"color", &k.column}})) return nullptr;
    if (!window::window_open<"draw_lines">()) return nullptr;
    if (n == 0) Py_RETURN_NONE;
    emit(RL_LINES, rlGetTextureIdDefault(), n, 2, [&](auto &s, Py_ssize_t i) {
        const Column &c = g.column;
        s.item_begin(2);
        s.colour(k.column.colour(i));
        s.point(c.at(i, 0), c.at(i, 1));
        s.point(c.at(i, 2), c.at(i, 3));
        s.item_end();
    });
    Py_RETURN_NONE;
}

inline PyObject *draw_triangles(PyObject *triangles, PyObject *color) noexcept {
    Arg g, k;
    if (!read_items("triangles", triangles, 3, "(N, 3, 2) or (N, 6)", g) || !read_colours("color", color, k))
        return nullptr;
    Py_ssize_t n = g.column.count;
    if (!lengths_match("triangles", n, {{"color", &k.column}})) return nullptr;
    if (!window::window_open<"draw_triangles">()) return nullptr;
    if (n == 0) Py_RETURN_NONE;
    ShapesTexture t;
    emit(RL_QUADS, t.id, n, 4, [&](auto &s, Py_ssize_t i) {
        const Column &c = g.column;
        float x3 = c.at(i, 4), y3 = c.at(i, 5);
        s.item_begin(4);
        s.normal();
        s.colour(k.column.colour(i));
        s.vertex(c.at(i, 0), c.at(i, 1), t.u0, t.v0);
        s.vertex(c.at(i, 2), c.at(i, 3), t.u0, t.v1);
        s.vertex(x3, y3, t.u1, t.v1);
        s.vertex(x3, y3, t.u1, t.v0);
        s.item_end();
    });
    Py_RETURN_NONE;
}

/// The sprites' arguments, by keyword.
struct SpriteArgs {
    PyObject *texture = nullptr, *positions = nullptr, *source = nullptr, *origin = nullptr,
             *rotation = nullptr, *scale = nullptr, *tint = nullptr;
};

/// One sprite as DrawTexturePro(texture, source, dest, origin, rotation, tint) draws it.
template <class Sink>
inline void sprite(Sink &s, float width, float height, ::Rectangle source, ::Rectangle dest, ::Vector2 origin,
                   float rotation, ::Color tint) noexcept {
    bool flipX = false;
    if (source.width < 0) {
        flipX = true;
        source.width *= -1;
    }
    if (source.height < 0) source.y -= source.height;
    if (dest.width < 0) dest.width *= -1;
    if (dest.height < 0) dest.height *= -1;
    ::Vector2 topLeft, topRight, bottomLeft, bottomRight;
    if (rotation == 0.0f) {
        float x = dest.x - origin.x;
        float y = dest.y - origin.y;
        topLeft = {x, y};
        topRight = {x + dest.width, y};
        bottomLeft = {x, y + dest.height};
        bottomRight = {x + dest.width, y + dest.height};
    } else {
        float sinRotation, cosRotation;
        ::sincosf(rotation * DEG2RAD, &sinRotation, &cosRotation);
        float x = dest.x;
        float y = dest.y;
        float dx = -origin.x;
        float dy = -origin.y;
        topLeft.x = x + dx * cosRotation - dy * sinRotation;
        topLeft.y = y + dx * sinRotation + dy * cosRotation;
        topRight.x = x + (dx + dest.width) * cosRotation - dy * sinRotation;
        topRight.y = y + (dx + dest.width) * sinRotation + dy * cosRotation;
        bottomLeft.x = x + dx * cosRotation - (dy + dest.height) * sinRotation;
        bottomLeft.y = y + dx * sinRotation + (dy + dest.height) * cosRotation;
        bottomRight.x = x + (dx + dest.width) * cosRotation - (dy + dest.height) * sinRotation;
        bottomRight.y = y + (dx + dest.width) * sinRotation + (dy + dest.height) * cosRotation;
    }
    float left = source.x / width, right = (source.x + source.width) / width;
    float top = source.y / height, bottom = (source.y + source.height) / height;
    if (flipX) std::swap(left, right);
    s.item_begin(4);
    s.colour(tint);
    s.normal();
    s.vertex(topLeft.x, topLeft.y, left, top);
    s.vertex(bottomLeft.x, bottomLeft.y, left, bottom);
    s.vertex(bottomRight.x, bottomRight.y, right, bottom);
    s.vertex(topRight.x, topRight.y, right, top);
    s.item_end();
}

using TextureClass = ImportedClass<"tarnel.texture.texture", "Texture", texture::object, texture::VTable>;

inline PyObject *draw_sprites(const SpriteArgs &in) noexcept {
    if (!PyObject_TypeCheck(in.texture, TextureClass::type)) [[unlikely]] {
        wrong_argument_type("texture", TextureClass::type, in.texture);
        return nullptr;
    }
    Arg p, src, org, rot, scl, tin;
    bool has_source, has_origin;
    if (!read_items("positions", in.positions, 1, "(N, 2)", p) ||
        !read_optional("source", in.source, 0, "(4,) or (N, 4)", src, has_source) ||
        !read_optional("origin", in.origin, 1, "(2,) or (N, 2)", org, has_origin))
        return nullptr;
    float zero = 0.0f, one = 1.0f;
    if (in.rotation && in.rotation != Py_None) {
        if (!read_numbers("rotation", in.rotation, rot)) return nullptr;
    } else {
        rot.column.share(&zero, 1);
    }
    if (in.scale && in.scale != Py_None) {
        if (!read_numbers("scale", in.scale, scl)) return nullptr;
    } else {
        scl.column.share(&one, 1);
    }
    if (in.tint && in.tint != Py_None) {
        if (!read_colours("tint", in.tint, tin)) return nullptr;
    } else {
        tin.column.share(::Color{255, 255, 255, 255});
    }
    Py_ssize_t n = p.column.count;
    if (!lengths_match("positions", n,
                       {{"source", &src.column},
                        {"origin", &org.column},
                        {"rotation", &rot.column},
                        {"scale", &scl.column},
                        {"tint", &tin.column}}))
        return nullptr;
    if (!window::window_open<"draw_sprites">()) return nullptr;
    auto *t = reinterpret_cast<texture::object *>(in.texture);
    if (!texture::drawable(t, window::now())) [[unlikely]]
        return holds_no_texture();
    if (n == 0) Py_RETURN_NONE;
    const ::Texture2D raw = t->raw;
    float width = static_cast<float>(raw.width), height = static_cast<float>(raw.height);
    if (!has_source) {
        float whole[4] = {0.0f, 0.0f, width, height};
        src.column.share(whole, 4);
    }
    const Column &P = p.column, &S = src.column, &O = org.column, &R = rot.column, &K = scl.column;
    const Column &T = tin.column;
    emit(RL_QUADS, raw.id, n, 4, [&](auto &s, Py_ssize_t i) {
        ::Rectangle source{S.at(i, 0), S.at(i, 1), S.at(i, 2), S.at(i, 3)};
        float scale = K.at(i, 0);
        ::Rectangle dest{P.at(i, 0), P.at(i, 1), source.width * scale, source.height * scale};
        ::Vector2 origin;
        if (has_origin)
            origin = {O.at(i, 0), O.at(i, 1)};
        else
            origin = {std::fabs(dest.width) / 2, std::fabs(dest.height) / 2};
        sprite(s, width, height, source, dest, origin, R.at(i, 0), T.colour(i));
    });
    Py_RETURN_NONE;
}

// ---------------------------------------------------------------------------------------------
// Bindings
// ---------------------------------------------------------------------------------------------

/// An array argument, passed on as it is; `Note` is its annotation.
template <fixed_string Name, fixed_string Note> struct Array {
    static constexpr auto name = Name;
    using type = PyObject *;
    static const char *annotation() noexcept { return cstr<Note>(); }
    static bool convert(PyObject *o, type &v) noexcept {
        v = o;
        return true;
    }
};

inline constexpr fixed_string points_note = "Buffer | Sequence[Vector2 | Sequence[float]]";
inline constexpr fixed_string colours_note = "Sequence[int] | Buffer | Sequence[Sequence[int]]";
inline constexpr fixed_string numbers_note = "float | Buffer | Sequence[float]";

using Draw = FunctionModule<"draw">;
inline constexpr fixed_string sprites_qual = "tarnel.draw.draw.draw_sprites";

/// draw_sprites(texture, positions, *, source=None, origin=None, rotation=None, scale=None, tint=None)
inline PyObject *sprites_entry(PyObject *, PyObject *const *args, size_t nargsf, PyObject *kwnames) noexcept {
    static constexpr const char *names[] = {"texture",  "positions", "source", "origin",
                                            "rotation", "scale",     "tint"};
    PyObject *bound[7] = {};
    Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    bool ok = true;
    if (nargs > 2) {
        raise_format(
            PyExc_TypeError,
            "draw_sprites() takes 2 positional arguments but %zd were given (the others are keywords)",
            nargs);
        ok = false;
    }
    for (Py_ssize_t i = 0; ok && i < nargs; ++i) bound[i] = args[i];
    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; ok && k < nkw; ++k) {
        PyObject *key = PyTuple_GET_ITEM(kwnames, k);
        int found = -1;
        for (int j = 0; j < 7 && found < 0; ++j)
            if (PyUnicode_CompareWithASCIIString(key, names[j]) == 0) found = j;
        if (found < 0) {
            raise_format(PyExc_TypeError, "draw_sprites() got an unexpected keyword argument '%U'", key);
            ok = false;
        } else if (bound[found]) {
            raise_format(PyExc_TypeError, "draw_sprites() got multiple values for argument '%s'",
                         names[found]);
            ok = false;
        } else {
            bound[found] = args[nargs + k];
        }
    }
    for (int j = 0; ok && j < 2; ++j)
        if (!bound[j]) {
            raise_format(PyExc_TypeError, "draw_sprites() missing required argument '%s' (pos %d)", names[j],
                         j + 1);
            ok = false;
        }
    PyObject *r = nullptr;
    if (ok) r = draw_sprites({bound[0], bound[1], bound[2], bound[3], bound[4], bound[5], bound[6]});
    if (!r) [[unlikely]]
        add_traceback(cstr<sprites_qual>(), member_site<sprites_qual>);
    return r;
}

inline PyObject *sprites_annotations(const char *) noexcept {
    return Py_BuildValue("{ssssssssssssssss}", "texture", "Texture", "positions", cstr<points_note>(),
                         "source", "Sequence[float] | Buffer | Sequence[Sequence[float]] | None", "origin",
                         "Vector2 | Sequence[float] | Buffer | Sequence[Vector2 | Sequence[float]] | None",
                         "rotation", "float | Buffer | Sequence[float] | None", "scale",
                         "float | Buffer | Sequence[float] | None", "tint",
                         "Sequence[int] | Buffer | Sequence[Sequence[int]] | None", "return", "None");
}

inline constexpr FunctionDef sprites_def(std::source_location where = std::source_location::current()) {
    return {
        "draw_sprites",
        sprites_entry,
        FunctionDef::module_function,
        "None",
        where,
        &member_site<sprites_qual>,
        "(texture, positions, *, source=None, origin=None, rotation=None, scale=None, tint=None)",
        sprites_annotations,
        "Draws N sprites of one texture in one call, each as draw_texture_pro would draw it.\n\n"
        "Sprite i is draw_texture_pro(texture, source, (x, y, source width * scale, source height * scale),\n"
        "origin, rotation, tint). positions: an array of shape (N, 2) of float32 or float64, or a sequence\n"
        "of points. Each keyword is one value for all sprites or N values: source a rectangle (default: the\n"
        "whole texture), origin a point (default: the centre of the scaled sprite), rotation in degrees\n"
        "(default 0), scale (default 1), tint a colour (default white). ValueError for a wrong shape or\n"
        "length or a texture that holds none, TypeError for a wrong kind of value; nothing is drawn then."};
}

inline constexpr FunctionDef functions[] = {
    Draw::function<"draw_circles", draw_circles, Array<"centers", points_note>, Array<"radius", numbers_note>,
                   Array<"color", colours_note>>()
        .returning("None")
        .doc(
            "Draws N filled circles in one call, each as draw_circle_v would draw it.\n\n"
            "centers: an array of shape (N, 2) of float32 or float64, or a sequence of points; radius: one\n"
            "number or N; color: one colour or N (an array of shape (N, 4) of uint8, or a sequence of\n"
            "colours). ValueError for a wrong shape or length, TypeError for a wrong kind of value; nothing\n"
            "is drawn then."),
    Draw::function<"draw_rectangles", draw_rectangles, Array<"recs", "Buffer | Sequence[Sequence[float]]">,
                   Array<"color", colours_note>>()
        .returning("None")
        .doc("Draws N filled rectangles in one call, each as draw_rectangle_v would draw it.\n\n"
             "recs: an array of shape (N, 4) of float32 or float64 (x, y, width, height), or a sequence of\n"
             "rectangles; color: one colour or N. ValueError for a wrong shape or length, TypeError for a\n"
             "wrong kind of value; nothing is drawn then."),
    Draw::function<"draw_pixels", draw_pixels, Array<"points", points_note>, Array<"color", colours_note>>()
        .returning("None")
        .doc("Draws N pixels in one call, each as draw_pixel_v would draw it.\n\n"
             "points: an array of shape (N, 2) of float32 or float64, or a sequence of points; color: one\n"
             "colour or N. ValueError for a wrong shape or length, TypeError for a wrong kind of value."),
    Draw::function<"draw_lines", draw_lines,
                   Array<"segments", "Buffer | Sequence[Sequence[Vector2 | Sequence[float]]]">,
                   Array<"color", colours_note>>()
        .returning("None")
        .doc("Draws N line segments in one call, each as draw_line_v would draw it.\n\n"
             "segments: an array of shape (N, 2, 2) or (N, 4) of float32 or float64 (start, end), or a\n"
             "sequence of pairs of points; color: one colour or N. ValueError for a wrong shape or length,\n"
             "TypeError for a wrong kind of value."),
    Draw::function<"draw_triangles", draw_triangles,
                   Array<"triangles", "Buffer | Sequence[Sequence[Vector2 | Sequence[float]]]">,
                   Array<"color", colours_note>>()
        .returning("None")
        .doc("Draws N filled triangles in one call, each as draw_triangle would draw it.\n\n"
             "triangles: an array of shape (N, 3, 2) or (N, 6) of float32 or float64, or a sequence of\n"
             "triples of points (filled when its corners run counter-clockwise on the screen); color: one\n"
             "colour or N. ValueError for a wrong shape or length, TypeError for a wrong kind of value."),
    sprites_def(),
};

} // namespace tarnel::batch
