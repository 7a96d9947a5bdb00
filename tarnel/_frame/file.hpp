// Files: the file-name parameter every loader and saver takes (str, bytes or os.PathLike), and
// whole-file reads and writes done with the interpreter lock released, so that a slow file system,
// or a FIFO whose other end is another thread of the program, holds up only the calling thread.
// The loaders hand raylib the bytes read here (its Load*FromMemory), never the path.
#pragma once

#include "core.hpp"
#include "function.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnel::file {

/// A file name as the caller gave it: its bytes for the system, `os.fspath()` of what was given
/// (a str stays a str), which error messages show, and the object itself, which an OSError
/// carries as its `filename`, as Python's own `open()` does.
struct FilePath {
    owned encoded; ///< bytes, without NUL characters
    owned given;   ///< str or bytes
    owned passed;  ///< what the caller passed (a str, bytes or os.PathLike object)

    const char *c_str() const noexcept { return PyBytes_AS_STRING(encoded.get()); }
    /// The extension, from the last '.' of the last path component on (".png"), or "" when there is none.
    const char *extension() const noexcept {
        const char *name = c_str();
        const char *slash = std::strrchr(name, '/');
        const char *dot = std::strrchr(slash ? slash + 1 : name, '.');
        return dot ? dot : "";
    }
};

[[gnu::cold, gnu::noinline]] inline bool not_a_path(const char *name, PyObject *o) noexcept {
    raise_format(PyExc_TypeError, "%s must be a str, bytes or os.PathLike object, not %.50s", name,
                 Py_TYPE(o)->tp_name);
    return false;
}

/// `o` as a file name; TypeError naming the parameter `name` for anything but a str, bytes or
/// os.PathLike, ValueError for a NUL character.
inline bool to_path(const char *name, PyObject *o, FilePath &p) noexcept {
    if (!PyUnicode_Check(o) && !PyBytes_Check(o) && !PyObject_HasAttrString(o, "__fspath__"))
        return not_a_path(name, o);
    owned given(PyOS_FSPath(o));
    if (!given) return false;
    PyObject *encoded = nullptr;
    if (PyBytes_Check(given.get())) {
        encoded = Py_NewRef(given.get());
    } else {
        encoded = PyUnicode_EncodeFSDefault(given.get());
        if (!encoded) return false;
    }
    owned bytes(encoded);
    if (std::strlen(PyBytes_AS_STRING(encoded)) != static_cast<std::size_t>(PyBytes_GET_SIZE(encoded))) {
        raise_format(PyExc_ValueError, "%s must not contain a NUL character", name);
        return false;
    }
    p.encoded = std::move(bytes);
    p.given = std::move(given);
    p.passed = owned::borrow(o);
    return true;
}

/// A file name parameter: str, bytes or os.PathLike.
template <fixed_string Name> struct Path {
    static constexpr auto name = Name;
    using type = FilePath;
    static const char *annotation() noexcept { return "str | bytes | os.PathLike[str] | os.PathLike[bytes]"; }
    static bool convert(PyObject *o, type &p) noexcept { return to_path(cstr<Name>(), o, p); }
};

/// The OSError (or the subclass its errno names) for `path`, with `filename` the object passed.
[[gnu::cold, gnu::noinline]] inline bool os_error(const FilePath &path, int error) noexcept {
    errno = error ? error : EIO;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.passed ? path.passed.get() : path.given.get());
    return false;
}

/// ValueError "<what>: '<path>'", the loaders' refusal of a file they cannot take.
[[gnu::cold, gnu::noinline]] inline bool refuse_file(const FilePath &path, const char *what) noexcept {
    PyErr_Format(PyExc_ValueError, "%s: %R", what, path.given.get());
    return false;
}

/// Bytes read from a file, in the process's raw memory (which needs no interpreter lock).
class Bytes {
  public:
    Bytes() = default;
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;
    ~Bytes() { PyMem_RawFree(data_); }
    unsigned char *data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    /// The size as raylib's Load*FromMemory take it (the reads are bounded to fit).
    int int_size() const noexcept { return static_cast<int>(size_); }

    /// Hands the bytes over to the caller, who frees them with PyMem_RawFree; leaves this empty.
    unsigned char *release() noexcept {
        size_ = 0;
        return std::exchange(data_, nullptr);
    }

