// Checks of XM and MOD modules before raylib's players (jar_xm, jar_mod) are given them. Both
// players trust the file's counts and indices; each check below names what the player does with a
// value outside it. A module that passes is laid out as the player reads it; what is inside (the
// notes and effects) is left to the player, which bounds what it plays by the checked layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarnel::music {

/// Little-endian reads that give 0 past the end, as jar_xm's own reads do.
struct Bytes {
    const unsigned char *data;
    std::size_t size;
    unsigned u8(std::size_t at) const noexcept { return at < size ? data[at] : 0u; }
    unsigned u16(std::size_t at) const noexcept { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const noexcept { return u16(at) | std::uint32_t{u16(at + 2)} << 16; }
};

/// Whether jar_xm can load and play the XM module in `data` without reading or writing outside
/// its buffers.
inline bool xm_playable(const unsigned char *data, std::size_t size) noexcept {
    const Bytes b{data, size};
    // jar_xm's own first check; raylib then frees a context that was never made.
    if (size < 60 || std::memcmp(data, "Extended Module: ", 17) != 0 || data[37] != 0x1A ||
        data[58] != 0x04 || data[59] != 0x01)
        return false;
    const unsigned length = b.u16(64), restart = b.u16(66), channels = b.u16(68), patterns = b.u16(70),
                   instruments = b.u16(72), tempo = b.u16(76), bpm = b.u16(78);
    // The order table has 256 entries, and the loop that checks it counts in 8 bits (a length
    // above 255 never ends); restarting past the song reads past the table. A pattern the song
    // names that does not exist makes jar_xm free its context, which raylib frees again.
    if (length == 0 || length > 255 || restart >= length) return false;
    for (unsigned i = 0; i < length; ++i)
        if (b.u8(80 + i) >= patterns) return false;
    // Channels beyond 32 (XM's most) and a tempo or BPM of 0 (ticks of infinite length).
    if (channels == 0 || channels > 32 || patterns > 256 || instruments > 128 || tempo == 0 || bpm == 0)
        return false;
    std::size_t at = 60 + std::size_t{b.u32(60)};
    for (unsigned p = 0; p < patterns; ++p) {
        const unsigned rows = b.u16(at + 5), packed = b.u16(at + 7);
        // jar_xm keeps a table of 256 rows a song position (FastTracker's most rows a pattern).
        if (rows == 0 || rows > 256) return false;
        at += b.u32(at);
        // jar_xm unpacks into rows x channels slots without counting them, its offset in 16 bits.
        const std::size_t slots = std::size_t{rows} * channels;
        std::size_t k = 0;
        for (std::uint16_t j = 0; j < packed; ++k) {
            if (k >= slots) return false;
            const unsigned note = b.u8(at + j);
            if (note & 0x80) {
                ++j;
                for (unsigned bit = 0; bit < 5; ++bit)
                    if (note & (1u << bit)) ++j;
            } else {
                j = static_cast<std::uint16_t>(j + 5);
            }
        }
        at += packed;
        if (at > size) return false;
    }
    for (unsigned i = 0; i < instruments; ++i) {
        const unsigned samples = b.u16(at + 27);
        std::uint32_t sample_header = 0;
        if (samples > 0) {
            // Envelopes hold 12 points; their sustain and loop points index them.
            if (samples > 16) return false;
            sample_header = b.u32(at + 29);
            for (unsigned e = 0; e < 2; ++e) {
                const unsigned points = b.u8(at + 225 + e);
                if (points > 12) return false;
                for (unsigned k = 0; k < 3; ++k)
                    if (b.u8(at + 227 + 3 * e + k) >= 12) return false;
            }
        }
        at += b.u32(at);
        std::uint64_t total = 0;
        for (unsigned s = 0; s < samples; ++s) {
            const std::uint32_t length_bytes = b.u32(at), loop_start = b.u32(at + 4),
                                loop_length = b.u32(at + 8);
            const unsigned flags = b.u8(at + 14);
            // Loops are played between their points without checking them against the length.
            if ((flags & 3) != 0 && std::uint64_t{loop_start} + loop_length > length_bytes) return false;
            if (length_bytes > INT32_MAX) return false;
            total += length_bytes;
            at += sample_header;
            if (at > size) return false;
        }
        // The samples' data must be in the file (its size bounds what jar_xm allocates for it).
        at += total;
        if (at > size) return false;
    }
    return true;
}

/// Whether jar_mod can load and play the MOD module in `data`.
inline bool mod_playable(const unsigned char *data, std::size_t size) noexcept {
    // jar_mod copies a 1084-byte header whatever the file's size.
    if (size < 1084) return false;
    static constexpr const char *signatures[] = {"M!K!", "M.K.", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN",
                                                 "10CH", "12CH", "14CH", "16CH", "18CH", "20CH", "22CH",
                                                 "24CH", "26CH", "28CH", "30CH", "32CH"};
    static constexpr unsigned channel_counts[] = {4,  4,  4,  8,  4,  6,  8,  10, 12, 14,
                                                  16, 18, 20, 22, 24, 26, 28, 30, 32};
    unsigned channels = 0;
    for (std::size_t i = 0; i < sizeof signatures / sizeof *signatures; ++i)
        if (std::memcmp(data + 1080, signatures[i], 4) == 0) channels = channel_counts[i];
    // A module without a signature is an old one of 15 samples, which jar_mod moves into place.
    const bool old = channels == 0;
    const unsigned sample_count = old ? 15 : 31;
    const std::size_t table = old ? 472 : 952, first_pattern = old ? 600 : 1084;
    if (old) channels = 4;
    const unsigned length = data[table - 2];
    // The song's positions index an order table of 128 entries ...
    if (length == 0 || length > 128) return false;
    unsigned highest = 0;
    for (unsigned i = 0; i < 128; ++i) {
        // ... whose entries index 128 pattern pointers (all 128 are loaded).
        if (data[table + i] >= 128) return false;
        if (data[table + i] > highest) highest = data[table + i];
    }
    const std::size_t pattern_bytes = 256u * channels;
    std::size_t at = first_pattern + (highest + 1) * pattern_bytes;
    if (at >= size) return false;
    // A pattern break to a row past 63 (Dxy, row 10x + y) is never caught by the end-of-pattern
    // test, and the player reads on past the patterns.
    for (std::size_t n = first_pattern; n + 4 <= at; n += 4)
        if ((data[n + 2] & 0x0F) == 0x0D && (data[n + 3] >> 4) * 10 + (data[n + 3] & 0x0F) > 63) return false;
    for (unsigned i = 0; i < sample_count; ++i) {
        const unsigned char *s = data + 20 + 30 * i;
        // As jar_mod computes them: words doubled, kept in 16 bits.
        const auto length_bytes = static_cast<std::uint16_t>((s[22] << 8 | s[23]) * 2);
        const auto loop_start = static_cast<std::uint16_t>((s[26] << 8 | s[27]) * 2);
        if (length_bytes == 0) continue;
        // A loop starting past the sample's end makes the loop length wrap, and the player read
        // that far past the sample.
        if (loop_start > length_bytes) return false;
        at += length_bytes;
        if (at > size) return false;
    }
    return true;
}

} // namespace tarnel::music
