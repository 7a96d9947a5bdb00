// Font: a typeface's glyphs in an atlas texture, loaded from a TTF, OTF, BMFont (.fnt) or image
// file, or raylib's built-in font; drawn with tarnel.draw's text calls.
#include "font/font.hpp"
#include "_frame/file.hpp"
#include "font/bmfont.hpp"
#include "font/truetype.hpp"
#include "texture/texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace tarnel;
using font::object;
namespace truetype = font::truetype;
namespace bmfont = font::bmfont;

/// How many characters the default set holds (raylib's: ' ' to '~').
constexpr int default_character_count = 95;
/// raylib's padding around each glyph of a rasterised atlas.
constexpr int atlas_padding = 4;

/// `codepoints`: None, or a str of the characters wanted.
struct Codepoints {
    static constexpr auto name = fixed_string("codepoints");
    static constexpr auto default_text = fixed_string("None");
    using type = PyObject *;
    static const char *annotation() noexcept { return "str | None"; }
    static bool convert(PyObject *o, type &v) noexcept {
        if (o != Py_None && !PyUnicode_Check(o)) [[unlikely]]
            return wrong_argument_type(cstr<name>(), &PyUnicode_Type, o);
        v = o;
        return true;
    }
};

struct Size : Int<"size"> {
    static constexpr auto default_text = fixed_string("32");
};

[[gnu::cold, gnu::noinline]] inline bool lone_surrogate(Py_UCS4 c) noexcept {
    PyErr_Format(PyExc_ValueError, "codepoints must not hold a lone surrogate (U+%04X)", c);
    return false;
}

/// Codepoints in the interpreter's memory.
class Characters {
  public:
    Characters() = default;
    Characters(const Characters &) = delete;
    Characters &operator=(const Characters &) = delete;
    ~Characters() { PyMem_Free(codes_); }
    const int *data() const noexcept { return codes_; }
    std::size_t size() const noexcept { return size_; }

    /// The characters of `text`, each once, in order of their codes.
    bool read(PyObject *text) noexcept {
        Py_ssize_t n = PyUnicode_GET_LENGTH(text);
        if (n == 0) {
            PyErr_SetString(PyExc_ValueError,
                            "codepoints must hold at least one character (None: the default set)");
            return false;
        }
        codes_ = PyMem_New(int, static_cast<std::size_t>(n));
        if (!codes_) return PyErr_NoMemory() != nullptr;
        int kind = PyUnicode_KIND(text);
        const void *data = PyUnicode_DATA(text);
        for (Py_ssize_t i = 0; i < n; ++i) {
            Py_UCS4 c = PyUnicode_READ(kind, data, i);
            if (c >= 0xD800 && c <= 0xDFFF) return lone_surrogate(c);
            codes_[i] = static_cast<int>(c);
        }
        std::sort(codes_, codes_ + n);
        size_ = static_cast<std::size_t>(std::unique(codes_, codes_ + n) - codes_);
        return true;
    }

  private:
    int *codes_ = nullptr;
    std::size_t size_ = 0;
};

struct FontClass : Class<FontClass, "font", "Font", object, font::VTable, Subclassing::closed> {
    using Texture = ImportedClass<"tarnel.texture.texture", "Texture", texture::object, texture::VTable>;
    using imports = std::tuple<Texture>;

