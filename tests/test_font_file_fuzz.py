"""Font.load on damaged fonts: a TrueType font installed on the machine (DejaVu Sans, from Debian's
fonts-dejavu-core; skipped without it), an OpenType font with CFF outlines made here with fontTools,
and a BMFont description with its PNG page written here,
mutated (table offsets, lengths and header fields set to boundary values, bytes of the glyph
outlines and character map flipped, lines of the description changed), a few thousand in all.
Each batch runs in a child interpreter that loads every mutation, draws and measures text with
what loads, and releases it; a damaged font gives ValueError, and none may crash the interpreter.

Each mutation is made from its own seed, so a crash names the one to make again; TARNEL_FUZZ_SEED
changes them all."""

import io
import os
import struct
import zlib
from pathlib import Path

import pytest

from helpers import child_source, died, run_python

TTF = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
TTF_MUTATIONS = 2000
OTF_MUTATIONS = 600
FNT_MUTATIONS = 1200
BATCH = 200

BOUNDARY_32 = [0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF0, 0x10000, 12]
BOUNDARY_16 = [0, 1, 2, 3, 0x7FFF, 0x8000, 0xFFFF, 0xFFFE, 255, 256, 16]


def ttf_mutation(seed, rng):
    """One damaged copy of the TrueType font `seed`: one to three of its directory entries, header
    fields, character-map fields or glyph locations set to boundary values, bytes of its first
    glyphs' outlines or of its character map flipped, or the file cut short."""

    def u16(at):
        return int.from_bytes(seed[at : at + 2], "big")

    def u32(at):
        return int.from_bytes(seed[at : at + 4], "big")

    tables = {}
    fields = []
    for i in range(u16(4)):
        at = 12 + 16 * i
        tables[seed[at : at + 4]] = (u32(at + 8), u32(at + 12))
        fields += [(at + 8, 4), (at + 12, 4)]
    head, hhea, maxp = tables[b"head"][0], tables[b"hhea"][0], tables[b"maxp"][0]
    cmap, cmap_length = tables[b"cmap"]
    loca, glyf = tables[b"loca"][0], tables[b"glyf"][0]
    fields += [(head + o, 2) for o in (36, 38, 40, 42, 50)]
    fields += [(hhea + o, 2) for o in (4, 6, 34)] + [(maxp + 4, 2), (4, 2), (cmap + 2, 2)]
    fields += [(cmap + 8 + 8 * i, 4) for i in range(u16(cmap + 2))]
    short = u16(head + 50) == 0

    def glyph(g):
        if short:
            return glyf + 2 * u16(loca + 2 * g), glyf + 2 * u16(loca + 2 * g + 2)
        return glyf + u32(loca + 4 * g), glyf + u32(loca + 4 * g + 4)

    b = bytearray(seed)
    cut = len(b)
    for _ in range(rng.randint(1, 3)):
        kind = rng.random()
        if kind < 0.3:
            at, width = rng.choice(fields)
            values = BOUNDARY_32 if width == 4 else BOUNDARY_16
            b[at : at + width] = (rng.choice(values) & ((1 << (8 * width)) - 1)).to_bytes(width, "big")
        elif kind < 0.4:
            g = rng.randrange(400)
            width = 2 if short else 4
            at = loca + width * g
            b[at : at + width] = rng.choice([0, 1, 0x7FFF, 0xFFFF, u16(at) + 1]).to_bytes(width, "big")
        elif kind < 0.8:
            start, end = glyph(rng.randrange(1, 400))
            if end > start:
                for _ in range(rng.randint(1, 6)):
                    at = rng.randrange(start, min(end, start + 40) if rng.random() < 0.6 else end)
                    b[at] = rng.choice([0, 0xFF, 0x80, 0x7F, b[at] ^ (1 << rng.randrange(8))])
        elif kind < 0.95:
            for _ in range(rng.randint(1, 6)):
                at = cmap + rng.randrange(min(cmap_length, 2048))
                b[at] ^= 1 << rng.randrange(8)
        else:
            cut = rng.randrange(len(b))
    return bytes(b[:cut])


