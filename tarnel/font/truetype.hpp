// The checks a TrueType or OpenType file passes before raylib hands it to stb_truetype, which reads
// the font's tables at the offsets the file gives without checking them against the file's size.
// What stb_truetype reads when raylib rasterises a font is checked here: the table directory, the
// extent of every table, and inside the tables it follows (cmap, head, hhea, maxp, hmtx, loca, glyf)
// every offset, count and glyph index it would read through. CFF outlines (OpenType's other kind)
// are read by stb_truetype through a bounded buffer, which the project's raylib sizes to the table
// (scripts/patches/).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnel::font::truetype {

/// What the loader needs to know of a font that passed the checks, to bound the size of its atlas.
struct Metrics {
    int units_height = 0; ///< ascent - descent (hhea): the font units that make `size` pixels
    int box_width = 0;    ///< the width of the box every glyph lies in (head's, and each glyph's own)
    int box_height = 0;
    int max_advance = 0;      ///< the widest advance (hmtx), in font units
    std::uint64_t mapped = 0; ///< how many characters the character map maps to a glyph
};

namespace detail {

struct Span {
    const unsigned char *p = nullptr;
    std::uint64_t n = 0;
    bool has(std::uint64_t at, std::uint64_t count) const noexcept { return at <= n && count <= n - at; }
    unsigned u8(std::uint64_t at) const noexcept { return p[at]; }
    unsigned u16(std::uint64_t at) const noexcept { return unsigned{p[at]} << 8 | p[at + 1]; }
    int s16(std::uint64_t at) const noexcept { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const noexcept {
        return std::uint32_t{p[at]} << 24 | std::uint32_t{p[at + 1]} << 16 | std::uint32_t{p[at + 2]} << 8 |
               p[at + 3];
    }
    Span sub(std::uint64_t at, std::uint64_t count) const noexcept { return {p + at, count}; }
};

constexpr std::uint32_t tag(const char (&t)[5]) {
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

struct Font {
    Span file, cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
    bool has_cmap = false, has_head = false, has_hhea = false, has_hmtx = false, has_maxp = false,
         has_loca = false, has_glyf = false, has_cff = false;
    unsigned glyphs = 0;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

/// The table directory: every table lies inside the file; the first of each tag is the one
/// stb_truetype finds.
inline const char *directory(Font &f) noexcept {
    const Span &d = f.file;
    if (!d.has(0, 12)) return "it is too short to be a font";
    std::uint32_t version = d.u32(0);
    if (version == tag("ttcf")) return "it is a font collection, which raylib does not read";
    if (version != 0x00010000 && version != tag("true") && version != tag("OTTO") && version != 0x31000000 &&
        version != tag("typ1"))
        return "it is not a TrueType or OpenType font";
    unsigned count = d.u16(4);
    if (!d.has(12, 16ull * count)) return "its table directory runs past the end of the file";
    struct Wanted {
        std::uint32_t tag;
        Span *span;
        bool *found;
    } wanted[] = {{tag("cmap"), &f.cmap, &f.has_cmap}, {tag("head"), &f.head, &f.has_head},
                  {tag("hhea"), &f.hhea, &f.has_hhea}, {tag("hmtx"), &f.hmtx, &f.has_hmtx},
                  {tag("maxp"), &f.maxp, &f.has_maxp}, {tag("loca"), &f.loca, &f.has_loca},
                  {tag("glyf"), &f.glyf, &f.has_glyf}, {tag("CFF "), &f.cff, &f.has_cff}};
    for (unsigned i = 0; i < count; ++i) {
        std::uint64_t at = 12 + 16ull * i;
        std::uint32_t t = d.u32(at), offset = d.u32(at + 8), length = d.u32(at + 12);
        if (!d.has(offset, length)) return "a table runs past the end of the file";
        for (Wanted &w : wanted)
            if (w.tag == t && !*w.found) {
                *w.span = d.sub(offset, length);
                *w.found = true;
            }
    }
    if (!f.has_cmap || !f.has_head || !f.has_hhea || !f.has_hmtx || !f.has_maxp)
        return "it lacks one of the tables cmap, head, hhea, hmtx and maxp";
    if (f.has_glyf ? !f.has_loca : !f.has_cff) return "it has neither TrueType (glyf, loca) nor CFF outlines";
    return nullptr;
}

/// head, hhea, maxp and hmtx: the fields read, and one advance per glyph.
inline const char *metrics(Font &f, Metrics &m) noexcept {
    if (!f.head.has(0, 54) || !f.hhea.has(0, 36) || !f.maxp.has(0, 6)) return "a header table is too short";
    f.x_min = f.head.s16(36), f.y_min = f.head.s16(38), f.x_max = f.head.s16(40), f.y_max = f.head.s16(42);
    if (f.x_min > f.x_max || f.y_min > f.y_max) return "its glyph box (head) is empty";
    if (f.has_glyf && f.head.u16(50) > 1) return "its glyph locations have an unknown format";
    m.units_height = f.hhea.s16(4) - f.hhea.s16(6);
    if (m.units_height <= 0) return "its ascent is not above its descent (hhea)";
    f.glyphs = f.maxp.u16(4);
    if (f.glyphs == 0) return "it has no glyphs";
    unsigned long_metrics = f.hhea.u16(34);
    if (long_metrics == 0) return "it has no horizontal metrics";
    // Glyph g's advance is entry min(g, long_metrics - 1); its side bearing lies after the entries.
    std::uint64_t need =
        4ull * long_metrics + (f.glyphs > long_metrics ? 2ull * (f.glyphs - long_metrics) : 0);
    if (!f.hmtx.has(0, need)) return "its horizontal metrics (hmtx) run past their table";
    for (unsigned i = 0; i < long_metrics; ++i)
        if (static_cast<int>(f.hmtx.u16(4ull * i)) > m.max_advance)
            m.max_advance = static_cast<int>(f.hmtx.u16(4ull * i));
    return nullptr;
}

// --- character map ---------------------------------------------------------------------------

[[gnu::cold]] inline const char *beyond_glyphs() noexcept {
    return "its character map names a glyph the font does not have";
}

/// Format 4 (segments of 16-bit characters), read as stb_truetype reads it: its binary search
/// trusts the header's search fields, and a segment's glyph indices lie at offsets the segment gives.
inline const char *segments(const Font &f, Span s, Metrics &m) noexcept {
    if (!s.has(0, 14)) return "its character map is cut short";
    unsigned count = s.u16(6) / 2;
    if (count == 0 || !s.has(16, 8ull * count)) return "its character map's segments run past their table";
    unsigned power = 1, log = 0;
    while (power * 2 <= count) power *= 2, ++log;
    if (s.u16(8) != 2 * power || s.u16(10) != log || s.u16(12) != 2 * count - 2 * power)
        return "its character map's search fields do not match its segments";
    std::uint64_t ends = 14, starts = 16 + 2ull * count, deltas = starts + 2ull * count,
                  ranges = deltas + 2ull * count;
    long previous_end = -1;
    for (unsigned i = 0; i < count; ++i) {
        unsigned end = s.u16(ends + 2 * i), start = s.u16(starts + 2 * i);
        if (start > end || static_cast<long>(start) <= previous_end)
            return "its character map's segments are out of order";
        previous_end = end;
        unsigned delta = s.u16(deltas + 2 * i), range = s.u16(ranges + 2 * i);
        for (unsigned c = start; c <= end; ++c) {
            unsigned glyph;
            if (range == 0) {
                glyph = (c + delta) & 0xffff;
            } else {
                std::uint64_t at = ranges + 2 * i + range + 2ull * (c - start);
                if (!s.has(at, 2)) return "its character map points past its table";
                glyph = s.u16(at);
            }
            if (glyph >= f.glyphs) return beyond_glyphs();
            if (glyph) ++m.mapped;
        }
    }
    return nullptr;
}

/// The subtable stb_truetype chooses (the last Unicode one), checked in its format.
inline const char *character_map(const Font &f, Metrics &m) noexcept {
    const Span &c = f.cmap;
    if (!c.has(0, 4) || !c.has(4, 8ull * c.u16(2))) return "its character map (cmap) is cut short";
    std::uint64_t chosen = 0;
    bool found = false;
    for (unsigned i = 0, n = c.u16(2); i < n; ++i) {
        unsigned platform = c.u16(4 + 8ull * i), encoding = c.u16(6 + 8ull * i);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = c.u32(8 + 8ull * i);
            found = true;
        }
    }
    if (!found) return "it has no Unicode character map";
    if (!c.has(chosen, 2)) return "its character map points past its table";
    Span s = c.sub(chosen, c.n - chosen);
    switch (s.u16(0)) {
    case 0: { // bytes, as many as the subtable's length field says (stb_truetype's bound)
        if (!s.has(0, 6) || s.u16(2) < 6 || !s.has(0, s.u16(2))) return "its character map is cut short";
        for (unsigned i = 6; i < s.u16(2); ++i) {
            if (s.u8(i) >= f.glyphs) return beyond_glyphs();
            if (s.u8(i)) ++m.mapped;
        }
        return nullptr;
    }
    case 6: {
        if (!s.has(0, 10) || !s.has(10, 2ull * s.u16(8))) return "its character map is cut short";
        for (unsigned i = 0; i < s.u16(8); ++i) {
            if (s.u16(10 + 2ull * i) >= f.glyphs) return beyond_glyphs();
            if (s.u16(10 + 2ull * i)) ++m.mapped;
        }
        return nullptr;
    }
    case 4:
        return segments(f, s, m);
    case 12:
    case 13: {
        if (!s.has(0, 16) || !s.has(16, 12ull * s.u32(12))) return "its character map is cut short";
        for (std::uint64_t i = 0, n = s.u32(12); i < n; ++i) {
            std::uint32_t start = s.u32(16 + 12 * i), end = s.u32(20 + 12 * i), glyph = s.u32(24 + 12 * i);
            if (start > end) return "its character map's groups are out of order";
            std::uint64_t last = s.u16(0) == 12 ? std::uint64_t{glyph} + (end - start) : glyph;
            if (last >= f.glyphs) return beyond_glyphs();
            m.mapped += std::uint64_t{end} - start + 1;
        }
        return nullptr;
    }
    default: // formats stb_truetype maps to no glyph
        return nullptr;
    }
}

// --- glyph outlines --------------------------------------------------------------------------

constexpr int max_component_depth = 16;
constexpr std::uint64_t max_points = 1u << 20;

/// Where glyph g's outline lies in glyf (an empty span for a glyph with none).
inline bool glyph_span(const Font &f, unsigned g, Span &out) noexcept {
    bool short_format = f.head.u16(50) == 0;
    std::uint64_t a = short_format ? 2ull * f.loca.u16(2ull * g) : f.loca.u32(4ull * g);
    std::uint64_t b = short_format ? 2ull * f.loca.u16(2ull * g + 2) : f.loca.u32(4ull * g + 4);
    if (a > b || !f.glyf.has(a, b - a)) return false;
    out = f.glyf.sub(a, b - a);
    return true;
}

/// A simple outline: its contour ends rise, and its flags and coordinates lie inside it. Sets
/// `points` to the vertices stb_truetype makes of it.
inline const char *simple_glyph(Span g, int contours, std::uint64_t &points) noexcept {
    std::uint64_t at = 10 + 2ull * contours;
    if (!g.has(10, 2ull * contours + 2)) return "a glyph's contours run past its outline";
    long previous = -1;
    for (int i = 0; i < contours; ++i) {
        long end = g.u16(10 + 2ull * i);
        if (end <= previous) return "a glyph's contours are out of order";
        previous = end;
    }
    std::uint64_t n = static_cast<std::uint64_t>(previous) + 1;
    at += 2 + g.u16(at); // the instructions
    std::uint64_t coordinates = 0;
    unsigned flags = 0, repeat = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        if (repeat == 0) {
            if (!g.has(at, 1)) return "a glyph's points run past its outline";
            flags = g.u8(at++);
            if (flags & 8) {
                if (!g.has(at, 1)) return "a glyph's points run past its outline";
                repeat = g.u8(at++);
            }
        } else {
            --repeat;
        }
        coordinates += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
        coordinates += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
    }
    if (!g.has(at, coordinates)) return "a glyph's points run past its outline";
    points = n + 2ull * contours;
    return nullptr;
}

/// A composite outline's components, as stb_truetype steps through them; each must name a glyph.
template <class F> const char *components(const Font &f, Span g, F each) noexcept {
    std::uint64_t at = 10;
    for (bool more = true; more;) {
        if (!g.has(at, 4)) return "a glyph's components run past its outline";
        unsigned flags = g.u16(at);
        int index = g.s16(at + 2);
        at += 4;
        if (flags & 2) at += (flags & 1) ? 4 : 2;
        at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
        if (!g.has(0, at)) return "a glyph's components run past its outline";
        if (index < 0 || static_cast<unsigned>(index) >= f.glyphs)
            return "a glyph is made of one the font lacks";
        if (const char *why = each(static_cast<unsigned>(index))) return why;
        more = flags & 32;
    }
    return nullptr;
}

/// Every outline: inside glyf, its box not empty, and its composition finite (stb_truetype
/// follows components by recursion, so a glyph made of itself would recurse without end, and one
/// made of copies of copies multiplies its points).
inline const char *outlines(Font &f) noexcept {
    bool short_format = f.head.u16(50) == 0;
    if (!f.loca.has(0, (f.glyphs + 1ull) * (short_format ? 2 : 4)))
        return "its glyph locations (loca) are cut short";
    std::vector<std::uint64_t> points(f.glyphs, 0); // 0: not yet counted
    std::vector<int> composite;
    for (unsigned g = 0; g < f.glyphs; ++g) {
        Span s;
        if (!glyph_span(f, g, s)) return "a glyph's outline lies outside its table";
        if (s.n == 0) {
            points[g] = 1;
            continue;
        }
        if (!s.has(0, 10)) return "a glyph's outline is cut short";
        if (s.s16(2) > s.s16(6) || s.s16(4) > s.s16(8)) return "a glyph's box is empty";
        // The box all glyphs lie in, for the bound on the atlas (head's need not hold them all).
        f.x_min = std::min(f.x_min, s.s16(2)), f.y_min = std::min(f.y_min, s.s16(4));
        f.x_max = std::max(f.x_max, s.s16(6)), f.y_max = std::max(f.y_max, s.s16(8));
        int contours = s.s16(0);
        if (contours > 0) {
            if (const char *why = simple_glyph(s, contours, points[g])) return why;
        } else if (contours < 0) {
            if (const char *why = components(f, s, [](unsigned) -> const char * { return nullptr; }))
                return why;
            composite.push_back(static_cast<int>(g));
        } else {
            points[g] = 1;
        }
    }
    // Composites, counted depth first to a bounded depth.
    struct Count {
        const Font &f;
        std::vector<std::uint64_t> &points;
        const char *operator()(unsigned g, int depth) const noexcept {
            if (points[g]) return nullptr;
            if (depth > max_component_depth) return "a glyph's components nest too deep (or form a loop)";
            Span s;
            glyph_span(f, g, s);
            std::uint64_t total = 1;
            const char *why = components(f, s, [&](unsigned c) -> const char * {
                if (const char *w = (*this)(c, depth + 1)) return w;
                total += points[c];
                return total > max_points ? "a glyph is made of too many points" : nullptr;
            });
            if (why) return why;
            points[g] = total;
            return nullptr;
        }
    } count{f, points};
    for (int g : composite)
        if (const char *why = count(static_cast<unsigned>(g), 0)) return why;
    return nullptr;
}

} // namespace detail

/// Null when stb_truetype can read the font in `data` safely, else why not ("it ..."); `m` then
/// holds what bounds its atlas.
inline const char *check(const unsigned char *data, std::size_t size, Metrics &m) noexcept {
    detail::Font f;
    f.file = {data, size};
    if (const char *why = detail::directory(f)) return why;
    if (const char *why = detail::metrics(f, m)) return why;
    if (const char *why = detail::character_map(f, m)) return why;
    if (f.has_glyf)
        if (const char *why = detail::outlines(f)) return why;
    m.box_width = f.x_max - f.x_min;
    m.box_height = f.y_max - f.y_min;
    return nullptr;
}

} // namespace tarnel::font::truetype