    static constexpr const char *module_doc =
        "Font: typefaces loaded from TTF, OTF, BMFont and image files, and raylib's built-in font.";

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_flags = Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_IMMUTABLETYPE,
            .tp_doc = InitParameters<>::class_doc_with<
                name,
                "A typeface: its glyphs rasterised into an atlas texture of the window it was loaded in.\n\n"
                "Made by Font.load (TTF, OTF, BMFont .fnt, or an image font) or Font.default() (raylib's\n"
                "built-in font, never released); Font() is an empty font, never valid. Drawn by\n"
                "tarnel.draw.draw_text_ex and draw_text_pro. Once its window is closed it reads `valid`\n"
                "False and cannot be drawn; released by `unload()` or when the object goes.">,
            .tp_traverse = traverse,
            .tp_clear = clear,
            .tp_new = tp_new,
        };
    }

    // -----------------------------------------------------------------------------------------
    // The window. A font's atlas is a texture of the OpenGL context it was loaded in, current on
    // the thread that opened the window; loading needs that window, and on that thread.
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static bool no_window(const char *what) noexcept {
        if (!IsWindowReady())
            raise_format(PyExc_RuntimeError,
                         "no window is open: %s needs raylib's window (InitWindow), whose OpenGL context "
                         "holds the font's atlas",
                         what);
        else
            raise_format(PyExc_RuntimeError, "%s can be called only on the thread that opened the window",
                         what);
        return false;
    }
    static bool window_ready(const char *what) noexcept {
        if (!IsWindowReady() || !window::on_window_thread()) [[unlikely]]
            return no_window(what);
        window::release_pending_if_any();
        return true;
    }

    /// The largest atlas side: the context's largest texture, and at most 2^14, within which
    /// raylib's atlas arithmetic (in int, width x height x 2 bytes) stays far from overflowing.
    static int atlas_limit(const window::Stamp &now) noexcept {
        constexpr unsigned gl_max_texture_size = 0x0D33;
        constexpr int most = 1 << 14;
        auto get = reinterpret_cast<void (*)(unsigned, int *)>(window::gl_entry<"glGetIntegerv">(now));
        int size = 0;
        if (get) get(gl_max_texture_size, &size);
        return size > 0 && size < most ? size : most;
    }

    // -----------------------------------------------------------------------------------------
    // TrueType and OpenType. raylib's LoadFontFromMemory rasterises the glyphs (LoadFontData),
    // packs them into one atlas image (GenImageFontAtlas) and makes its texture. The atlas's size
    // is worked out from the glyphs' sizes in int arithmetic with no upper bound, and a font that
    // has none of the characters asked for gets an atlas sized for 95 glyphs read from an empty
    // array. So the same steps are taken here, with the checks between them: the font's tables
    // (truetype.hpp), a bound on the atlas before any glyph is rasterised (from the font's glyph
    // box), at least one glyph, and the atlas's exact size before it is made.
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static bool too_large(int size, int limit) noexcept {
        PyErr_Format(
            PyExc_ValueError,
            "size %d is too large: the font's atlas would exceed the largest texture (%d pixels square)",
            size, limit);
        return false;
    }

    /// Whether glyphs as large as the font's box, `count` of them at `size` pixels, fit on one
    /// texture of `limit` pixels square (a bound that holds before any glyph is rasterised).
    static bool may_fit(const truetype::Metrics &m, int size, std::uint64_t count, int limit) noexcept {
        double scale = static_cast<double>(size) / m.units_height;
        double w = std::ceil(std::max(m.box_width, m.max_advance) * scale) + 2 + 2 * atlas_padding;
        double h =
            std::max(std::ceil(m.box_height * scale) + 2, static_cast<double>(size)) + 2 * atlas_padding;
        double side = static_cast<double>(limit);
        return w <= side && h <= side && static_cast<double>(count) * w * h <= side * side;
    }

    /// Whether raylib's atlas for `glyphs` (its GenImageFontAtlas, default packing) is at most
    /// `limit` pixels on a side, worked out as raylib does it.
    static bool atlas_fits(const GlyphInfo *glyphs, int count, int size, int limit) noexcept {
        constexpr int p = atlas_padding;
        std::int64_t total = 0;
        for (int i = 0; i < count; ++i) total += glyphs[i].image.width + 2 * p;
        std::int64_t product = total * (size + 2 * p);
        if (product > INT32_MAX / 2) return false;
        float area = static_cast<float>(static_cast<int>(product)) * 1.2f;
        float side_f = std::pow(2.0f, std::ceil(std::log(std::sqrt(area)) / std::log(2.0f)));
        if (!(side_f <= static_cast<float>(limit))) return false;
        int side = static_cast<int>(side_f);
        int width = side, height = area < static_cast<float>(side * side / 2) ? side / 2 : side;
        int x = p, y = p;
        for (int i = 0; i < count; ++i) {
            if (x >= width - glyphs[i].image.width - 2 * p) {
                x = p;
                y += size + 2 * p;
                if (y > height - size - p) height *= 2;
                if (height > limit) return false;
            }
            x += glyphs[i].image.width + 2 * p;
        }
        return true;
    }

    /// `r` cut to the pixels of `image` (its position kept inside when nothing is left).
    static ::Rectangle inside(const ::Rectangle &r, const ::Image &image) noexcept {
        float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
        float x0 = std::clamp(r.x, 0.0f, w), y0 = std::clamp(r.y, 0.0f, h);
        float x1 = std::clamp(r.x + r.width, x0, w), y1 = std::clamp(r.y + r.height, y0, h);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static bool load_truetype(const file::FilePath &path, const file::Bytes &bytes, int size,
                              const Characters *codepoints, int limit, ::Font &out) noexcept {
        truetype::Metrics m;
        if (const char *why = truetype::check(bytes.data(), bytes.size(), m)) return refuse(path, why);
        std::uint64_t asked = codepoints ? codepoints->size() : default_character_count;
        if (!may_fit(m, size, std::min(asked, m.mapped), limit)) return too_large(size, limit);
        int count = 0;
        GlyphInfo *glyphs =
            LoadFontData(bytes.data(), bytes.int_size(), size, codepoints ? codepoints->data() : nullptr,
                         codepoints ? static_cast<int>(codepoints->size()) : 0, FONT_DEFAULT, &count);
        if (!glyphs || count <= 0) {
            UnloadFontData(glyphs, count);
            return refuse(path, glyphs ? "it has none of the characters asked for" : "raylib cannot read it");
        }
        if (!atlas_fits(glyphs, count, size, limit)) {
            UnloadFontData(glyphs, count);
            return too_large(size, limit);
        }
        ::Rectangle *recs = nullptr;
        ::Image atlas = GenImageFontAtlas(glyphs, &recs, count, size, atlas_padding, 0);
        ::Texture2D texture = LoadTextureFromImage(atlas);
        // As raylib keeps them: each glyph's image cut from the atlas (grey and alpha). raylib's
        // packing leaves a glyph taller than its row, or wider than the atlas, partly outside it,
        // and ImageFromImage copies whatever rectangle it is given: the rectangle is cut to the atlas.
        for (int i = 0; i < count; ++i) {
            UnloadImage(glyphs[i].image);
            glyphs[i].image = ImageFromImage(atlas, inside(recs[i], atlas));
        }
        UnloadImage(atlas);
        out = {size, count, atlas_padding, texture, recs, glyphs};
        return true;
    }

    // -----------------------------------------------------------------------------------------
    // Image fonts: glyphs drawn on a grid of raylib's key colour (magenta), characters from ' ' on.
    // raylib's LoadFontFromImage scans the image for the grid with reads one pixel past a row (past
    // the image, on its last row) and writes each glyph found into arrays of 256 on its stack, with
    // no count. So the same scan runs here first, bounded, and raylib gets only an image whose grid
    // it reads inside the image and that holds 1 to 256 glyphs.
    // -----------------------------------------------------------------------------------------

    static constexpr int max_image_glyphs = 256;

    static const char *image_grid(const ::Color *px, int w, int h) noexcept {
        auto key = [&](std::int64_t i) {
            const ::Color &c = px[i];
            return c.r == 255 && c.g == 0 && c.b == 255 && c.a == 255;
        };
        const std::int64_t pixels = std::int64_t{w} * h;
        int x = 0, y = 0;
        bool found = false;
        for (; y < h && !found; ++y) {
            for (x = 0; x < w; ++x)
                if (!key(std::int64_t{y} * w + x)) break;
            std::int64_t at = std::int64_t{y} * w + x; // the pixel raylib reads next
            if (at >= pixels) break;
            found = !key(at);
            if (found) break;
        }
        if (!found || x == 0 || y == 0 || x >= w) return "it holds no glyphs on a magenta grid";
        int spacing = x, line_spacing = y;
        int height = 0;
        while (line_spacing + height < h && !key(std::int64_t{line_spacing + height} * w + spacing)) ++height;
        if (height == 0) return "it holds no glyphs on a magenta grid";
        int count = 0;
        for (std::int64_t row = line_spacing; row < h; row += height + line_spacing) {
            for (int at = spacing; at < w && !key(row * w + at);) {
                if (count == max_image_glyphs)
                    return "it holds more than the 256 glyphs raylib reads from an image";
                ++count;
                int width = 0;
                while (at + width < w && !key(row * w + at + width)) ++width;
                at += width + spacing;
            }
        }
        return nullptr;
    }

    static bool load_image_font(const file::FilePath &path, const file::Bytes &bytes, int limit,
                                ::Font &out) noexcept {
        ::Image image = LoadImageFromMemory(path.extension(), bytes.data(), bytes.int_size());
        if (!image.data) return refuse(path, "it is neither a font nor an image raylib can decode");
        const char *why = nullptr;
        if (image.width > limit || image.height > limit) {
            why = "its image is larger than the largest texture";
        } else {
            ::Color *px = LoadImageColors(image);
            why = px ? image_grid(px, image.width, image.height) : "raylib cannot read its pixels";
            UnloadImageColors(px);
        }
        if (!why) out = LoadFontFromImage(image, MAGENTA, ' ');
        UnloadImage(image);
        return why ? refuse(path, why) : true;
    }

    // -----------------------------------------------------------------------------------------
    // BMFont. raylib reads a .fnt by its path (LoadBMFont: no loader from memory), with fixed
    // buffers, unchecked searches and no bounds on the counts and rectangles it reads. So the file
    // is read here (bmfont.hpp), its page images through the same file reads as the font itself.
    // -----------------------------------------------------------------------------------------

    /// The page image `name` beside the .fnt at `path`, read whole.
    static bool read_page(const file::FilePath &path, const std::string &name, file::FilePath &page,
                          file::Bytes &bytes) noexcept {
        const char *fnt = path.c_str();
        const char *slash = std::strrchr(fnt, '/');
        std::string joined =
            slash ? std::string(fnt, static_cast<std::size_t>(slash - fnt + 1)) + name : name;
        owned encoded(PyBytes_FromStringAndSize(joined.data(), static_cast<Py_ssize_t>(joined.size())));
        if (!encoded) return false;
        if (!file::to_path("page", encoded.get(), page)) return false;
        // A page is named by the font; its errors name the file read.
        if (PyUnicode_Check(path.given.get())) {
            owned decoded(PyUnicode_DecodeFSDefault(joined.c_str()));
            if (!decoded) return false;
            page.passed = owned::borrow(decoded.get());
            page.given = std::move(decoded);
        }
        return file::read_file(page, bytes, "cannot load a font page");
    }

    static bool load_bmfont(const file::FilePath &path, const file::Bytes &bytes, int limit,
                            ::Font &out) noexcept {
        bmfont::Description d;
        if (const char *why =
                bmfont::parse(reinterpret_cast<const char *>(bytes.data()), bytes.size(), limit, d))
            return refuse(path, why);
        ::Image atlas = GenImageColor(d.scale_w, d.scale_h * d.pages, BLANK);
        if (!atlas.data) return PyErr_NoMemory() != nullptr;
        for (int i = 0; i < d.pages; ++i) {
            file::FilePath page;
            file::Bytes data;
            if (!read_page(path, d.files[static_cast<std::size_t>(i)], page, data)) {
                UnloadImage(atlas);
                return false;
            }
            ::Image im = LoadImageFromMemory(page.extension(), data.data(), data.int_size());
            if (!im.data || im.width > limit || im.height > limit) {
                UnloadImage(im);
                UnloadImage(atlas);
                return refuse(page, "cannot load a font page: it is not an image raylib can decode");
            }
            bmfont::paste(atlas, im, i * d.scale_h, d.scale_w, d.scale_h);
            UnloadImage(im);
        }
        // Reading the pages released the interpreter lock: the window may have closed meanwhile.
        bool ready = window_ready("Font.load");
        if (ready) out = bmfont::font(d, atlas);
        UnloadImage(atlas);
        return ready;
    }

    // -----------------------------------------------------------------------------------------
    // Loading
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static bool refuse(const file::FilePath &path, const char *why) noexcept {
        PyErr_Format(PyExc_ValueError, "not a font raylib can load (%s): %R", why, path.given.get());
        return false;
    }

    static char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    static bool extension_is(const file::FilePath &path, const char *ext) noexcept {
        const char *e = path.extension();
        std::size_t n = std::strlen(ext);
        if (std::strlen(e) != n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (lower(e[i]) != ext[i]) return false;
        return true;
    }

    /// The largest .fnt read: a description of every Unicode character takes far less.
    static constexpr std::size_t max_description_bytes = std::size_t{1} << 26;

    static PyObject *load(const file::FilePath &path, int size, PyObject *wanted) noexcept {
        if (size < 1) [[unlikely]]
            return raise_format(PyExc_ValueError, "size must be at least 1 (got %d)", size);
        Characters codepoints;
        if (wanted != Py_None && !codepoints.read(wanted)) return nullptr;
        if (!window_ready("Font.load")) return nullptr;
        window::Stamp now = window::now();
        int limit = atlas_limit(now);
        if (size > limit - 2 * atlas_padding) [[unlikely]]
            return too_large(size, limit), nullptr;
        bool truetype = extension_is(path, ".ttf") || extension_is(path, ".otf");
        bool description = extension_is(path, ".fnt");
        file::Bytes bytes;
        if (!file::read_file(path, bytes, "cannot load a font",
                             description ? max_description_bytes : INT_MAX))
            return nullptr;
        // Reading released the interpreter lock: the window may have closed in the meantime.
        if (!window_ready("Font.load")) return nullptr;
        ::Font raw{};
        bool ok =
            truetype ? load_truetype(path, bytes, size, wanted == Py_None ? nullptr : &codepoints, limit, raw)
            : description ? load_bmfont(path, bytes, limit, raw)
                          : load_image_font(path, bytes, limit, raw);
        if (!ok) return nullptr;
        if (raw.texture.id == 0 || !IsFontValid(raw)) {
            UnloadFont(raw);
            return raise(PyExc_RuntimeError, "raylib could not make the font's atlas texture");
        }
        return wrap(raw, false);
    }

    static PyObject *get_default() noexcept {
        if (!window_ready("Font.default")) return nullptr;
        return wrap(GetFontDefault(), true);
    }

    /// An empty font (Font()), holding nothing.
    static PyObject *tp_new(PyTypeObject *type, PyObject *args, PyObject *kwds) noexcept {
        if (PyTuple_GET_SIZE(args) != 0 || (kwds && PyDict_GET_SIZE(kwds) != 0)) [[unlikely]]
            return raise(PyExc_TypeError,
                         "Font() takes no arguments (Font.load and Font.default make fonts)");
        object *s = allocate(type);
        if (!s) [[unlikely]]
            return nullptr;
        s->texture = Py_NewRef(Py_None);
        return as_python(s);
    }

    /// A new Font holding `raw`, made under the open window; released here when no object can be made.
    static PyObject *wrap(const ::Font &raw, bool is_default) noexcept {
        object *s = allocate();
        if (s) {
            s->raw = raw;
            s->is_default = is_default;
            s->made = window::now();
            s->texture = Texture::table->new_(raw.texture);
        }
        if (!s || !s->texture) [[unlikely]] {
            if (s) {
                s->texture = Py_NewRef(Py_None);
                Py_DECREF(as_python(s));
            } else if (!is_default) {
                UnloadFont(raw);
            }
            return nullptr;
        }
        return as_python(s);
    }

    /// `load` with its defaults: the binder takes every parameter, so those left out are handed
    /// over as keywords.
    static PyObject *load_entry(PyObject *self, PyObject *const *args, size_t nargsf,
                                PyObject *kwnames) noexcept {
        constexpr auto entry = static_entry<"load", load, file::Path<"file_name">, Size, Codepoints>;
        Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
        Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
        if (nargs + nkw > 3 || nargs + nkw == 0) return entry(self, args, nargsf, kwnames);
        owned size(PyLong_FromLong(32));
        PyObject *names[2] = {interned<"size">(), interned<"codepoints">()};
        PyObject *defaults[2] = {size.get(), Py_None};
        if (!size || !names[0] || !names[1]) return nullptr;
        PyObject *all[5];
        std::copy_n(args, nargs + nkw, all);
        owned keywords(PyTuple_New(0));
        Py_ssize_t added = 0;
        for (int i = 0; i < 2; ++i) {
            bool given = nargs > i + 1;
            for (Py_ssize_t k = 0; k < nkw && !given; ++k)
                given = PyUnicode_Compare(PyTuple_GET_ITEM(kwnames, k), names[i]) == 0;
            if (PyErr_Occurred()) PyErr_Clear(); // a keyword that is not a str: the binder says so
            if (!given) {
                all[nargs + nkw + added] = defaults[i];
                owned grown(PySequence_Concat(keywords.get(), owned(PyTuple_Pack(1, names[i])).get()));
                if (!grown) return nullptr;
                keywords = std::move(grown);
                ++added;
            }
        }
        if (added == 0) return entry(self, args, nargsf, kwnames);
        if (kwnames) {
            owned joined(PySequence_Concat(kwnames, keywords.get()));
            if (!joined) return nullptr;
            keywords = std::move(joined);
        }
        return entry(self, all, static_cast<size_t>(nargs), keywords.get());
    }

    static constexpr const char *load_doc =

        "The font in the file file_name (str, bytes or os.PathLike), loaded into the open window.\n\n"
        "TTF and OTF fonts are rasterised at `size` pixels for the characters of `codepoints` (a str; None:\n"
        "raylib's default set, ' ' to '~'); a BMFont (.fnt, text form, its page images beside it) and an\n"
        "image font (glyphs on a magenta grid, from ' ' on) keep their own size and characters.\n"
        "FileNotFoundError (an OSError) when the file cannot be read; ValueError naming the file when it is\n"
        "not a font raylib can load, for a size below 1 or so large that the atlas would exceed the\n"
        "largest texture, and for codepoints that are empty or hold a lone surrogate; RuntimeError\n"
        "with no window open.";

    // -----------------------------------------------------------------------------------------
    // Release. A font is its glyph data in the process's memory and its atlas in the window's
    // context. Once that window is closed only the memory is released; off the window's thread an
    // explicit release is refused and one at deallocation waits for that thread. raylib's own
    // font is never released.
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static void wrong_thread() noexcept {
        PyErr_SetString(PyExc_RuntimeError,
                        "a Font can be released only on the thread of the window it was loaded in");
        add_traceback<qual<"unload">>();
    }

    template <bool AtDeallocation> static void release(object *s) noexcept {
        if (!s->raw.glyphs && !s->raw.recs && s->raw.texture.id == 0) return;
        if (s->is_default) {
            s->raw = {};
            return;
        }
        if (!window::release_owned<AtDeallocation>(s->raw, s->made, window::now())) [[unlikely]]
            wrong_thread();
    }

    static void c_unload(object *s) noexcept { release<false>(s); }

    static void dealloc(PyObject *self) noexcept {
        PyObject_GC_UnTrack(self);
        if (!release_in_dealloc<qualname>(self, [](PyObject *o) { release<true>(as_object(o)); }))
            [[unlikely]]
            return;
        Py_CLEAR(as_object(self)->texture);
        Py_TYPE(self)->tp_free(self);
    }

    static int traverse(PyObject *self, visitproc visit, void *arg) noexcept {
        Py_VISIT(as_object(self)->texture);
        return 0;
    }

    static int clear(PyObject *self) noexcept {
        Py_SETREF(as_object(self)->texture, Py_NewRef(Py_None));
        return 0;
    }

    // -----------------------------------------------------------------------------------------
    // Members
    // -----------------------------------------------------------------------------------------

    static bool valid(object *s) noexcept {
        return font::drawable(s, window::now()) && s->raw.texture.id != 0;
    }
    static PyObject *base_size(object *s) noexcept { return PyLong_FromLong(s->raw.baseSize); }
    static PyObject *glyph_count(object *s) noexcept { return PyLong_FromLong(s->raw.glyphCount); }
    static PyObject *glyph_padding(object *s) noexcept { return PyLong_FromLong(s->raw.glyphPadding); }
    static PyObject *texture(object *s) noexcept { return Py_NewRef(s->texture); }
    static bool is_default(object *s) noexcept { return s->is_default != 0; }

    static constexpr PropertyDef properties[] = {
        property<"valid", valid>().doc(
            "Whether the font can be drawn: loaded, not released, and its window still open."),
        property<"base_size", base_size>().typed("int").doc(
            "The pixel size its glyphs were made at (0 once released)."),
        property<"glyph_count", glyph_count>().typed("int").doc(
            "How many glyphs it holds (0 once released)."),
        property<"glyph_padding", glyph_padding>().typed("int").doc(
            "The pixels left around each glyph in the atlas (0 once released)."),
        property<"texture", texture>()
            .typed("Texture | None")
            .doc("The glyph atlas, as a Texture view that never releases it."),
        property<"is_default", is_default>().doc("Whether this is raylib's built-in font (Font.default())."),
    };

    static constexpr FunctionDef methods[] = {
        method<"unload", c_unload>().doc(
            "Releases the font (once; later calls do nothing; the built-in font is only let go of). "
            "RuntimeError on a thread other than its window's."),
        [] {
            FunctionDef d = static_method<"load", load, file::Path<"file_name">, Size, Codepoints>();
            d.call = load_entry;
            return d.returning("Font").doc(load_doc);
        }(),
        static_method<"default", get_default>().returning("Font").doc(
            "raylib's built-in font of the open window (never released). RuntimeError with no window open."),
    };

    static int prepare() noexcept { return window::attach_pending_releases(); }

    static constexpr fixed_string pickling_refused =
        "a Font cannot be pickled: it lives in a window's OpenGL context";
};

constinit font::VTable vtable = {FontClass::get_default, FontClass::c_unload};

} // namespace

PyMODINIT_FUNC PyInit_font() { return ClassModule<FontClass, &vtable>::definition(); }
