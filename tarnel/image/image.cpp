// Image: a raylib image in the process's memory that owns its pixels: loaded from a file, copied
// from a buffer or filled with one colour; saved to a file, cut, scaled and flipped into new images,
// and lent out through the buffer protocol.
#include "image/image.hpp"
#include "_frame/file.hpp"
#include "_frame/geometry.hpp"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

using namespace tarnel;
using geometry::Colour;
using geometry::Rect;

/// raylib's name of a pixel format, as tarnel.image names its constant.
const char *format_name(int format) noexcept {
    static constexpr const char *names[] = {
        "PIXELFORMAT_UNCOMPRESSED_GRAYSCALE",    "PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA",
        "PIXELFORMAT_UNCOMPRESSED_R5G6B5",       "PIXELFORMAT_UNCOMPRESSED_R8G8B8",
        "PIXELFORMAT_UNCOMPRESSED_R5G5B5A1",     "PIXELFORMAT_UNCOMPRESSED_R4G4B4A4",
        "PIXELFORMAT_UNCOMPRESSED_R8G8B8A8",     "PIXELFORMAT_UNCOMPRESSED_R32",
        "PIXELFORMAT_UNCOMPRESSED_R32G32B32",    "PIXELFORMAT_UNCOMPRESSED_R32G32B32A32",
        "PIXELFORMAT_UNCOMPRESSED_R16",          "PIXELFORMAT_UNCOMPRESSED_R16G16B16",
        "PIXELFORMAT_UNCOMPRESSED_R16G16B16A16", "PIXELFORMAT_COMPRESSED_DXT1_RGB",
        "PIXELFORMAT_COMPRESSED_DXT1_RGBA",      "PIXELFORMAT_COMPRESSED_DXT3_RGBA",
        "PIXELFORMAT_COMPRESSED_DXT5_RGBA",      "PIXELFORMAT_COMPRESSED_ETC1_RGB",
        "PIXELFORMAT_COMPRESSED_ETC2_RGB",       "PIXELFORMAT_COMPRESSED_ETC2_EAC_RGBA",
        "PIXELFORMAT_COMPRESSED_PVRT_RGB",       "PIXELFORMAT_COMPRESSED_PVRT_RGBA",
        "PIXELFORMAT_COMPRESSED_ASTC_4x4_RGBA",  "PIXELFORMAT_COMPRESSED_ASTC_8x8_RGBA",
    };
    return format >= 1 && format <= 24 ? names[format - 1] : "an unknown pixel format";
}

bool compressed(int format) noexcept { return format >= PIXELFORMAT_COMPRESSED_DXT1_RGB; }

// ---------------------------------------------------------------------------------------------
// Sizes in file headers. raylib's decoders allocate what a header claims (stb_image up to 2^24 a
// side as long as width x height x channels fits an int, QOI up to 400 million pixels, TGA and GIF
// 65535 a side), and its image functions then compute sizes in ints. So a file's claimed size is
// read here and held to the package's limit before any decoder runs; where a header is too short
// to hold one, the decoder refuses the file itself.
// ---------------------------------------------------------------------------------------------

struct Claimed {
    std::int64_t width = 0, height = 0;
    bool found = false;
};

std::uint32_t be16(const unsigned char *p) noexcept { return (p[0] << 8) | p[1]; }
std::uint32_t le16(const unsigned char *p) noexcept { return p[0] | (p[1] << 8); }
std::uint32_t be32(const unsigned char *p) noexcept {
    return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
std::uint32_t le32(const unsigned char *p) noexcept {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

/// The frame size of a JPEG: its first start-of-frame segment, found by walking the segments.
Claimed jpeg_size(const unsigned char *d, std::size_t n) noexcept {
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return {};
        unsigned marker = d[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        std::size_t length = be16(d + i + 2);
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > n) return {};
            return {be16(d + i + 7), be16(d + i + 5), true};
        }
        i += 2 + length;
    }
    return {};
}

