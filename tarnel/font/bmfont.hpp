// BMFont descriptions (AngelCode's .fnt, text form): the lines a font's glyphs are read from, every
// value checked against the pages it names, and the font record made from them and the pages' atlas.
#pragma once

#include <cstdint>
#include <cstring>
#include <raylib.h>
#include <string>
#include <vector>

namespace tarnel::font::bmfont {

struct Glyph {
    long id, x, y, width, height, xoffset, yoffset, xadvance, page;
};

struct Description {
    int line_height = 0, scale_w = 0, scale_h = 0, pages = 0;
    std::vector<std::string> files;
    std::vector<Glyph> glyphs;
};

/// The most pages read; each is a texture-sized image stacked under the last in one atlas.
constexpr int max_pages = 16;

namespace detail {

/// One line, "tag key=value key="quoted value" ...".
struct Line {
    const char *p, *end;

    static bool space(char c) noexcept { return c == ' ' || c == '\t' || c == '\r'; }
    void skip() noexcept {
        while (p < end && space(*p)) ++p;
    }
    /// The next word, up to a space or '='.
    std::string word() noexcept {
        skip();
        const char *s = p;
        while (p < end && !space(*p) && *p != '=') ++p;
        return {s, p};
    }
    /// The next `key=value`; false at the end of the line or for a malformed pair.
    bool pair(std::string &key, std::string &value, bool &ok) noexcept {
        key = word();
        if (key.empty()) return false;
        if (p == end || *p != '=') return ok = false;
        ++p;
        if (p < end && *p == '"') {
            const char *s = ++p;
            while (p < end && *p != '"') ++p;
            if (p == end) return ok = false;
            value.assign(s, p++);
        } else {
            const char *s = p;
            while (p < end && !space(*p)) ++p;
            value.assign(s, p);
        }
        return true;
    }
};

/// A decimal integer of at most 9 digits, with an optional sign (so within +-10^9).
inline bool number(const std::string &s, long &out) noexcept {
    std::size_t i = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size() || s.size() - i > 9) return false;
    long v = 0;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (s[j] < '0' || s[j] > '9') return false;
        v = v * 10 + (s[j] - '0');
    }
    out = s[0] == '-' ? -v : v;
    return true;
}

} // namespace detail

/// Reads the description in `text`; null when it is usable, else why not ("it ..."). Pages are at
/// most `limit` pixels square and all of them at most `limit` pixels high together.
inline const char *parse(const char *text, std::size_t size, int limit, Description &d) noexcept {
    if (size >= 3 && std::memcmp(text, "BMF", 3) == 0)
        return "it is a binary BMFont; only the text form is read";
    bool common = false;
    const char *end = text + size;
    for (const char *p = text; p < end;) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!eol) eol = end;
        if (std::memchr(p, '\0', static_cast<std::size_t>(eol - p))) return "it is not a text file";
        detail::Line line{p, eol};
        p = eol + 1;
        std::string tag = line.word(), key, value;
        bool ok = true;
        if (tag == "common") {
            long fields[4] = {0, 0, 0, 0};
            static constexpr const char *names[4] = {"lineHeight", "scaleW", "scaleH", "pages"};
            while (line.pair(key, value, ok))
                for (int i = 0; i < 4; ++i)
                    if (key == names[i] && !detail::number(value, fields[i]))
                        return "its common line has a bad number";
            if (!ok) return "its common line is malformed";
            if (fields[0] < 1 || fields[1] < 1 || fields[2] < 1 || fields[3] < 1)
                return "its common line lacks the line height, page size or page count";
            if (fields[1] > limit || fields[3] > max_pages || fields[2] * fields[3] > limit)
                return "its pages are larger than the largest texture";
            d.line_height = static_cast<int>(fields[0]);
            d.scale_w = static_cast<int>(fields[1]);
            d.scale_h = static_cast<int>(fields[2]);
            d.pages = static_cast<int>(fields[3]);
            d.files.assign(static_cast<std::size_t>(d.pages), std::string());
            common = true;
        } else if (tag == "page") {
            if (!common) return "a page comes before its common line";
            long id = -1;
            std::string name;
            while (line.pair(key, value, ok)) {
                if (key == "id" && !detail::number(value, id)) return "a page has a bad id";
                if (key == "file") name = value;
            }
            if (!ok || id < 0 || id >= d.pages || name.empty()) return "a page line is malformed";
            d.files[static_cast<std::size_t>(id)] = name;
        } else if (tag == "char") {
            if (!common) return "a character comes before the common line";
            Glyph g{};
            long *fields[] = {&g.id,      &g.x,       &g.y,        &g.width, &g.height,
                              &g.xoffset, &g.yoffset, &g.xadvance, &g.page};
            static constexpr const char *names[] = {"id",      "x",       "y",        "width", "height",
                                                    "xoffset", "yoffset", "xadvance", "page"};
            unsigned seen = 0;
            while (line.pair(key, value, ok))
                for (unsigned i = 0; i < 9; ++i)
                    if (key == names[i]) {
                        if (!detail::number(value, *fields[i])) return "a character has a bad number";
                        seen |= 1u << i;
                    }
            if (!ok || seen != 0x1ff) return "a character line is malformed";
            if (g.id < 0 || g.id > 0x10FFFF || g.page < 0 || g.page >= d.pages || g.x < 0 || g.y < 0 ||
                g.width < 0 || g.height < 0 || g.x + g.width > d.scale_w || g.y + g.height > d.scale_h)
                return "a character lies outside its page";
            d.glyphs.push_back(g);
        }
    }
    if (!common) return "it has no common line";
    for (const std::string &f : d.files)
        if (f.empty()) return "a page has no image";
    if (d.glyphs.empty()) return "it has no characters";
    if (d.glyphs.size() > static_cast<std::size_t>(INT32_MAX / 64)) return "it has too many characters";
    return nullptr;
}