def otf_mutation(seed, rng):
    """One damaged copy of the OpenType font `seed`: bytes of its CFF table (its header, indexes,
    dictionaries and charstrings) set to boundary values or flipped."""
    tables = {}
    for i in range(int.from_bytes(seed[4:6], "big")):
        at = 12 + 16 * i
        tables[seed[at : at + 4]] = (
            int.from_bytes(seed[at + 8 : at + 12], "big"),
            int.from_bytes(seed[at + 12 : at + 16], "big"),
        )
    offset, length = tables[b"CFF "]
    b = bytearray(seed)
    for _ in range(rng.randint(1, 6)):
        at = offset + (rng.randrange(min(length, 160)) if rng.random() < 0.5 else rng.randrange(length))
        b[at] = rng.choice([0, 0xFF, 0x80, 0x1C, 0x1D, 0x0A, 0x0B, 0x0C, b[at] ^ (1 << rng.randrange(8))])
    return bytes(b)


def otf_font():
    """An OpenType font of CFF outlines: a box for each of ' ' to '~' but the space, some with a
    hole, drawn with the subroutine-free charstrings fontTools writes."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen

    names = [".notdef"] + [f"c{c}" for c in range(32, 127)]
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({c: f"c{c}" for c in range(32, 127)})
    charstrings = {}
    for i, name in enumerate(names):
        pen = T2CharStringPen(600, None)
        if name != "c32":
            for x0, y0, x1, y1 in [(50, 0, 550, 700)] + ([(150, 100, 450, 600)] if i % 2 else []):
                pen.moveTo((x0, y0))
                for point in (
                    [(x1, y0), (x1, y1), (x0, y1)] if (x0, y0) == (50, 0) else [(x0, y1), (x1, y1), (x1, y0)]
                ):
                    pen.lineTo(point)
                pen.closePath()
        charstrings[name] = pen.getCharString()
    builder.setupCFF("FuzzSeed", {"FullName": "Fuzz Seed"}, charstrings, {})
    builder.setupHorizontalMetrics({name: (600, 50) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Fuzz Seed", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def png(width, height, rgba):
    """A PNG file of 8-bit RGBA pixels."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + rgba[y * width * 4 : (y + 1) * width * 4] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(rows))
        + chunk(b"IEND", b"")
    )