/// The width and height the header of a file of type `ext` claims, when it holds them.
Claimed claimed_size(const char *ext, const unsigned char *d, std::size_t n) noexcept {
    if (!std::strcmp(ext, ".png") && n >= 24) return {be32(d + 16), be32(d + 20), true};
    if (!std::strcmp(ext, ".qoi") && n >= 12) return {be32(d + 4), be32(d + 8), true};
    if (!std::strcmp(ext, ".gif") && n >= 10) return {le16(d + 6), le16(d + 8), true};
    if (!std::strcmp(ext, ".tga") && n >= 16) return {le16(d + 12), le16(d + 14), true};
    if (!std::strcmp(ext, ".dds") && n >= 20) return {le32(d + 16), le32(d + 12), true};
    if (!std::strcmp(ext, ".bmp") && n >= 26) {
        if (le32(d + 14) == 12) return {le16(d + 18), le16(d + 20), true}; // OS/2 header: 16-bit sizes
        auto height = static_cast<std::int32_t>(le32(d + 22));             // negative: rows top down
        return {static_cast<std::int32_t>(le32(d + 18)), height < 0 ? -std::int64_t{height} : height, true};
    }
    if ((!std::strcmp(ext, ".jpg") || !std::strcmp(ext, ".jpeg")) && n >= 4) return jpeg_size(d, n);
    return {};
}

/// The extensions raylib decodes in this build (it compares them in lower case or upper case only).
constexpr const char *decoded[] = {".png", ".bmp", ".tga", ".jpg", ".jpeg", ".gif", ".qoi", ".dds"};

/// The file's extension in lower case, into `out` (empty when it is longer than any raylib knows).
void lower_extension(const file::FilePath &path, char (&out)[16]) noexcept {
    const char *ext = path.extension();
    std::size_t n = std::strlen(ext);
    out[0] = '\0';
    if (n >= sizeof out) return;
    for (std::size_t i = 0; i <= n; ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(ext[i])));
}

