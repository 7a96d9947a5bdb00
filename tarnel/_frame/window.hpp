// Which raylib window, and so which OpenGL context, is open now: for objects that live in one. And
// the releases that wait for the window's thread, because only there can OpenGL objects be deleted.
#pragma once

#include "core.hpp"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <dlfcn.h>
#include <raylib.h>
#include <rlgl.h>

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

// ---------------------------------------------------------------------------------------------
// The window's thread. OpenGL calls work only on the thread whose current context is the window's:
// on any other, raylib's drawing goes nowhere (or crashes, once a GL call needs a context). glfw
// keeps the current context per thread, and raylib's libglfw (or libraylib itself, when glfw is
// built in) answers glfwGetCurrentContext; it is found through libraylib's own handle, whose
// lookups also search the libraries it loaded. raylib makes one window, and glfw no context but
// a window's, so a thread with a current context at all is the window's (closing the window ends
// glfw, and with it every thread's current context).
// ---------------------------------------------------------------------------------------------

using current_context_fn = void *(*)();

[[gnu::cold, gnu::noinline]] inline current_context_fn find_current_context() noexcept {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&InitWindow), &info) || !info.dli_fname) return nullptr;
    // RTLD_NOLOAD only finds the library already loaded; the handle is kept for the process.
    void *raylib = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!raylib) return nullptr;
    return reinterpret_cast<current_context_fn>(dlsym(raylib, "glfwGetCurrentContext"));
}

/// Whether the open window's context is current on the calling thread (true when that cannot be
/// told: a raylib whose glfw is nowhere to be found).
inline bool on_window_thread() noexcept {
    static current_context_fn current = find_current_context();
    return !current || current() != nullptr;
}

/// RuntimeError naming `what` and the thread rule; null.
[[gnu::cold, gnu::noinline]] inline PyObject *not_window_thread(const char *what) noexcept {
    return raise_format(PyExc_RuntimeError,
                        "%s can be called only on the thread that opened the window: its OpenGL context is "
                        "current on that thread alone",
                        what);
}

/// An OpenGL entry point of the open window's context, looked up again in each window: closing the
/// window ends glfw, which unloads the GL libraries, and the next window may map them elsewhere.
/// `now` is the open window (window::now()); null when the context has no such entry point.
template <fixed_string Name> void *gl_entry(const Stamp &now) noexcept {
    static std::int64_t looked_up_in = 0;
    static void *entry = nullptr;
    if (!same_window({looked_up_in, 0}, now)) [[unlikely]] {
        entry = rlGetProcAddress(cstr<Name>());
        looked_up_in = now.born;
    }
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Releases waiting for the window's thread. An OpenGL object can be deleted only on the thread
// whose context holds it: one dropped on another thread waits here until the package is next
// called on the window's thread. There is one queue in the process, whichever module puts an
// entry in or takes one out: each module that takes part finds it when it loads, under a key of
// the interpreter's dictionary (the package loads into one interpreter per process), and keeps
// its address. The queue is never freed, since a module may still reach it while the
// interpreter is torn down.
// ---------------------------------------------------------------------------------------------

/// A GPU resource whose release waits: one of raylib's records, with what it is.
struct PendingRelease {
    enum Kind : int { is_render_texture, is_texture, is_font };
    Kind kind;
    union {
        ::RenderTexture2D render_texture;
        ::Texture2D texture;
        ::Font font;
    };
    Stamp made;
};

struct PendingReleases {
    PendingRelease *items;
    std::size_t count, capacity;
};

/// This module's handle on the queue, set when the module loads (attach_pending_releases).
inline PendingReleases *pending_releases = nullptr;

inline constexpr fixed_string pending_releases_key = "tarnel.window.pending_releases";

/// Finds the process's queue, or makes it; -1 with an exception when it can be neither.
inline int attach_pending_releases() noexcept {
    const char *name = cstr<pending_releases_key>();
    if (pending_releases) return 0;
    PyObject *dict = PyInterpreterState_GetDict(PyInterpreterState_Get());
    PyObject *key = interned<pending_releases_key>();
    if (!dict || !key) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "the interpreter has no dictionary");
        return -1;
    }
    if (PyObject *found = PyDict_GetItemWithError(dict, key)) {
        pending_releases = static_cast<PendingReleases *>(PyCapsule_GetPointer(found, name));
        return pending_releases ? 0 : -1;
    }
    if (PyErr_Occurred()) return -1;
    auto *queue = static_cast<PendingReleases *>(PyMem_RawCalloc(1, sizeof(PendingReleases)));
    if (!queue) {
        PyErr_NoMemory();
        return -1;
    }
    owned capsule(PyCapsule_New(queue, name, nullptr));
    if (!capsule || PyDict_SetItem(dict, key, capsule.get()) < 0) {
        PyMem_RawFree(queue);
        return -1;
    }
    pending_releases = queue;
    return 0;
}

