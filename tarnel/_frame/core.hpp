// Basic pieces of the module frame: compile-time strings, owned references, errors and traceback entries.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <source_location>
#include <utility>

namespace tarnel {

/// A string usable as a template argument, so that names are joined at compile time.
template <std::size_t N> struct fixed_string {
    char s[N]{};
    constexpr fixed_string() = default;
    constexpr fixed_string(const char (&a)[N]) { std::copy_n(a, N, s); }
    static constexpr std::size_t size = N - 1;
    constexpr const char *c_str() const { return s; }
    constexpr char operator[](std::size_t i) const { return s[i]; }
};

template <std::size_t A, std::size_t B>
constexpr fixed_string<A + B - 1> operator+(const fixed_string<A> &a, const fixed_string<B> &b) {
    fixed_string<A + B - 1> r;
    std::copy_n(a.s, A - 1, r.s);
    std::copy_n(b.s, B, r.s + A - 1);
    return r;
}
template <std::size_t A, std::size_t B>
constexpr fixed_string<A + B - 1> operator+(const fixed_string<A> &a, const char (&b)[B]) {
    return a + fixed_string<B>(b);
}

/// Static storage for a compile-time string, so its characters can be handed to CPython.
template <fixed_string S> inline constexpr auto static_string = S;
template <fixed_string S> constexpr const char *cstr() { return static_string<S>.s; }

/// An owned (strong) reference, released on scope exit; `release()` hands it over.
class owned {
  public:
    owned() = default;
    explicit owned(PyObject *p) noexcept : p_(p) {}
    owned(const owned &) = delete;
    owned &operator=(const owned &) = delete;
    owned(owned &&o) noexcept : p_(o.release()) {}
    owned &operator=(owned &&o) noexcept {
        Py_XSETREF(p_, o.release());
        return *this;
    }
    ~owned() { Py_XDECREF(p_); }
    static owned borrow(PyObject *p) noexcept { return owned(Py_XNewRef(p)); }
    PyObject *get() const noexcept { return p_; }
    PyObject *release() noexcept { return std::exchange(p_, nullptr); }
    explicit operator bool() const noexcept { return p_ != nullptr; }

  private:
    PyObject *p_ = nullptr;
};

#if PY_VERSION_HEX >= 0x030D0000
// 3.13 moved this to its internal headers; the function itself is still exported, unchanged.
extern "C" PyAPI_FUNC(void) _PyTraceback_Add(const char *, const char *, int);
#endif

/// `getattr(o, name)` that reports a missing attribute as 0 instead of raising AttributeError:
/// 1 with `*result` a new reference, 0 with `*result` null, or -1 with an exception set.
inline int lookup_attr(PyObject *o, PyObject *name, PyObject **result) noexcept {
#if PY_VERSION_HEX >= 0x030D0000
    return PyObject_GetOptionalAttr(o, name, result);
#else
    return _PyObject_LookupAttr(o, name, result);
#endif
}

/// The path of a source file from the package's own folder on ("tarnel/sound/sound.cpp"), as the
/// compiler was given it when the package folder cannot be found in it.
[[gnu::cold]] inline const char *package_path(const char *file) noexcept {
    const char *from = file;
    for (const char *p = file; (p = std::strstr(p, "tarnel/")); ++p)
        if (p == file || p[-1] == '/') from = p;
    return from;
}

/// Adds one traceback entry under a member's qualified name to the pending exception, pointing at
/// the line of C++ source where the member is declared or reports the failure.
[[gnu::cold, gnu::noinline]] inline void add_traceback(const char *qualname,
                                                       std::source_location where) noexcept {
    _PyTraceback_Add(qualname, package_path(where.file_name()), static_cast<int>(where.line()));
}
template <fixed_string Qual>
[[gnu::cold, gnu::noinline]] void
add_traceback(std::source_location where = std::source_location::current()) noexcept {
    add_traceback(cstr<Qual>(), where);
}

/// The interned str of a compile-time name, made on first use and kept for the process; null with
/// an exception when it cannot be made (the next use tries again).
template <fixed_string S> PyObject *interned() noexcept {
    static PyObject *s = nullptr;
    if (!s) [[unlikely]]
        s = PyUnicode_InternFromString(cstr<S>());
    return s;
}

/// Raising helpers kept out of the hot paths; each returns null for `return raise(...)`.
[[gnu::cold, gnu::noinline]] inline PyObject *raise(PyObject *type, const char *msg) noexcept {
    PyErr_SetString(type, msg);
    return nullptr;
}
template <class... A>
[[gnu::cold, gnu::noinline]] PyObject *raise_format(PyObject *type, const char *fmt, A... args) noexcept {
    PyErr_Format(type, fmt, args...);
    return nullptr;
}

/// `type(o).__name__` as a new str, for messages.
inline PyObject *type_name(PyObject *o) noexcept { return PyType_GetName(Py_TYPE(o)); }

} // namespace tarnel
