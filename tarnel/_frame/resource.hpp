// Pieces shared by the classes that wrap a raylib resource: the optional-argument record of
// their native constructors, the release step of their deallocation, and members that hand the
// instance's raylib record (its field `raw`) to raylib.
#pragma once

#include "convert.hpp"
#include "function.hpp"

namespace tarnel {

/// A native entry's optional arguments: how many were supplied, then the values in order.
/// A null pointer or a count of 0 or less means every default.
template <class... T> struct Optional;
template <class T> struct Optional<T> {
    int count;
    T value;
    static T get(const Optional *o, T fallback) noexcept { return o && o->count > 0 ? o->value : fallback; }
};

namespace detail {

/// The objects that a release at deallocation brought back to life (by address), so that the
/// release runs once per object, as a finaliser does.
inline PyObject *resurrected = nullptr;

/// Whether an earlier deallocation of `self` brought it back; forgets it.
[[gnu::cold, gnu::noinline]] inline bool forget_resurrected(PyObject *self) noexcept {
    PyObject *saved = PyErr_GetRaisedException();
    owned key(PyLong_FromVoidPtr(self));
    bool found = key && PySet_Discard(resurrected, key.get()) == 1;
    PyErr_SetRaisedException(saved);
    return found;
}

/// Lets `self` live on after its release left a reference to it behind.
[[gnu::cold, gnu::noinline]] inline void resurrect(PyObject *self) noexcept {
    if (PyType_IS_GC(Py_TYPE(self))) PyObject_GC_Track(self);
    // A Python subclass's deallocator drops the instance's reference to its class once the base
    // deallocator returns; the living instance still needs it.
    if (PyType_HasFeature(Py_TYPE(self), Py_TPFLAGS_HEAPTYPE)) Py_INCREF(Py_TYPE(self));
    if (!resurrected) resurrected = PySet_New(nullptr);
    owned key(PyLong_FromVoidPtr(self));
    if (!resurrected || !key || PySet_Add(resurrected, key.get()) < 0) PyErr_Clear();
}

/// The deallocations put off by `dealloc_bounded` on this thread, and how deep it is in them.
struct Deferred {
    PyObject *object;
    destructor body;
    PyTypeObject *held_type; ///< a heap type kept alive until the object is freed, or null
};
inline thread_local int dealloc_depth = 0;
inline thread_local Deferred *deferred = nullptr;
inline thread_local Py_ssize_t deferred_count = 0, deferred_capacity = 0;

[[gnu::cold, gnu::noinline]] inline bool defer_dealloc(PyObject *self, destructor body) noexcept {
    if (deferred_count == deferred_capacity) {
        Py_ssize_t grown = deferred_capacity ? 2 * deferred_capacity : 64;
        auto *items = static_cast<Deferred *>(PyMem_RawRealloc(deferred, grown * sizeof(Deferred)));
        if (!items) return false; // then it is freed at once, one level deeper
        deferred = items;
        deferred_capacity = grown;
    }
    // A Python subclass's deallocator drops its reference to the class once this returns.
    PyTypeObject *type = Py_TYPE(self);
    bool heap = PyType_HasFeature(type, Py_TPFLAGS_HEAPTYPE);
    if (heap) Py_INCREF(type);
    deferred[deferred_count++] = {self, body, heap ? type : nullptr};
    return true;
}

} // namespace detail

/// Deallocation by `Body` at a bounded native depth. Freeing an object that holds the last
/// reference to another of its kind frees that one from inside its own deallocator, so a long
/// chain (an alias of an alias of ...) recurses once per link. CPython 3.12's trashcan puts off
/// deallocations nested more than 50 deep; 3.13's only near its C recursion limit, thousands of
/// levels down, by which point a small thread stack has long overflowed. So the depth is kept
/// here: past 50 levels the object is set aside (untracked, as the trashcan does) and the
/// outermost deallocation on this thread frees it once its own work is done.
template <destructor Body> void dealloc_bounded(PyObject *self) noexcept {
    constexpr int max_depth = 50;
    if (detail::dealloc_depth >= max_depth) [[unlikely]] {
        if (PyType_IS_GC(Py_TYPE(self))) PyObject_GC_UnTrack(self);
        if (detail::defer_dealloc(self, Body)) return;
    }
    ++detail::dealloc_depth;
    Body(self);
    if (detail::dealloc_depth == 1 && detail::deferred) [[unlikely]] {
        while (detail::deferred_count > 0) {
            detail::Deferred d = detail::deferred[--detail::deferred_count];
            d.body(d.object);
            Py_XDECREF(d.held_type);
        }
        PyMem_RawFree(std::exchange(detail::deferred, nullptr));
        detail::deferred_capacity = 0;
    }
    --detail::dealloc_depth;
}

/// Runs `release(self)` while `self` is being deallocated: the exception being handled is kept
/// aside, the object is alive again for the duration (Python code such as a subclass's `valid`
/// may run), and an exception the release raises goes to the unraisable-exception hook under
/// `<Qual>.__dealloc__`. Returns false when the release left a reference to the object behind
/// (Python code kept `self`, or the hook kept an exception that holds it): freeing it would leave
/// that reference dangling, so the object lives on and the caller returns without freeing it.
/// When such an object comes back to deallocation, its release is not run again.
template <fixed_string Qual, class F>
[[nodiscard]] bool release_in_dealloc(PyObject *self, F release) noexcept {
    if (detail::resurrected && PySet_GET_SIZE(detail::resurrected) != 0 && detail::forget_resurrected(self))
        [[unlikely]]
        return true;
    PyObject *saved = PyErr_GetRaisedException();
    Py_SET_REFCNT(self, Py_REFCNT(self) + 1);
    release(self);
    if (PyErr_Occurred()) {
        owned where(PyUnicode_FromString(cstr<Qual + ".__dealloc__">()));
        PyErr_WriteUnraisable(where.get());
    }
    Py_SET_REFCNT(self, Py_REFCNT(self) - 1);
    bool alive = Py_REFCNT(self) > 0;
    if (alive) [[unlikely]]
        detail::resurrect(self);
    PyErr_SetRaisedException(saved);
    return !alive;
}

/// A method body that hands the instance's record to the raylib call `Call` (PlaySound, ...).
template <auto Call, class O> void call_with_record(O *s) noexcept { Call(s->raw); }
/// A property body that asks raylib's `Query` (IsSoundPlaying, ...) about the instance's record.
template <auto Query, class O> bool query_record(O *s) noexcept { return Query(s->raw); }

[[gnu::cold, gnu::noinline]] inline int cannot_delete(const char *name) noexcept {
    PyErr_Format(PyExc_NotImplementedError, "%s cannot be deleted", name);
    return -1;
}

/// A read-write float property of class `C` that answers from the 32-bit cache field `Field`
/// and, on a write, stores the rounded value there and hands it to the raylib setter `Set`.
template <class C, fixed_string Name, auto Field, auto Set> struct cached_float {
    using object = typename C::object;
    static double get(object *s) noexcept { return s->*Field; }
    static int set(object *s, PyObject *value) noexcept {
        if (!value) [[unlikely]]
            return cannot_delete(cstr<Name>());
        double d;
        if (!as_double(value, d)) [[unlikely]]
            return -1;
        float f = static_cast<float>(d);
        s->*Field = f;
        Set(s->raw, f);
        return 0;
    }
    static constexpr PropertyDef property(std::source_location where = std::source_location::current()) {
        return C::template property<Name, get, set>(where);
    }
};

} // namespace tarnel