bool one_of(const char *ext, std::initializer_list<const char *> list) noexcept {
    for (const char *e : list)
        if (!std::strcmp(ext, e)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------------------------

[[gnu::cold, gnu::noinline]] PyObject *bad_size(const char *what, long long width,
                                                long long height) noexcept {
    return raise_format(
        PyExc_ValueError,
        "%s must be 1 to %d pixels wide and high, and at most %lld pixels in all (got %lld x %lld)", what,
        image::max_side, static_cast<long long>(image::max_pixels), width, height);
}

[[gnu::cold, gnu::noinline]] PyObject *no_pixels() noexcept {
    return raise(PyExc_ValueError, "the image holds no pixels (it was unloaded, or never made)");
}

[[gnu::cold, gnu::noinline]] PyObject *compressed_refused(const char *what, int format) noexcept {
    return raise_format(PyExc_ValueError, "%s an image of the compressed format %s", what,
                        format_name(format));
}

[[gnu::cold, gnu::noinline]] PyObject *exported(Py_ssize_t views) noexcept {
    return raise_format(
        PyExc_BufferError,
        "the image's pixels are held by %zd buffer view%s (a memoryview, a numpy array): release "
        "them first",
        views, views == 1 ? "" : "s");
}

// raylib sizes a level of a block-compressed image (DXT, ETC, ASTC: 4x4 blocks) as bits per pixel
// times its pixels, and OpenGL reads it in whole blocks: a level whose width or height is not a
// multiple of 4 (but for one smaller than a block both ways, which raylib gives a whole block) is
// undercounted, and the texture upload, or a copy's, reads past its data.

/// How many of the first `mipmaps` levels of a compressed image of `width` x `height` raylib sizes
/// in whole blocks.
int whole_block_levels(int width, int height, int mipmaps) noexcept {
    int levels = 0;
    while (levels < mipmaps && ((width % 4 == 0 && height % 4 == 0) || (width < 4 && height < 4))) {
        ++levels;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return levels;
}

struct ImageClass : Class<ImageClass, "image", "Image", image::object, image::VTable, Subclassing::closed> {
    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_as_buffer = &buffer_procs,
            .tp_flags = Py_TPFLAGS_IMMUTABLETYPE,
            .tp_doc = init_parameters::class_doc_with<
                name,
                "An image in memory, which owns its pixels: width x height pixels filled with one colour. "
                "Image.load and Image.from_buffer make one from a file or from pixels; each operation "
                "returns a new image and leaves this one as it was. Exports its pixels through the "
                "buffer protocol (numpy.asarray(image)).">,
            .tp_init = tp_init,
            .tp_new = tp_new,
        };
    }

    static constexpr const char *module_doc =
        "Images in memory: raylib's Image records, loaded from PNG, BMP, TGA, JPEG, GIF (first frame), QOI "
        "and DDS files, made from pixels or one colour, saved, cut, scaled and flipped. Pixel formats are "
        "raylib's PixelFormat constants (PIXELFORMAT_*, in tarnel.image).";

    // -----------------------------------------------------------------------------------------
    // Making and releasing
    // -----------------------------------------------------------------------------------------

    static PyObject *tp_new(PyTypeObject *t, PyObject *, PyObject *) noexcept {
        object *s = allocate(t);
        if (s) s->is_owner = 1;
        return as_python(s);
    }

    /// Native `new`: a view of a copy of `raw`, which never frees the pixel data.
    static PyObject *new_(::Image raw) noexcept {
        object *s = allocate();
        if (!s) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        s->raw = raw;
        return as_python(s);
    }

    /// A new image that owns `raw` (freed here when no image can be made, or when it holds no pixels).
    static PyObject *owning(::Image raw) noexcept {
        if (!raw.data) [[unlikely]]
            return PyErr_NoMemory();
        object *s = allocate();
        if (!s) [[unlikely]] {
            UnloadImage(raw);
            return nullptr;
        }
        s->raw = raw;
        s->is_owner = 1;
        return as_python(s);
    }

    /// Frees the pixels (when this image owns them); the record reads empty first.
    static void release(object *s) noexcept {
        ::Image raw = s->raw;
        s->raw = {};
        if (s->is_owner && raw.data) UnloadImage(raw);
    }

    static void dealloc(PyObject *self) noexcept {
        // A buffer view holds a reference to its image, so none is left here.
        release(as_object(self));
        Py_TYPE(self)->tp_free(self);
    }

    static PyObject *init_impl(object *s, int width, int height, ::Color color) noexcept {
        if (s->exports) [[unlikely]]
            return exported(s->exports);
        if (!image::size_fits(width, height)) [[unlikely]]
            return bad_size("an image", width, height);
        ::Image made = GenImageColor(width, height, color);
        if (!made.data) [[unlikely]]
            return PyErr_NoMemory();
        release(s);
        s->raw = made;
        s->is_owner = 1;
        Py_RETURN_NONE;
    }

    using init_parameters = InitParameters<Int<"width">, Int<"height">, Colour<"color">>;

    static int tp_init(PyObject *self, PyObject *args, PyObject *kwds) noexcept {
        owned r(init_parameters::bind_and_call<qual<"__init__">, method_name<"__init__">, init_impl>(
            args, kwds, as_object(self)));
        return r ? 0 : -1;
    }

    static PyObject *unload(object *s) noexcept {
        if (s->exports) [[unlikely]]
            return exported(s->exports);
        release(s);
        Py_RETURN_NONE;
    }

    // -----------------------------------------------------------------------------------------
    // Loading
    // -----------------------------------------------------------------------------------------

    static PyObject *load(const file::FilePath &path) noexcept {
        file::Bytes bytes;
        if (!file::read_file(path, bytes, "cannot load an image from")) return nullptr;
        char ext[16];
        lower_extension(path, ext);
        bool known = false;
        for (const char *e : decoded) known = known || !std::strcmp(ext, e);
        if (!known) {
            file::refuse_file(path,
                              "not an image format raylib decodes (PNG, BMP, TGA, JPEG, GIF, QOI, DDS)");
            return nullptr;
        }
        // raylib hands QOI's decoder byte 12 of the data before looking at its size; a file shorter
        // than QOI's header and end marker (22 bytes) cannot be an image anyway.
        if (!std::strcmp(ext, ".qoi") && bytes.size() < 22) {
            file::refuse_file(path, "cannot decode image file (truncated)");
            return nullptr;
        }
        Claimed claimed = claimed_size(ext, bytes.data(), bytes.size());
        if (claimed.found && !image::size_fits(claimed.width, claimed.height)) {
            PyErr_Format(
                PyExc_ValueError,
                "image file %R claims %lld x %lld pixels: images must be 1 to %d pixels wide and high, "
                "and at most %lld pixels in all",
                path.given.get(), static_cast<long long>(claimed.width),
                static_cast<long long>(claimed.height), image::max_side,
                static_cast<long long>(image::max_pixels));
            return nullptr;
        }
        ::Image raw = LoadImageFromMemory(ext, bytes.data(), bytes.int_size());
        if (!raw.data || !image::size_fits(raw.width, raw.height) || raw.format < 1 || raw.format > 24 ||
            raw.mipmaps < 1) {
            if (raw.data) UnloadImage(raw);
            file::refuse_file(
                path, "cannot decode image file (damaged, truncated, or not what its extension says)");
            return nullptr;
        }
        if (compressed(raw.format)) {
            raw.mipmaps = whole_block_levels(raw.width, raw.height, raw.mipmaps);
            if (raw.mipmaps == 0) {
                UnloadImage(raw);
                file::refuse_file(path, "cannot load a compressed image whose width and height are not "
                                        "multiples of 4");
                return nullptr;
            }
        }
        return owning(raw);
    }

    static PyObject *from_buffer(PyObject *data, int width, int height) noexcept {
        if (!image::size_fits(width, height)) [[unlikely]]
            return bad_size("an image", width, height);
        held_buffer view;
        if (!view.get(data, PyBUF_C_CONTIGUOUS)) return nullptr;
        // The size is read once the buffer is held: the exporter can no longer change it.
        Py_ssize_t needed = Py_ssize_t{width} * height * 4;
        if (view.size() != needed) [[unlikely]]
            return raise_format(
                PyExc_ValueError,
                "data must hold width x height x 4 = %zd bytes (RGBA, 4 bytes a pixel), not %zd", needed,
                view.size());
        void *pixels = MemAlloc(static_cast<unsigned>(needed));
        if (!pixels) [[unlikely]]
            return PyErr_NoMemory();
        std::memcpy(pixels, view.data(), static_cast<std::size_t>(needed));
        return owning({pixels, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8});
    }

    // -----------------------------------------------------------------------------------------
    // Saving
    // -----------------------------------------------------------------------------------------

    /// A copy of the base level of `raw` in an 8-bit format raylib's writers take as it is: itself
    /// when it is one (`made` false), else an RGBA copy (`made` true).
    static ::Image writable(const ::Image &raw, bool rgb_only, bool &made) noexcept {
        int ch = image::channels(raw.format);
        made = !(ch == 4 || ch == 3 || (ch && !rgb_only));
        if (!made) return raw;
        ::Image copy = ImageCopy(raw);
        if (copy.data) ImageFormat(&copy, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        return copy;
    }

    static PyObject *save(object *s, const file::FilePath &path) noexcept {
        if (!s->raw.data) [[unlikely]]
            return no_pixels();
        if (compressed(s->raw.format)) [[unlikely]]
            return compressed_refused("cannot save", s->raw.format);
        char ext[16];
        lower_extension(path, ext);
        if (!one_of(ext, {".png", ".bmp", ".tga", ".jpg", ".jpeg", ".qoi"})) [[unlikely]] {
            file::refuse_file(path, "cannot save an image in the format its extension names (raylib writes "
                                    ".png, .bmp, .tga, .jpg and .qoi)");
            return nullptr;
        }
        bool made;
        ::Image out = writable(s->raw, !std::strcmp(ext, ".qoi"), made);
        if (!out.data) [[unlikely]]
            return PyErr_NoMemory();
        bool ok;
        if (!std::strcmp(ext, ".png")) {
            // Encoded in memory, then written with the interpreter lock released.
            int size = 0;
            unsigned char *encoded = ExportImageToMemory(out, ".png", &size);
            ok = encoded ? file::write_file(path, encoded, static_cast<std::size_t>(size))
                         : PyErr_NoMemory() != nullptr;
            MemFree(encoded);
        } else {
            // raylib's other writers open the file themselves: it is made (or emptied) here first, so
            // that a path that cannot be written raises the system's reason. The writer then runs with
            // the interpreter lock released, as every file operation here does (a slow file system
            // or a FIFO must not stop the other threads), on pixels of its own that no other thread
            // can free or change meanwhile.
            if (!made) {
                out = ImageCopy(out);
                made = true;
                if (!out.data) [[unlikely]]
                    return PyErr_NoMemory();
            }
            ok = file::write_file(path, nullptr, 0);
            if (ok) {
                PyThreadState *released = PyEval_SaveThread();
                bool exported = ExportImage(out, path.c_str());
                PyEval_RestoreThread(released);
                if (!exported) ok = file::os_error(path, EIO);
            }
        }
        if (made) UnloadImage(out);
        if (!ok) return nullptr;
        Py_RETURN_NONE;
    }

    // -----------------------------------------------------------------------------------------
    // New images from this one
    // -----------------------------------------------------------------------------------------

    /// The checks every pixel operation makes: pixels there, not compressed.
    static bool operable(object *s, const char *what) noexcept {
        if (!s->raw.data) [[unlikely]]
            return no_pixels() != nullptr;
        if (compressed(s->raw.format)) [[unlikely]]
            return compressed_refused(what, s->raw.format) != nullptr;
        return true;
    }

    /// A copy of the base level alone (raylib's image operations work on that level and keep the
    /// mipmap count, which would then describe data no longer there).
    static ::Image base_level(const ::Image &raw) noexcept {
        int size = GetPixelDataSize(raw.width, raw.height, raw.format);
        void *data = MemAlloc(static_cast<unsigned>(size));
        if (!data) return {};
        std::memcpy(data, raw.data, static_cast<std::size_t>(size));
        return {data, raw.width, raw.height, 1, raw.format};
    }

    static PyObject *copy(object *s) noexcept {
        if (!s->raw.data) [[unlikely]]
            return no_pixels();
        return owning(ImageCopy(s->raw));
    }

    template <void (*Op)(::Image *)> static PyObject *flipped(object *s) noexcept {
        if (!operable(s, "cannot flip")) return nullptr;
        ::Image out = base_level(s->raw);
        if (out.data) Op(&out);
        return owning(out);
    }

    template <void (*Op)(::Image *, int, int)>
    static PyObject *resized(object *s, int width, int height) noexcept {
        if (!operable(s, "cannot resize")) return nullptr;
        if (!image::size_fits(width, height)) [[unlikely]]
            return bad_size("the new size", width, height);
        ::Image out = base_level(s->raw);
        if (out.data) Op(&out, width, height);
        return owning(out);
    }

    static PyObject *crop(object *s, ::Rectangle rec) noexcept {
        if (!operable(s, "cannot crop")) return nullptr;
        if (!std::isfinite(rec.x) || !std::isfinite(rec.y) || !std::isfinite(rec.width) ||
            !std::isfinite(rec.height)) [[unlikely]]
            return raise(PyExc_ValueError, "rec must be four finite numbers");
        // The rectangle's part inside the image, in whole pixels.
        double x0 = std::max(0.0, std::floor(double{rec.x})), y0 = std::max(0.0, std::floor(double{rec.y}));
        double x1 = std::min(static_cast<double>(s->raw.width), std::floor(double{rec.x} + rec.width));
        double y1 = std::min(static_cast<double>(s->raw.height), std::floor(double{rec.y} + rec.height));
        if (x1 <= x0 || y1 <= y0) [[unlikely]]
            return raise_format(PyExc_ValueError, "rec (%R) holds no pixel of the %d x %d image",
                                owned(geometry::rectangle_tuple(rec)).get(), s->raw.width, s->raw.height);
        int x = static_cast<int>(x0), y = static_cast<int>(y0);
        int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
        int bpp = GetPixelDataSize(1, 1, s->raw.format);
        auto *data = static_cast<unsigned char *>(MemAlloc(static_cast<unsigned>(width * height * bpp)));
        if (!data) [[unlikely]]
            return PyErr_NoMemory();
        const auto *from = static_cast<const unsigned char *>(s->raw.data);
        for (int row = 0; row < height; ++row)
            std::memcpy(data + std::size_t(row) * width * bpp,
                        from + (std::size_t(y + row) * s->raw.width + x) * bpp, std::size_t(width) * bpp);
        return owning({data, width, height, 1, s->raw.format});
    }

    static PyObject *get_color(object *s, int x, int y) noexcept {
        if (!operable(s, "cannot read a pixel of")) return nullptr;
        if (x < 0 || y < 0 || x >= s->raw.width || y >= s->raw.height) [[unlikely]]
            return raise_format(PyExc_IndexError, "pixel (%d, %d) lies outside the %d x %d image", x, y,
                                s->raw.width, s->raw.height);
        return geometry::colour_tuple(GetImageColor(s->raw, x, y));
    }

    // -----------------------------------------------------------------------------------------
    // The buffer protocol: the pixels of an uncompressed 8-bit image as (height, width, channels)
    // unsigned bytes, writable. A view keeps the image alive, and while one is held nothing frees
    // or moves the pixels: unload() and __init__ refuse, and every other operation makes a new image.
    // -----------------------------------------------------------------------------------------

    static int getbuffer(PyObject *self, Py_buffer *view, int flags) noexcept {
        object *s = as_object(self);
        if (!s->raw.data) {
            PyErr_SetString(PyExc_BufferError, "the image holds no pixels (it was unloaded, or never made)");
            return -1;
        }
        int ch = image::channels(s->raw.format);
        if (!ch) {
            PyErr_Format(
                PyExc_BufferError,
                "an image of format %s has no buffer: only the uncompressed 8-bit formats (GRAYSCALE, "
                "GRAY_ALPHA, R8G8B8, R8G8B8A8) have one",
                format_name(s->raw.format));
            return -1;
        }
        if ((flags & PyBUF_F_CONTIGUOUS) == PyBUF_F_CONTIGUOUS) {
            PyErr_SetString(PyExc_BufferError, "an image's pixels are C-contiguous, not Fortran-contiguous");
            return -1;
        }
        s->shape[0] = s->raw.height;
        s->shape[1] = s->raw.width;
        s->shape[2] = ch;
        s->strides[0] = Py_ssize_t{s->raw.width} * ch;
        s->strides[1] = ch;
        s->strides[2] = 1;
        bool nd = (flags & PyBUF_ND) == PyBUF_ND;
        view->obj = Py_NewRef(self);
        view->buf = s->raw.data;
        view->len = s->shape[0] * s->strides[0];
        view->readonly = 0;
        view->itemsize = 1;
        view->format = (flags & PyBUF_FORMAT) ? const_cast<char *>("B") : nullptr;
        view->ndim = nd ? 3 : 1;
        view->shape = nd ? s->shape : nullptr;
        view->strides = (flags & PyBUF_STRIDES) == PyBUF_STRIDES ? s->strides : nullptr;
        view->suboffsets = nullptr;
        view->internal = nullptr;
        ++s->exports;
        return 0;
    }

    static void releasebuffer(PyObject *self, Py_buffer *) noexcept { --as_object(self)->exports; }

    static inline PyBufferProcs buffer_procs = {getbuffer, releasebuffer};

    // -----------------------------------------------------------------------------------------
    // Members
    // -----------------------------------------------------------------------------------------

    template <auto Member> static PyObject *field(object *s) noexcept {
        return PyLong_FromLong(s->raw.*Member);
    }
    static bool valid(object *s) noexcept { return s->raw.data && IsImageValid(s->raw); }

    static constexpr PropertyDef properties[] = {
        property<"width", field<&::Image::width>>().typed("int").doc(
            "The width in pixels (0 once unloaded)."),
        property<"height", field<&::Image::height>>().typed("int").doc(
            "The height in pixels (0 once unloaded)."),
        property<"mipmaps", field<&::Image::mipmaps>>().typed("int").doc(
            "How many mipmap levels the pixel data holds (1: the image alone)."),
        property<"format", field<&::Image::format>>().typed("int").doc(
            "The pixel format, one of the PIXELFORMAT_* constants of tarnel.image."),
        property<"valid", valid>().doc("Whether the image holds pixels (False once unloaded)."),
    };

    static constexpr FunctionDef methods[] = {
        static_method<"load", load, file::Path<"file_name">>().returning("Image").doc(
            "Loads an image file (PNG, BMP, TGA, JPEG, GIF's first frame, QOI, DDS; the extension names the "
            "format). FileNotFoundError (OSError) when it cannot be read; ValueError naming the file when it "
            "cannot be decoded, or claims more than 16384 pixels a side or 2**26 pixels in all."),
        static_method<"from_buffer", from_buffer, BufferArg<"data">, Int<"width">, Int<"height">>()
            .returning("Image")
            .doc("A new RGBA image of width x height pixels copied from `data`, any C-contiguous buffer of "
                 "exactly width x height x 4 bytes, row by row from the top (ValueError otherwise)."),
        method<"save", save, file::Path<"file_name">>().returning("None").doc(
            "Writes the image to a file in the format its extension names: .png, .bmp, .tga, .jpg or .qoi. "
            "OSError naming the file when it cannot be written."),
        method<"unload", unload>().returning("None").doc(
            "Frees the pixels; the image then holds none. BufferError while a buffer view of them is held."),
        method<"get_color", get_color, Int<"x">, Int<"y">>()
            .returning("tuple[int, int, int, int]")
            .doc("The colour of the pixel at (x, y) as (r, g, b, a); IndexError outside the image."),
        method<"copy", copy>().returning("Image").doc("A new image with the same pixels."),
        method<"crop", crop, Rect<"rec">>().returning("Image").doc(
            "A new image of the pixels inside `rec` (x, y, width, height), clipped to the image; ValueError "
            "when none is."),
        method<"resize", resized<ImageResize>, Int<"width">, Int<"height">>().returning("Image").doc(
            "A new image scaled to width x height pixels, smoothly (filtered, for photos and drawn art)."),
        method<"resize_nn", resized<ImageResizeNN>, Int<"width">, Int<"height">>().returning("Image").doc(
            "A new image scaled to width x height pixels by nearest neighbour, for pixel art."),
        method<"flip_vertical", flipped<ImageFlipVertical>>().returning("Image").doc(
            "A new image upside down."),
        method<"flip_horizontal", flipped<ImageFlipHorizontal>>().returning("Image").doc(
            "A new image mirrored left to right."),
    };

    static constexpr fixed_string pickling_refused =
        "self._raw cannot be converted to a Python object for pickling";
};

/// Native `c_load`: Image.load of a file name object.
PyObject *c_load(PyObject *file_name) noexcept {
    file::FilePath path;
    PyObject *r = file::to_path("file_name", file_name, path) ? ImageClass::load(path) : nullptr;
    if (!r) add_traceback<ImageClass::qual<"c_load">>();
    return r;
}

constinit image::VTable vtable = {ImageClass::new_, c_load};

} // namespace

PyMODINIT_FUNC PyInit_image() { return ClassModule<ImageClass, &vtable>::definition(); }