/// Copies `page` (any format) into rows `top`... of `atlas` (RGBA, `w` wide), cut to `w` x `h`. A
/// greyscale page is its glyphs' coverage: white, with the grey as alpha (as raylib reads one).
inline void paste(Image &atlas, Image &page, int top, int w, int h) noexcept {
    if (page.format == PIXELFORMAT_UNCOMPRESSED_GRAYSCALE) {
        Image alpha = ImageCopy(page);
        ImageFormat(&alpha, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        auto *px = static_cast<unsigned char *>(alpha.data);
        if (px)
            for (std::int64_t i = 0, n = std::int64_t{alpha.width} * alpha.height; i < n; ++i) {
                px[4 * i + 3] = px[4 * i];
                px[4 * i] = px[4 * i + 1] = px[4 * i + 2] = 255;
            }
        UnloadImage(page);
        page = alpha;
    } else {
        ImageFormat(&page, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    }
    if (!page.data || page.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) return;
    int cols = page.width < w ? page.width : w, rows = page.height < h ? page.height : h;
    auto *to = static_cast<unsigned char *>(atlas.data);
    const auto *from = static_cast<const unsigned char *>(page.data);
    for (int y = 0; y < rows; ++y)
        std::memcpy(to + 4 * (std::int64_t{top + y} * atlas.width), from + 4 * (std::int64_t{y} * page.width),
                    4 * static_cast<std::size_t>(cols));
}

/// The font of `d` over `atlas`: its texture made from the atlas, its glyphs' rectangles and metrics
/// (their images left empty: drawing reads the atlas alone). Empty when memory runs out.
inline ::Font font(const Description &d, const Image &atlas) noexcept {
    int count = static_cast<int>(d.glyphs.size());
    auto *glyphs = static_cast<GlyphInfo *>(MemAlloc(static_cast<unsigned>(count * sizeof(GlyphInfo))));
    auto *recs = static_cast<Rectangle *>(MemAlloc(static_cast<unsigned>(count * sizeof(Rectangle))));
    if (!glyphs || !recs) {
        MemFree(glyphs);
        MemFree(recs);
        return {};
    }
    for (int i = 0; i < count; ++i) {
        const Glyph &g = d.glyphs[static_cast<std::size_t>(i)];
        recs[i] = {static_cast<float>(g.x), static_cast<float>(g.y + g.page * d.scale_h),
                   static_cast<float>(g.width), static_cast<float>(g.height)};
        glyphs[i] = {static_cast<int>(g.id),
                     static_cast<int>(g.xoffset),
                     static_cast<int>(g.yoffset),
                     static_cast<int>(g.xadvance),
                     {}};
    }
    return {d.line_height, count, 0, LoadTextureFromImage(atlas), recs, glyphs};
}

} // namespace tarnel::font::bmfont
