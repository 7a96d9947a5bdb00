// Which raylib window, and so which OpenGL context, is open now: for objects that live in one.
#pragma once

#include "core.hpp"

#include <cstdint>
#include <ctime>
#include <raylib.h>

namespace tarnel::window {

/// The window an object was made in, and the thread it was made on (whose context it lives in).
struct Stamp {
    std::int64_t born = 0; ///< when the window's clock started, in CLOCK_MONOTONIC ns; 0: no window
    unsigned long thread = 0;
};

inline std::int64_t monotonic_ns() noexcept {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

/// When the open window's clock started, or 0 when none is open. GL names, the window handle and
/// raylib's own buffers all come back equal in the next window, but raylib restarts its clock
/// (GetTime, seconds on the monotonic clock) each time it opens one, and a window takes tens of
/// milliseconds to open: two windows' starts lie far further apart than the error of this
/// reading, which retries while the two clock reads around GetTime lie more than 20 us apart.
inline std::int64_t born_now() noexcept {
    if (!IsWindowReady()) return 0;
    for (int attempt = 0;; ++attempt) {
        std::int64_t before = monotonic_ns();
        double since = GetTime();
        std::int64_t after = monotonic_ns();
        if (after - before <= 20'000 || attempt == 8)
            return before + (after - before) / 2 - static_cast<std::int64_t>(since * 1e9);
    }
}

/// The window open now and the calling thread.
inline Stamp now() noexcept { return {born_now(), PyThread_get_thread_ident()}; }

/// Whether `a` and `b` were taken under the same open window.
inline bool same_window(const Stamp &a, const Stamp &b) noexcept {
    constexpr std::int64_t tolerance = 1'000'000; // 1 ms; opening a window takes far longer
    if (a.born == 0 || b.born == 0) return false;
    std::int64_t d = a.born - b.born;
    return d < tolerance && d > -tolerance;
}

} // namespace tarnel::window
