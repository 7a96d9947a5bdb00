// Pieces shared by the classes that wrap a raylib resource: the optional-argument record of
// their native constructors and the release step of their deallocation.
#pragma once

#include "core.hpp"

namespace tarnel {

/// A native entry's optional arguments: how many were supplied, then the values in order.
/// A null pointer or a count of 0 or less means every default.
template <class... T> struct Optional;
template <class T> struct Optional<T> {
    int count;
    T value;
    static T get(const Optional *o, T fallback) noexcept { return o && o->count > 0 ? o->value : fallback; }
};

/// Runs `release(self)` while `self` is being deallocated: the exception being handled is kept
/// aside, the object is alive again for the duration (Python code such as a subclass's `valid`
/// may run), and an exception the release raises goes to the unraisable-exception hook under
/// `<Qual>.__dealloc__`.
template <fixed_string Qual, class F> void release_in_dealloc(PyObject *self, F release) noexcept {
    PyObject *saved = PyErr_GetRaisedException();
    Py_SET_REFCNT(self, Py_REFCNT(self) + 1);
    release(self);
    if (PyErr_Occurred()) {
        owned where(PyUnicode_FromString(cstr<Qual + ".__dealloc__">()));
        PyErr_WriteUnraisable(where.get());
    }
    Py_SET_REFCNT(self, Py_REFCNT(self) - 1);
    PyErr_SetRaisedException(saved);
}

} // namespace tarnel
