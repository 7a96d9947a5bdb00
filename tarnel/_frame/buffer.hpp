// A buffer held through the buffer protocol for the length of a call: the exporter may neither free
// nor move its memory until the holder lets go.
#pragma once

#include "core.hpp"
#include "function.hpp"

namespace tarnel {

/// A Py_buffer, released on scope exit.
class held_buffer {
  public:
    held_buffer() = default;
    held_buffer(const held_buffer &) = delete;
    held_buffer &operator=(const held_buffer &) = delete;
    ~held_buffer() {
        if (held_) PyBuffer_Release(&view_);
    }
    /// Asks `o` for its buffer with `flags` (PyBUF_*); false with the exporter's exception.
    bool get(PyObject *o, int flags) noexcept {
        if (held_) {
            PyBuffer_Release(&view_);
            held_ = false;
        }
        held_ = PyObject_GetBuffer(o, &view_, flags) == 0;
        return held_;
    }
    const Py_buffer &view() const noexcept { return view_; }
    Py_buffer &view() noexcept { return view_; }
    void *data() const noexcept { return view_.buf; }
    Py_ssize_t size() const noexcept { return view_.len; }

  private:
    Py_buffer view_{};
    bool held_ = false;
};

/// Any object, borrowed, that the member reads through the buffer protocol (annotated `Buffer`).
template <fixed_string Name> struct BufferArg : Any<Name> {
    static const char *annotation() noexcept { return "Buffer"; }
};

} // namespace tarnel