inline bool defer(const PendingRelease &p) noexcept {
    PendingReleases *q = pending_releases;
    if (!q) return false;
    if (q->count == q->capacity) {
        std::size_t capacity = q->capacity ? 2 * q->capacity : 8;
        auto *grown =
            static_cast<PendingRelease *>(PyMem_RawRealloc(q->items, capacity * sizeof(PendingRelease)));
        if (!grown) return false;
        q->items = grown;
        q->capacity = capacity;
    }
    q->items[q->count++] = p;
    return true;
}

/// Queues the release of `raw`, made under `made`, for that window's thread; false when the queue
/// cannot grow (the objects are then left behind: a leak, not a crash).
inline bool defer_release(const ::RenderTexture2D &raw, const Stamp &made) noexcept {
    PendingRelease p{.kind = PendingRelease::is_render_texture, .render_texture = raw, .made = made};
    return defer(p);
}
inline bool defer_release(const ::Texture2D &raw, const Stamp &made) noexcept {
    PendingRelease p{.kind = PendingRelease::is_texture, .texture = raw, .made = made};
    return defer(p);
}
inline bool defer_release(const ::Font &raw, const Stamp &made) noexcept {
    PendingRelease p{.kind = PendingRelease::is_font, .font = raw, .made = made};
    return defer(p);
}

/// The part of a font that lives in the process's memory (its glyph images and rectangles): all
/// that is left to release of a font whose window closed, since its atlas went with the context.
inline void release_font_memory(const ::Font &font) noexcept {
    UnloadFontData(font.glyphs, font.glyphCount);
    MemFree(font.recs);
}

// What releasing each kind of record takes: in its own window, on that window's thread (raylib
// unloads it), and once its window has closed (only what lived in the process's memory is left).
inline void unload_here(const ::RenderTexture2D &raw) noexcept { UnloadRenderTexture(raw); }
inline void unload_here(const ::Texture2D &raw) noexcept { UnloadTexture(raw); }
inline void unload_here(const ::Font &raw) noexcept { UnloadFont(raw); }
inline void unload_gone(const ::RenderTexture2D &) noexcept {}
inline void unload_gone(const ::Texture2D &) noexcept {}
inline void unload_gone(const ::Font &raw) noexcept { release_font_memory(raw); }

template <class Raw> void unload(const Raw &raw, bool gone) noexcept {
    if (gone)
        unload_gone(raw);
    else
        unload_here(raw);
}

// A released record: a texture keeps its sizes (what its object still reports), a font nothing.
inline void mark_released(::RenderTexture2D &raw) noexcept { raw.id = 0; }
inline void mark_released(::Texture2D &raw) noexcept { raw.id = 0; }
inline void mark_released(::Font &raw) noexcept { raw = {}; }

/// Releases what waits for the calling thread's open window, and drops what belonged to a window
/// closed since (its GPU objects went with its context). Each entry leaves the queue before raylib
/// is called, since raylib logs each deletion and its log callback may call back into the package.
[[gnu::noinline]] inline void release_pending(const Stamp &now) noexcept {
    PendingReleases *q = pending_releases;
    if (!q) return;
    for (std::size_t i = 0; i < q->count;) {
        PendingRelease p = q->items[i];
        bool gone = !same_window(p.made, now);
        if (!gone && p.made.thread != now.thread) {
            ++i;
            continue;
        }
        q->items[i] = q->items[--q->count];
        switch (p.kind) {
        case PendingRelease::is_render_texture:
            unload(p.render_texture, gone);
            break;
        case PendingRelease::is_texture:
            unload(p.texture, gone);
            break;
        case PendingRelease::is_font:
            unload(p.font, gone);
            break;
        }
    }
}

/// What every call of the package on the window's thread does first: the releases waiting for it,
/// when there are any (two loads and a test when there are none).
inline void release_pending_if_any() noexcept {
    if (pending_releases && pending_releases->count) [[unlikely]]
        release_pending(now());
}

/// Releases `raw`, an object's record made under `made`, the window and thread being `now`. The
/// record reads released before raylib runs: raylib logs each deletion, and its log callback may
/// reach the object again. Off the window's thread a release at deallocation waits in the queue
/// for that thread (should the queue fail to grow, the resource is left behind: a leak, not a
/// crash), and an explicit one changes nothing and returns false, for the caller to refuse.
template <bool AtDeallocation, class Raw>
bool release_owned(Raw &raw, const Stamp &made, const Stamp &now) noexcept {
    bool gone = !same_window(made, now);
    if (!gone && made.thread != now.thread) [[unlikely]] {
        if constexpr (!AtDeallocation) return false;
        defer_release(raw, made);
        mark_released(raw);
        return true;
    }
    if (!gone) release_pending_if_any();
    Raw taken = raw;
    mark_released(raw);
    unload(taken, gone);
    return true;
}

} // namespace tarnel::window