def bmfont(page_name):
    """A BMFont description of ' ' to '~', each glyph a 6x10 cell of a 128x64 page."""
    lines = [
        'info face="test" size=10 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1',
        "common lineHeight=12 base=10 scaleW=128 scaleH=64 pages=1 packed=0",
        f'page id=0 file="{page_name}"',
        "chars count=95",
    ]
    for i, c in enumerate(range(32, 127)):
        x, y = (i % 21) * 6, (i // 21) * 12
        lines.append(
            f"char id={c} x={x} y={y} width=6 height=10 xoffset=0 yoffset=1 xadvance=7 page=0 chnl=15"
        )
    return ("\n".join(lines) + "\n").encode()


def bmfont_page():
    pixels = bytearray()
    for y in range(64):
        for x in range(128):
            on = (x * 7 + y * 3) % 5 < 2
            pixels += bytes([255, 255, 255, 255 if on else 0])
    return png(128, 64, bytes(pixels))


FNT_NUMBERS = [
    "0",
    "-1",
    "1",
    "2147483647",
    "-2147483648",
    "999999999",
    "65536",
    "16385",
    "64",
    "128",
    "99999999999",
]


def fnt_mutation(seed, rng):
    """One damaged copy of the description `seed` (its page image is written unchanged) or, one
    time in five, of the page image: numbers set to boundary values, lines dropped or repeated,
    quotes and bytes flipped, the file cut short."""
    description, page = seed
    if rng.random() < 0.2:
        b = bytearray(page)
        for _ in range(rng.randint(1, 8)):
            at = rng.randrange(len(b))
            b[at] ^= 1 << rng.randrange(8)
        return description, bytes(b[: rng.randrange(len(b))] if rng.random() < 0.2 else b)
    lines = description.split(b"\n")
    for _ in range(rng.randint(1, 4)):
        kind = rng.random()
        i = rng.randrange(min(len(lines), 12)) if rng.random() < 0.6 else rng.randrange(len(lines))
        if kind < 0.5:
            words = lines[i].split(b" ")
            j = rng.randrange(len(words))
            if b"=" in words[j]:
                key = words[j].split(b"=")[0]
                words[j] = key + b"=" + rng.choice(FNT_NUMBERS).encode()
            lines[i] = b" ".join(words)
        elif kind < 0.65:
            del lines[i]
        elif kind < 0.75:
            lines.insert(i, lines[i])
        elif kind < 0.9:
            line = bytearray(lines[i])
            if line:
                line[rng.randrange(len(line))] = rng.choice(b'"= \0\r\t-x')
            lines[i] = bytes(line)
        else:
            lines = lines[: i + 1]
            lines[-1] = lines[-1][: rng.randrange(len(lines[-1]) + 1)]
    return b"\n".join(lines), page


LOADER = """
import random, sys
from pathlib import Path
from tarnel import draw, window
from tarnel.font import Font

window.set_trace_log_level(window.LOG_NONE)
window.init_window(64, 64, "font fuzz")
kind, base, start, stop, folder = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), Path(sys.argv[5])
if kind in ("ttf", "otf"):
    seed = Path(sys.argv[6]).read_bytes()
    target = folder / f"damaged.{kind}"
else:
    seed = (bmfont("page.png"), bmfont_page())
    target = folder / "damaged.fnt"
loaded = 0
for i in range(start, stop):
    rng = random.Random(f"{base} {kind} {i}")
    if kind in ("ttf", "otf"):
        target.write_bytes((ttf_mutation if kind == "ttf" else otf_mutation)(seed, rng))
        options = [(32, None), (12, "Hé€\\u0416"), (48, "abc")][i % 3]
    else:
        description, page = fnt_mutation(seed, rng)
        target.write_bytes(description)
        (folder / "page.png").write_bytes(page)
        options = (32, None)
    print(i, flush=True)
    try:
        font = Font.load(target, *options)
    except (ValueError, OSError):
        continue
    loaded += 1
    with window.drawing():
        draw.draw_text_ex(font, "Hello, wörld € \\u0416 \\U0001F600", (0, 0), 20, 1, draw.WHITE)
        draw.measure_text_ex(font, "Hello\\nwörld", 20, 1)
    font.unload()
print("done", loaded, flush=True)
"""


def run_batches(kind, folder, extra=()):
    base = os.environ.get("TARNEL_FUZZ_SEED", "tarnel")
    total = {"ttf": TTF_MUTATIONS, "otf": OTF_MUTATIONS, "fnt": FNT_MUTATIONS}[kind]
    source = (
        child_source(ttf_mutation, otf_mutation, png, bmfont, bmfont_page, fnt_mutation)
        + f"\nFNT_NUMBERS = {FNT_NUMBERS!r}\n"
    )
    source += f"BOUNDARY_32 = {BOUNDARY_32!r}\nBOUNDARY_16 = {BOUNDARY_16!r}\nimport struct, zlib\n"
    loaded = 0
    for start in range(0, total, BATCH):
        argv = (kind, base, str(start), str(min(total, start + BATCH)), str(folder), *extra)
        proc = run_python(source + LOADER, check=False, argv=argv)
        out = proc.stdout.split()
        assert proc.returncode == 0 and "done" in out, (
            f"{'crashed' if died(proc) else 'failed'} on {kind} mutation {out[-1] if out else None} "
            f"(seed {base!r}; exit {proc.returncode})\n{proc.stderr[-3000:]}"
        )
        loaded += int(out[-1])
    return loaded


def test_damaged_truetype_fonts_never_crash_the_loader(tmp_path):
    if not TTF.exists():
        pytest.skip("DejaVu Sans is not installed (Debian's fonts-dejavu-core)")
    loaded = run_batches("ttf", tmp_path, (str(TTF),))
    # Most mutations leave a font that still loads, so the drawing calls meet damaged glyphs too.
    assert loaded > TTF_MUTATIONS // 4


def test_damaged_cff_fonts_never_crash_the_loader(tmp_path):
    """stb_truetype read a CFF table through a buffer of 512 MB whatever the table's length; the
    project's raylib bounds it by the table (scripts/patches/raylib-6.0-stb-truetype-cff-bounds.patch).
    Without the patch, the first hundred or so mutations already crash raylib."""
    pytest.importorskip("fontTools")
    seed = tmp_path / "seed.otf"
    seed.write_bytes(otf_font())
    loaded = run_batches("otf", tmp_path, (str(seed),))
    assert loaded > OTF_MUTATIONS // 10


def test_damaged_bmfonts_never_crash_the_loader(tmp_path):
    (tmp_path / "seed.fnt").write_bytes(bmfont("seed.png"))
    (tmp_path / "seed.png").write_bytes(bmfont_page())
    loaded = run_batches("fnt", tmp_path)
    assert loaded > FNT_MUTATIONS // 10
