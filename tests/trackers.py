"""Minimal valid tracker modules, written from their formats' layouts: a four-channel ProTracker
MOD ("M.K.") and a FastTracker 2 XM (version 1.04), each one pattern that plays a looped square
wave sample. `xm_fields()` and `mod_fields()` give the offsets of the header fields a fuzzer aims
at, with their widths and the values worth trying."""

import struct

ROWS = 64


def square(length, amplitude=100):
    """`length` signed 8-bit samples of a square wave (period 32)."""
    return bytes((amplitude if (i // 16) % 2 else -amplitude) & 0xFF for i in range(length))


def mod(*, rows_with_notes=(0, 16, 32, 48), sample_length=2048, speed=6):
    """A ProTracker module: sample 1 a square wave looped whole, notes on channel 0 at the given
    rows of pattern 0 (C-3, period 214), the song pattern 0 once. 1084 + 1024 + sample bytes."""
    title = b"tarnel test".ljust(20, b"\0")
    words = sample_length // 2
    samples = struct.pack(">22sHBBHH", b"square", words, 0, 64, 0, words)
    samples += b"".join(struct.pack(">22sHBBHH", b"", 0, 0, 0, 0, 1) for _ in range(30))
    order = bytes([0] * 128)
    header = title + samples + bytes([1, 127]) + order + b"M.K."
    assert len(header) == 1084
    pattern = bytearray(ROWS * 4 * 4)
    period = 214
    for row in rows_with_notes:
        cell = row * 16  # channel 0
        # sample number's high nibble, period's 12 bits, sample's low nibble, effect, parameter
        pattern[cell : cell + 4] = bytes([(1 & 0xF0) | (period >> 8), period & 0xFF, (1 & 0x0F) << 4, 0])
    # Effect F (set speed) on the first row of channel 1.
    pattern[4:8] = bytes([0, 0, 0x0F, speed])
    return header + bytes(pattern) + square(sample_length)


def mod_fields():
    """(offset, width, values) of a MOD's header fields: sample 1's length, volume, loop start and
    loop length (big-endian words, written here as little-endian bytes of the same width), the song
    length, the order table's first entry, the signature's bytes."""
    words = [0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 0x0100, 0x0004]
    return [
        (20 + 22, 2, words),
        (20 + 25, 1, [0, 64, 65, 0xFF]),
        (20 + 26, 2, words),
        (20 + 28, 2, words),
        (950, 1, [0, 1, 2, 127, 128, 0xFF]),
        (952, 1, [0, 1, 63, 64, 127, 0xFF]),
        (1080, 4, [int.from_bytes(s, "little") for s in (b"M.K.", b"8CHN", b"FLT4", b"xxxx", b"32CH")]),
    ]


def xm(*, notes=(0, 16, 32, 48), sample_length=2048, tempo=6, bpm=125, channels=2):
    """A FastTracker 2 module: one instrument with one 8-bit sample (a square wave, forward loop),
    notes (C-4) on channel 0 at the given rows of the one pattern, which the song plays once."""
    head = b"Extended Module: " + b"tarnel test".ljust(20, b"\0") + b"\x1a"
    head += b"tarnel".ljust(20, b"\0") + struct.pack("<H", 0x0104)
    order = bytes([0] * 256)
    header = struct.pack("<IHHHHHHHH", 276, 1, 0, channels, 1, 1, 1, tempo, bpm) + order
    assert len(header) == 276
    # Pattern data, unpacked: five bytes a channel a row (note, instrument, volume, effect, parameter).
    cells = bytearray()
    for row in range(ROWS):
        for channel in range(channels):
            cells += bytes([49, 1, 0, 0, 0]) if channel == 0 and row in notes else b"\x80"
    pattern = struct.pack("<IBHH", 9, 0, ROWS, len(cells)) + bytes(cells)
    # Instrument: header of 263 bytes (29 common + 234 with the samples' keymap and envelopes).
    instrument = struct.pack("<I22sBH", 263, b"square", 0, 1)
    extra = struct.pack("<I", 40) + bytes(96)  # sample header size, every note plays sample 0
    extra += struct.pack("<4H", 0, 64, 10, 64) + bytes(40)  # volume envelope: 2 points
    extra += struct.pack("<4H", 0, 32, 10, 32) + bytes(40)  # panning envelope: 2 points
    extra += bytes([2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HH", 0, 0)
    instrument += extra
    instrument = instrument.ljust(263, b"\0")
    sample_header = struct.pack("<IIIBbBBbB22s", sample_length, 0, sample_length, 64, 0, 1, 128, 0, 0, b"sq")
    data = square(sample_length)
    delta = bytearray(len(data))
    previous = 0
    for i, b in enumerate(data):
        delta[i] = (b - previous) & 0xFF
        previous = b
    return head + header + pattern + instrument + sample_header + bytes(delta)


def xm_fields():
    """(offset, width, values) of an XM's header fields: the header size, song length, restart,
    channels, patterns, instruments, tempo, BPM, the first order entry, the pattern's header size,
    rows and packed size, the instrument's header size and sample count, the envelopes' point
    counts and sample header fields."""
    u16 = [0, 1, 2, 31, 32, 33, 64, 255, 256, 0x7FFF, 0xFFFF]
    u32 = [0, 1, 9, 40, 263, 276, 0x7FFFFFFF, 0xFFFFFFFF]
    pattern = 60 + 276
    # Two channels a row: a note takes 5 bytes, an empty cell 1; four rows hold a note.
    instrument = pattern + 9 + 4 * (5 + 1) + (ROWS - 4) * 2
    sample = instrument + 263
    return [
        (60, 4, u32),
        (64, 2, u16),
        (66, 2, u16),
        (68, 2, u16),
        (70, 2, u16),
        (72, 2, u16),
        (76, 2, u16),
        (78, 2, u16),
        (80, 1, [0, 1, 2, 255]),
        (pattern, 4, u32),
        (pattern + 5, 2, u16),
        (pattern + 7, 2, u16),
        (instrument, 4, u32),
        (instrument + 27, 2, u16),
        (instrument + 29, 4, u32),
        (instrument + 33, 1, [0, 1, 15, 16, 255]),
        (instrument + 225, 1, [0, 1, 12, 13, 255]),
        (instrument + 226, 1, [0, 1, 12, 13, 255]),
        (instrument + 227, 1, [0, 1, 12, 13, 255]),
        (instrument + 228, 1, [0, 1, 12, 13, 255]),
        (instrument + 229, 1, [0, 1, 12, 13, 255]),
        (sample, 4, u32),
        (sample + 4, 4, u32),
        (sample + 8, 4, u32),
        (sample + 14, 1, [0, 1, 2, 3, 0x10, 0x11, 0x20, 0x21, 0x33]),
        (sample + 16, 1, [0, 0x7F, 0x80, 0xFF]),
    ]
