// The package's two argument conversions: Python object to double and to a signed 32-bit int.
#pragma once

#include "core.hpp"

#include <climits>

namespace tarnel {

/// A small int read straight from its digits; false when the int is not compact.
inline bool compact_value(PyObject *o, Py_ssize_t &out) noexcept {
    auto *l = reinterpret_cast<PyLongObject *>(o);
    if (!PyUnstable_Long_IsCompact(l)) return false;
    out = PyUnstable_Long_CompactValue(l);
    return true;
}

[[gnu::noinline]] inline bool as_double_slow(PyObject *o, double &out) noexcept {
    PyNumberMethods *nb = Py_TYPE(o)->tp_as_number;
    // An int, bool or int subclass that keeps int's own __float__ is read by value (OverflowError
    // beyond the double range); a subclass that overrides __float__ is asked, as float() would.
    if (PyLong_Check(o) && nb->nb_float == PyLong_Type.tp_as_number->nb_float) {
        out = PyLong_AsDouble(o);
        return !(out == -1.0 && PyErr_Occurred());
    }
    // Unlike PyFloat_AsDouble, a float subclass goes through its own __float__.
    if (nb && nb->nb_float) {
        owned r(nb->nb_float(o));
        if (!r) return false;
        if (!PyFloat_CheckExact(r.get())) {
            if (!PyFloat_Check(r.get())) {
                raise_format(PyExc_TypeError, "%.50s.__float__ returned non-float (type %.50s)",
                             Py_TYPE(o)->tp_name, Py_TYPE(r.get())->tp_name);
                return false;
            }
            if (PyErr_WarnFormat(PyExc_DeprecationWarning, 1,
                                 "%.50s.__float__ returned non-float (type %.50s).  The ability to "
                                 "return an instance of a strict subclass of float is deprecated, and "
                                 "may be removed in a future version of Python.",
                                 Py_TYPE(o)->tp_name, Py_TYPE(r.get())->tp_name) < 0)
                return false;
        }
        out = PyFloat_AS_DOUBLE(r.get());
        return true;
    }
    if (nb && nb->nb_index) {
        owned i(PyNumber_Index(o));
        if (!i) return false;
        out = PyLong_AsDouble(i.get());
        return !(out == -1.0 && PyErr_Occurred());
    }
    raise_format(PyExc_TypeError, "must be real number, not %.50s", Py_TYPE(o)->tp_name);
    return false;
}

/// Float conversion: an exact float by its value, a small int directly, anything else through
/// __float__ (else __index__). False with an exception set on failure.
inline bool as_double(PyObject *o, double &out) noexcept {
    if (PyFloat_CheckExact(o)) [[likely]] {
        out = PyFloat_AS_DOUBLE(o);
        return true;
    }
    Py_ssize_t v;
    if (PyLong_CheckExact(o) && compact_value(o, v)) {
        out = static_cast<double>(v);
        return true;
    }
    return as_double_slow(o, out);
}

[[gnu::cold, gnu::noinline]] inline bool int_overflow() noexcept {
    PyErr_SetString(PyExc_OverflowError, "value too large to convert to int");
    return false;
}

inline bool long_to_int(PyObject *o, int &out) noexcept {
    int overflow;
    long v = PyLong_AsLongAndOverflow(o, &overflow);
    if (v == -1 && PyErr_Occurred()) return false;
    if (overflow || v < INT_MIN || v > INT_MAX) return int_overflow();
    out = static_cast<int>(v);
    return true;
}

[[gnu::noinline]] inline bool as_int_slow(PyObject *o, int &out) noexcept {
    if (PyLong_Check(o)) return long_to_int(o, out);
    // Only __int__ counts here (a float truncates toward zero); an object with nothing but
    // __index__ is refused, as is every str.
    PyNumberMethods *nb = Py_TYPE(o)->tp_as_number;
    if (!nb || !nb->nb_int) {
        raise_format(PyExc_TypeError, "an integer is required, not %.50s", Py_TYPE(o)->tp_name);
        return false;
    }
    owned r(nb->nb_int(o));
    if (!r) return false;
    if (!PyLong_CheckExact(r.get())) {
        if (!PyLong_Check(r.get())) {
            raise_format(PyExc_TypeError, "__int__ returned non-int (type %.50s)", Py_TYPE(r.get())->tp_name);
            return false;
        }
        if (PyErr_WarnFormat(PyExc_DeprecationWarning, 1,
                             "__int__ returned non-int (type %.50s).  The ability to return an instance "
                             "of a strict subclass of int is deprecated, and may be removed in a future "
                             "version of Python.",
                             Py_TYPE(r.get())->tp_name) < 0)
            return false;
    }
    return long_to_int(r.get(), out);
}

/// Integer conversion to a C int: an int (or subclass, so bool) by value, anything else through
/// __int__; OverflowError outside the C int range.
inline bool as_int(PyObject *o, int &out) noexcept {
    Py_ssize_t v;
    if (PyLong_CheckExact(o) && compact_value(o, v)) [[likely]] {
        if (v < INT_MIN || v > INT_MAX) return int_overflow();
        out = static_cast<int>(v);
        return true;
    }
    return as_int_slow(o, out);
}

} // namespace tarnel