    /// Takes over `data` (from PyMem_RawMalloc), freeing what it held.
    void reset(unsigned char *data, std::size_t size) noexcept {
        PyMem_RawFree(data_);
        data_ = data;
        size_ = size;
    }

  private:
    unsigned char *data_ = nullptr;
    std::size_t size_ = 0;
};

/// One system call with the interpreter lock released. It is retried when a signal interrupted
/// it and the signal's Python handler raised nothing; false, with the handler's exception or
/// errno left, otherwise.
template <class F> bool unlocked(F call, ssize_t &result) noexcept {
    for (;;) {
        int error;
        Py_BEGIN_ALLOW_THREADS;
        result = call();
        error = errno;
        Py_END_ALLOW_THREADS;
        if (result >= 0) return true;
        if (error != EINTR) {
            errno = error;
            return false;
        }
        if (PyErr_CheckSignals() < 0) return false;
    }
}

/// The whole file at `path`, read with the interpreter lock released. OSError naming the file when
/// it cannot be opened or read; ValueError "<what> ..." when it is a directory or holds more than
/// `limit` bytes (at most INT_MAX, what raylib's loaders take).
inline bool read_file(const FilePath &path, Bytes &out, const char *what,
                      std::size_t limit = INT_MAX) noexcept {
    const char *name = path.c_str();
    ssize_t fd;
    if (!unlocked([&] { return static_cast<ssize_t>(open(name, O_RDONLY | O_CLOEXEC)); }, fd))
        return PyErr_Occurred() ? false : os_error(path, errno);
    struct stat st{};
    bool ok = fstat(static_cast<int>(fd), &st) == 0 || os_error(path, errno);
    if (ok && S_ISDIR(st.st_mode)) {
        close(static_cast<int>(fd));
        PyErr_Format(PyExc_ValueError, "%s: %R is a directory", what, path.given.get());
        return false;
    }
    // A regular file's size is known beforehand; a pipe's or a device's is found by reading on.
    std::size_t capacity =
        S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    if (capacity > limit + 1) capacity = limit + 1;
    unsigned char *data = ok ? static_cast<unsigned char *>(PyMem_RawMalloc(capacity)) : nullptr;
    if (ok && !data) ok = PyErr_NoMemory() != nullptr;
    std::size_t size = 0;
    while (ok) {
        if (size == capacity) {
            if (capacity > limit) {
                PyErr_Format(PyExc_ValueError, "%s: %R holds more than %zu bytes", what, path.given.get(),
                             limit);
                ok = false;
                break;
            }
            std::size_t grown = capacity > limit / 2 ? limit + 1 : 2 * capacity;
            auto *more = static_cast<unsigned char *>(PyMem_RawRealloc(data, grown));
            if (!more) {
                PyErr_NoMemory();
                ok = false;
                break;
            }
            data = more;
            capacity = grown;
        }
        ssize_t n;
        if (!unlocked([&] { return read(static_cast<int>(fd), data + size, capacity - size); }, n)) {
            if (!PyErr_Occurred()) os_error(path, errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    close(static_cast<int>(fd));
    if (ok && size > limit) {
        PyErr_Format(PyExc_ValueError, "%s: %R holds more than %zu bytes", what, path.given.get(), limit);
        ok = false;
    }
    if (!ok) {
        PyMem_RawFree(data);
        return false;
    }
    out.reset(data, size);
    return true;
}

/// Writes `size` bytes to the file at `path` (made, or emptied first), with the interpreter lock
/// released; OSError naming the file when it cannot be written.
inline bool write_file(const FilePath &path, const void *data, std::size_t size) noexcept {
    const char *name = path.c_str();
    ssize_t fd;
    if (!unlocked(
            [&] { return static_cast<ssize_t>(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)); },
            fd))
        return PyErr_Occurred() ? false : os_error(path, errno);
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        ssize_t n;
        if (!unlocked([&] { return write(static_cast<int>(fd), bytes + done, size - done); }, n)) {
            if (!PyErr_Occurred()) os_error(path, errno);
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    int closed;
    Py_BEGIN_ALLOW_THREADS;
    closed = close(static_cast<int>(fd));
    Py_END_ALLOW_THREADS;
    if (ok && closed != 0 && errno != EINTR) return os_error(path, errno);
    return ok;
}

} // namespace tarnel::file
