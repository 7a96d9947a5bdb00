// Image's instance record and native method table, as the modules that bind to the class see them,
// and the size limit every image of the package keeps to.
#pragma once

#include "_frame/frame.hpp"

#include <cstdint>
#include <raylib.h>

namespace tarnel::image {

struct VTable;

struct object {
    PyObject_HEAD const VTable *vtab;
    ::Image raw;
    int is_owner;        ///< whether this object frees `raw.data` (a loaded or made image), or only views it
    Py_ssize_t exports;  ///< buffer views of the pixels held now
    Py_ssize_t shape[3]; ///< the held views' shape (height, width, channels)
    Py_ssize_t strides[3]; ///< and their strides
};

/// The native method table; other native modules depend on its slot order.
struct VTable {
    /// A view of a copy of `raw`; the view never frees the pixel data.
    PyObject *(*new_)(::Image raw);
    /// A new image loaded from the file named by `file_name` (str, bytes or os.PathLike), as
    /// Image.load: null with FileNotFoundError, OSError or ValueError naming the file.
    PyObject *(*c_load)(PyObject *file_name);
};

// raylib sizes pixel data in C ints (GetPixelDataSize, and `width*height` products in its image
// functions, such as GenImageColor's and ImageResizeNN's allocations), and its decoders allocate
// whatever a file's header claims. Every image the package makes, loads or converts keeps to
// these limits, so that each such product stays far inside an int even at 16 bytes a pixel.

/// The largest width or height, the largest texture most OpenGL drivers take.
inline constexpr int max_side = 16384;
/// The most pixels in one image: 2^26 (8192 x 8192, or 16384 x 4096).
inline constexpr std::int64_t max_pixels = std::int64_t{1} << 26;

/// Whether an image of `width` x `height` keeps to the limits (and has a pixel at all).
inline bool size_fits(std::int64_t width, std::int64_t height) noexcept {
    return width >= 1 && height >= 1 && width <= max_side && height <= max_side &&
           width * height <= max_pixels;
}

/// Channels of one pixel of raylib's uncompressed 8-bit formats (1 to 4), or 0 for any other format.
inline int channels(int format) noexcept {
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        return 1;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        return 2;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        return 3;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        return 4;
    default:
        return 0;
    }
}

} // namespace tarnel::image
