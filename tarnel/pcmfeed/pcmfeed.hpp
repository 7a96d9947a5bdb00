// The native interface of AudioStream (its instance record and native method table), and what
// AudioStream and Sound share: the checked buffer view through which `update` hands frames to
// raylib, and the message of their pickling refusal.
#pragma once

#include "_frame/frame.hpp"

#include <cstdint>
#include <raylib.h>

namespace tarnel::pcmfeed {

/// The instance record of tarnel.pcmfeed.pcmfeed.AudioStream.
struct AudioStreamObject {
    PyObject_HEAD const void *vtab;
    ::AudioStream raw;
    int is_owner;
    float volume;
    float pitch;
    float pan;
};

/// The native method table of AudioStream, in slot order.
struct AudioStreamVTable {
    PyObject *(*cfrom_struct)(::AudioStream, const Optional<int> *);
    PyObject *(*new_)(int, int, int);
    void (*c_unload)(AudioStreamObject *);
};

/// Bytes raylib copies from the caller per frame of a stream record: `channels` samples of
/// `sampleSize / 8` bytes (computed wide, so it never wraps).
inline std::uint64_t bytes_per_frame(const ::AudioStream &s) noexcept {
    return std::uint64_t{s.channels} * (s.sampleSize / 8);
}

[[gnu::cold, gnu::noinline]] inline bool negative_frames(int frame_count) noexcept {
    PyErr_Format(PyExc_ValueError, "frame_count must not be negative (got %d)", frame_count);
    return false;
}

[[gnu::cold, gnu::noinline]] inline bool frames_beyond(int frame_count, std::uint64_t held,
                                                       const char *holder) noexcept {
    PyErr_Format(PyExc_ValueError, "frame_count %d is more than the %llu frames %s", frame_count,
                 static_cast<unsigned long long>(held), holder);
    return false;
}

/// A simple (contiguous bytes) view of `data` for the duration of one update. raylib copies
/// `frame_count` frames from the start of the view without knowing its length, so a count that
/// is negative or reaches past the view is refused here and nothing goes to raylib.
///
/// The frame size is read from `stream` only once the view is held: the exporter's `__buffer__`
/// is Python code, and may re-initialise the very stream being fed (8-bit mono becoming 32-bit
/// stereo), so a size taken earlier would let raylib read past the view.
class FrameView {
  public:
    FrameView(PyObject *data, int frame_count, const ::AudioStream &stream) noexcept {
        int r = PyObject_GetBuffer(data, &view_, PyBUF_SIMPLE);
        if (r != 0) [[unlikely]] {
            if (r != -1) raise(PyExc_TypeError, "Object does not support the Python buffer protocol");
            return;
        }
        held_ = true;
        ok_ = fits(frame_count, bytes_per_frame(stream));
    }
    FrameView(const FrameView &) = delete;
    FrameView &operator=(const FrameView &) = delete;
    ~FrameView() {
        if (held_) PyBuffer_Release(&view_);
    }
    /// True when the view was had and the count fits it; otherwise an exception is set.
    explicit operator bool() const noexcept { return ok_; }
    const void *data() const noexcept { return view_.buf; }

  private:
    bool fits(int frame_count, std::uint64_t bytes_per_frame) const noexcept {
        if (frame_count < 0) [[unlikely]]
            return negative_frames(frame_count);
        if (bytes_per_frame == 0) return true;
        std::uint64_t frames = static_cast<std::uint64_t>(view_.len) / bytes_per_frame;
        if (static_cast<std::uint64_t>(frame_count) > frames) [[unlikely]]
            return frames_beyond(frame_count, frames, "that data holds");
        return true;
    }

    Py_buffer view_{};
    bool held_ = false;
    bool ok_ = false;
};

/// Both audio classes refuse pickling and copying with the same message.
inline constexpr fixed_string pickling_refused =
    "self._raw cannot be converted to a Python object for pickling";

} // namespace tarnel::pcmfeed
