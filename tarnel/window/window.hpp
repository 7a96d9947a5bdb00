// What the window, drawing and audio-device modules share: the guard that keeps drawing calls away
// from raylib while no window is open, and the capture of raylib's reason when a device fails to open.
#pragma once

#include "_frame/frame.hpp"
#include "_frame/window.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <raylib.h>

namespace tarnel::window {

// raylib draws through its render batch, which exists only while the window is open: before
// InitWindow the batch pointer is null, after CloseWindow it points at freed arrays, and the GL
// calls behind it need the window's context, which is current only on the thread that opened the
// window (elsewhere they draw nothing, or crash). Every call that draws, flushes the batch or
// otherwise needs the context asks first; with the window open on this thread, it then runs the
// releases that wait for the window's thread.

[[gnu::cold, gnu::noinline]] inline PyObject *no_window(const char *what) noexcept {
    return raise_format(PyExc_RuntimeError,
                        "no window is open: %s can be called only while raylib's window (InitWindow) is open",
                        what);
}

/// True when a window is open and this is its thread; otherwise RuntimeError naming `What`.
template <fixed_string What> inline bool window_open() noexcept {
    if (IsWindowReady() && on_window_thread()) [[likely]] {
        release_pending_if_any();
        return true;
    }
    if (!IsWindowReady())
        no_window(cstr<What>());
    else
        not_window_thread(cstr<What>());
    return false;
}

/// A str without NUL characters, as UTF-8 owned by the str (alive for the call).
template <fixed_string Name> struct Text {
    static constexpr auto name = Name;
    using type = const char *;
    static const char *annotation() noexcept { return "str"; }
    static bool convert(PyObject *o, type &v) noexcept {
        if (!PyUnicode_Check(o)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), &PyUnicode_Type, o);
        Py_ssize_t size;
        v = PyUnicode_AsUTF8AndSize(o, &size);
        if (!v) return false;
        if (std::strlen(v) != static_cast<std::size_t>(size)) [[unlikely]] {
            raise_format(PyExc_ValueError, "%s must not contain a NUL character", cstr<Name>());
            return false;
        }
        return true;
    }
};

// raylib reports why a window or the audio device could not be opened only in its log. While one
// of those calls runs, its log goes through `capture` instead: each line is printed as raylib
// prints it (and a fatal one still ends the process, as raylib would), and the warnings and errors
// are kept so that the failure can name them. raylib has no call that reads back a log callback,
// so the default printer is put back afterwards.

struct LogCapture {
    static inline char reason[512];
    static inline std::size_t length = 0;

    static void capture(int level, const char *text, va_list args) {
        va_list copy;
        va_copy(copy, args);
        static constexpr const char *prefixes[] = {
            "", "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
        std::fputs(level > 0 && level <= LOG_FATAL ? prefixes[level] : "", stdout);
        std::vprintf(text, args);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (level >= LOG_WARNING && length + 3 < sizeof reason) {
            if (length > 0) {
                std::memcpy(reason + length, "; ", 2);
                length += 2;
            }
            int n = std::vsnprintf(reason + length, sizeof reason - length, text, copy);
            if (n > 0) length = std::min(sizeof reason - 1, length + static_cast<std::size_t>(n));
        }
        va_end(copy);
        if (level == LOG_FATAL) std::exit(EXIT_FAILURE);
    }

    LogCapture() noexcept {
        length = 0;
        reason[0] = '\0';
        SetTraceLogCallback(capture);
    }
    ~LogCapture() { SetTraceLogCallback(nullptr); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// RuntimeError "`what`", followed by raylib's reason when it logged one.
    [[gnu::cold, gnu::noinline]] static PyObject *fail(const char *what) noexcept {
        if (length == 0) return raise(PyExc_RuntimeError, what);
        return raise_format(PyExc_RuntimeError, "%s: %s", what, reason);
    }
};

} // namespace tarnel::window
