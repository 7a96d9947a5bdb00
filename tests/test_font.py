"""tarnel.font.Font and tarnel.draw's text calls: a TrueType font from the machine, a BMFont and an
image font written here, and raylib's built-in font, drawn into a RenderTexture and read back (the
glyphs land inside the box measure_text_ex gives, turned as draw_text_pro turns them); the
characters asked for; every refusal of Font.load; the damaged files raylib itself would crash on,
refused; and a font's life across threads and windows."""

import ctypes
import gc
import struct
import threading
import zlib
from pathlib import Path

import numpy as np
import pytest

import helpers
from helpers import child_source, died, gl_is, raylib_path, run_python
from tarnel import draw
from tarnel.drawtarget import RenderTexture
from tarnel.font import Font
from tarnel.texture import Texture
from tarnel.vector2 import Vector2

DEJAVU = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
needs_dejavu = pytest.mark.skipif(
    not DEJAVU.exists(), reason="DejaVu Sans is not installed (fonts-dejavu-core)"
)
W, H = 256, 128
MAGENTA = (255, 0, 255, 255)


def ink(raylib, target):
    """The pixels of a render texture, top row first, as a boolean array: True where drawn on."""
    t = target.texture
    image = raylib.LoadImageFromTexture(helpers.Texture(t.id, t.width, t.height, t.mipmaps, t.format))
    try:
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    rgba = np.frombuffer(data, np.uint8).reshape(t.height, t.width, 4)[::-1]
    return rgba[:, :, :3].max(axis=2) > 40


def box(mask):
    """(x0, y0, x1, y1) of the inked pixels, the far edges exclusive."""
    ys, xs = np.nonzero(mask)
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1


@pytest.fixture
def canvas(window):
    """Draws with the callable given into a black render texture; returns where it drew."""
    target = RenderTexture(W, H)

    def paint(calls):
        with target:
            draw.clear_background(draw.BLACK)
            calls()
        return ink(window, target)

    yield paint
    target.unload()


def png(path, width, height, colour_at):
    """Writes an 8-bit RGBA PNG file of the colours `colour_at(x, y)`."""

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in colour_at(x, y)) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", ihdr)
        + chunk(b"IDAT", zlib.compress(rows))
        + chunk(b"IEND", b"")
    )


def image_font(path, glyphs, *, width=4, height=6):
    """An image font of `glyphs` white cells on a magenta grid, 1 pixel apart, 16 to a row."""
    per_row = 16
    rows = (glyphs + per_row - 1) // per_row
    w, h = 1 + per_row * (width + 1), 1 + rows * (height + 1)

    def colour(x, y):
        cx, cy = (x - 1) // (width + 1), (y - 1) // (height + 1)
        inside = x % (width + 1) != 0 and y % (height + 1) != 0 and cy * per_row + cx < glyphs
        return (255, 255, 255, 255) if inside else MAGENTA

    png(path, w, h, colour)
    return path


def bmfont(
    folder, *, page="page.png", common="lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1", chars=None
):
    """A BMFont description of ' ' to 'Z' (6x10 cells) and its page, a white 64x32 PNG; returns its path."""
    lines = [f'info size=10\ncommon {common}\npage id=0 file="{page}"\nchars count=59']
    for i, c in enumerate(range(32, 91)):
        lines.append(
            f"char id={c} x={(i % 10) * 6} y={(i // 10) * 5} width=6 height=5 xoffset=0 yoffset=2 xadvance=7 page=0"
        )
    lines += chars or []
    (folder / "font.fnt").write_text("\n".join(lines) + "\n")
    png(folder / "page.png", 64, 32, lambda x, y: (255, 255, 255, 255))
    return folder / "font.fnt"


@pytest.fixture(params=["ttf", "fnt", "image", "default"])
def some_font(request, window, tmp_path):
    """A font of each kind: DejaVu Sans at 32 pixels, a BMFont, an image font, raylib's own."""
    if request.param == "ttf":
        if not DEJAVU.exists():
            pytest.skip("DejaVu Sans is not installed")
        font = Font.load(DEJAVU)
    elif request.param == "fnt":
        font = Font.load(bmfont(tmp_path))
    elif request.param == "image":
        font = Font.load(image_font(tmp_path / "font.png", 95))
    else:
        font = Font.default()
    yield font
    font.unload()


# --- loading -------------------------------------------------------------------------------------


@needs_dejavu
@pytest.mark.parametrize("name", [str(DEJAVU), bytes(DEJAVU), DEJAVU])
def test_truetype_font_loads(window, name):
    font = Font.load(name)
    assert (font.valid, font.base_size, font.glyph_count, font.glyph_padding) == (True, 32, 95, 4)
    assert isinstance(font.texture, Texture) and font.texture.width >= 256 and font.texture.id > 0
    font.unload()
    assert (font.valid, font.glyph_count) == (False, 0)
    font.unload()  # once


@needs_dejavu
@pytest.mark.parametrize(
    ("codepoints", "count"),
    [
        ("abcabca", 3),  # each character once
        ("Ж€\U0001d11eé", 3),  # outside the BMP (the G clef, which DejaVu Sans lacks, is left out)
        ("\U000f0000A", 1),  # a private-use character of plane 15
    ],
)
def test_codepoints_are_the_characters_rasterised(window, codepoints, count):
    font = Font.load(DEJAVU, 20, codepoints)
    assert (font.glyph_count, font.base_size) == (count, 20)
    font.unload()


def test_bmfont_and_image_font_keep_their_own_size(window, tmp_path):
    fnt = Font.load(bmfont(tmp_path), 99, "ignored")
    assert (fnt.base_size, fnt.glyph_count, fnt.glyph_padding) == (12, 59, 0)
    image = Font.load(image_font(tmp_path / "f.png", 20, height=7))
    assert (image.base_size, image.glyph_count) == (7, 20)
    fnt.unload()
    image.unload()


def test_default_font_is_raylibs_and_never_released(window, canvas):
    font = Font.default()
    assert (font.valid, font.base_size, font.is_default) == (True, 10, True)
    font.unload()
    assert not font.valid
    again = Font.default()
    assert (
        again.valid
        and canvas(lambda: draw.draw_text_ex(again, "still here", (0, 0), 10, 1, draw.WHITE)).any()
    )
    assert canvas(lambda: draw.draw_text("raylib's too", 0, 0, 10, draw.WHITE)).any()


# --- drawing -------------------------------------------------------------------------------------


@pytest.mark.parametrize("text", ["Hello, World", "Wg\nHIj", "Æ€ Ж😀?"])
def test_glyphs_lie_inside_the_measured_box(canvas, some_font, text):
    """Every inked pixel lies in [x, x + width) x [y, y + height) of measure_text_ex, and the ink
    reaches into both ends of it (characters the font lacks still take a glyph's place)."""
    x, y, size, spacing = 9.0, 7.0, 24.0, 2.0
    measured = draw.measure_text_ex(some_font, text, size, spacing)
    assert isinstance(measured, Vector2) and measured.x > 0 and measured.y >= size
    mask = canvas(lambda: draw.draw_text_ex(some_font, text, (x, y), size, spacing, draw.WHITE))
    x0, y0, x1, y1 = box(mask)
    assert x0 >= x and y0 >= y and x1 <= x + measured.x + 1 and y1 <= y + measured.y + 1, (
        box(mask),
        measured,
    )
    assert x0 < x + measured.x / 4 and x1 > x + measured.x * 3 / 4


def test_text_pro_turns_about_its_origin(canvas, some_font):
    text, size = "Turn", 24.0
    m = draw.measure_text_ex(some_font, text, size, 1)
    # A quarter turn clockwise about the top-left corner, placed at (px, py): the text runs down,
    # its top edge now on the right.
    px, py = 100.0, 10.0
    x0, y0, x1, y1 = box(
        canvas(lambda: draw.draw_text_pro(some_font, text, (px, py), (0, 0), 90, size, 1, draw.WHITE))
    )
    assert px - m.y - 1 <= x0 and x1 <= px + 1 and py - 1 <= y0 and y1 <= py + m.x + 1
    assert y1 - y0 > x1 - x0  # taller than wide
    # Unturned, with the origin at the box's centre: the box is centred on the position.
    x0, y0, x1, y1 = box(
        canvas(
            lambda: draw.draw_text_pro(
                some_font, text, Vector2(128, 64), (m.x / 2, m.y / 2), 0, size, 1, draw.WHITE
            )
        )
    )
    assert (
        128 - m.x / 2 - 1 <= x0
        and x1 <= 128 + m.x / 2 + 1
        and 64 - m.y / 2 - 1 <= y0
        and y1 <= 64 + m.y / 2 + 1
    )


def test_a_released_font_draws_nothing_and_says_so(canvas, some_font):
    some_font.unload()
    for call in (
        lambda: draw.draw_text_ex(some_font, "x", (0, 0), 10, 1, draw.WHITE),
        lambda: draw.draw_text_pro(some_font, "x", (0, 0), (0, 0), 0, 10, 1, draw.WHITE),
        lambda: draw.measure_text_ex(some_font, "x", 10, 1),
    ):
        with pytest.raises(ValueError, match="holds no glyphs"):
            call()


@pytest.mark.parametrize(
    ("args", "error", "match"),
    [
        (("not a font", "x", (0, 0), 10, 1, draw.WHITE), TypeError, "font"),
        ((None, "x", (0, 0), 10, 1, draw.WHITE), TypeError, "font"),
        (("FONT", b"x", (0, 0), 10, 1, draw.WHITE), TypeError, "text"),
        (("FONT", "a\0b", (0, 0), 10, 1, draw.WHITE), ValueError, "NUL"),
        (("FONT", "lone \ud800", (0, 0), 10, 1, draw.WHITE), UnicodeEncodeError, "surrogate"),
        (("FONT", "x", (0,), 10, 1, draw.WHITE), TypeError, "position"),
        (("FONT", "x", (0, 0), "10", 1, draw.WHITE), TypeError, None),
        (("FONT", "x", (0, 0), 10, 1, (1, 2)), TypeError, "tint"),
    ],
)
def test_text_arguments_refused(window, args, error, match):
    font = Font.default()
    args = tuple(font if a == "FONT" else a for a in args)
    with pytest.raises(error, match=match):
        draw.draw_text_ex(*args)


# --- refusals of Font.load -----------------------------------------------------------------------


@needs_dejavu
@pytest.mark.parametrize(
    ("kwargs", "error", "match"),
    [
        ({"size": 0}, ValueError, "at least 1"),
        ({"size": -3}, ValueError, "at least 1"),
        ({"size": 20_000}, ValueError, "too large"),
        ({"size": 4000}, ValueError, "too large"),  # one glyph fits; 95 of them do not
        ({"size": 2**31}, OverflowError, None),
        ({"codepoints": ""}, ValueError, "at least one character"),
        ({"codepoints": "ab\udc00"}, ValueError, "lone surrogate"),
        ({"codepoints": ["a"]}, TypeError, "codepoints"),
        ({"codepoints": b"ab"}, TypeError, "codepoints"),
        ({"codepoints": "\u4e16\u754c"}, ValueError, "none of the characters"),
    ],
)
def test_bad_arguments_refused(window, kwargs, error, match):
    with pytest.raises(error, match=match):
        Font.load(DEJAVU, **kwargs)


def test_bad_files_refused(window, tmp_path):
    missing = tmp_path / "missing.ttf"
    with pytest.raises(FileNotFoundError) as e:
        Font.load(missing)
    assert e.value.filename is missing  # the object passed, as open() gives it
    with pytest.raises(ValueError, match="directory"):
        Font.load(tmp_path)
    with pytest.raises(TypeError, match="file_name"):
        Font.load(3)
    for name, data in [
        ("junk.ttf", b"\0\1\0\0" + bytes(300)),
        ("junk.otf", b"OTTO"),
        ("junk.png", b"not png"),
        ("junk.fnt", b"hello"),
    ]:
        (tmp_path / name).write_bytes(data)
        with pytest.raises(ValueError, match=f"not a font raylib can load.*{name}"):
            Font.load(tmp_path / name)


def test_a_bmfont_page_is_read_beside_it(window, tmp_path):
    path = bmfont(tmp_path, page="gone.png")
    with pytest.raises(FileNotFoundError) as e:
        Font.load(path)
    assert e.value.filename == str(tmp_path / "gone.png")


@pytest.mark.parametrize(
    ("common", "chars", "match"),
    [
        (
            "lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1",
            ["char id=99 x=60 y=0 width=6 height=5 xoffset=0 yoffset=0 xadvance=7 page=0"],
            "outside its page",
        ),
        (
            "lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1",
            ["char id=99 x=0 y=0 width=6 height=5 xoffset=0 yoffset=0 xadvance=7 page=1"],
            "outside its page",
        ),
        ("lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1", ["char id=99 x=0 y=0"], "malformed"),
        ("lineHeight=12 base=10 scaleW=99999 scaleH=32 pages=1", [], "larger than the largest texture"),
        ("base=10 scaleW=64 scaleH=32 pages=1", [], "lacks the line height"),
    ],
)
def test_bad_bmfont_descriptions_refused(window, tmp_path, common, chars, match):
    with pytest.raises(ValueError, match=match):
        Font.load(bmfont(tmp_path, common=common, chars=chars))


@pytest.mark.parametrize(
    ("colour_at", "match"),
    [
        (lambda x, y: MAGENTA, "no glyphs"),
        (lambda x, y: (255, 255, 255, 255), "no glyphs"),
        (lambda x, y: MAGENTA if y < 4 else (0, 0, 0, 255), "no glyphs"),  # a glyph row with no key column
    ],
)
def test_images_without_a_grid_refused(window, tmp_path, colour_at, match):
    png(tmp_path / "f.png", 8, 8, colour_at)
    with pytest.raises(ValueError, match=match):
        Font.load(tmp_path / "f.png")


# --- what raylib would crash on ------------------------------------------------------------------
# Each file is refused by Font.load; handed to raylib's own loader (in a child interpreter) it
# kills the interpreter.


def tables(data):
    """A TrueType font's tables: tag -> (offset of its directory entry, offset, length)."""
    count = struct.unpack_from(">H", data, 4)[0]
    found = {}
    for i in range(count):
        at = 12 + 16 * i
        tag, _, offset, length = struct.unpack_from(">4sIII", data, at)
        found[tag] = (at, offset, length)
    return found


def glyph_of(data, codepoint):
    """The glyph index of `codepoint` (format 4 of the Windows Unicode character map)."""
    _, cmap, _ = tables(data)[b"cmap"]
    for i in range(struct.unpack_from(">H", data, cmap + 2)[0]):
        platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
        sub = cmap + offset
        if (platform, encoding) == (3, 1) and struct.unpack_from(">H", data, sub)[0] == 4:
            segs = struct.unpack_from(">H", data, sub + 6)[0] // 2
            for s in range(segs):
                end, start = (
                    struct.unpack_from(">H", data, sub + 14 + 2 * s)[0],
                    struct.unpack_from(">H", data, sub + 16 + 2 * segs + 2 * s)[0],
                )
                if start <= codepoint <= end:
                    delta = struct.unpack_from(">h", data, sub + 16 + 4 * segs + 2 * s)[0]
                    at = sub + 16 + 6 * segs + 2 * s
                    ro = struct.unpack_from(">H", data, at)[0]
                    if ro == 0:
                        return (codepoint + delta) & 0xFFFF
                    return struct.unpack_from(">H", data, at + ro + 2 * (codepoint - start))[0]
    raise LookupError(codepoint)


def glyph_at(data, g):
    """Where glyph `g`'s outline starts in the file."""
    t = tables(data)
    short = struct.unpack_from(">h", data, t[b"head"][1] + 50)[0] == 0
    loca, glyf = t[b"loca"][1], t[b"glyf"][1]
    return glyf + (
        2 * struct.unpack_from(">H", data, loca + 2 * g)[0]
        if short
        else struct.unpack_from(">I", data, loca + 4 * g)[0]
    )


def damaged_glyf_offset(data):
    """The glyph table starts 1 GB into the file. (At 256 MB, what raylib reads is now and then
    memory mapped for something else under the sanitizers, and it lives.)"""
    at = tables(data)[b"glyf"][0]
    return data[: at + 8] + struct.pack(">I", 0x40000000) + data[at + 12 :]


def damaged_location(data):
    """The outline of 'A' starts 1 GB into its table (glyph locations in 32 bits)."""
    t = tables(data)
    assert struct.unpack_from(">h", data, t[b"head"][1] + 50)[0] == 1, (
        "this font's glyph locations are 16-bit"
    )
    at = t[b"loca"][1] + 4 * glyph_of(data, ord("A"))
    return data[:at] + struct.pack(">I", 0x40000000) + data[at + 4 :]


def composite_of_itself(data):
    """The composite glyph of 'Ä' names itself as its first component."""
    g = glyph_of(data, ord("Ä"))
    at = glyph_at(data, g)
    assert struct.unpack_from(">h", data, at)[0] < 0, "Ä is not a composite glyph in this font"
    return data[: at + 12] + struct.pack(">H", g) + data[at + 14 :]


def no_height(data):
    """hhea's descent equal to its ascent: every glyph is scaled by 1/0."""
    hhea = tables(data)[b"hhea"][1]
    return data[: hhea + 6] + data[hhea + 4 : hhea + 6] + data[hhea + 8 :]


CRASHING_RAYLIB = """
import ctypes, sys
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(7)
rl.InitWindow(64, 64, b"raylib")
class Font(ctypes.Structure):
    _fields_ = [("baseSize", ctypes.c_int), ("glyphCount", ctypes.c_int), ("glyphPadding", ctypes.c_int),
                ("texture", ctypes.c_uint * 5), ("recs", ctypes.c_void_p), ("glyphs", ctypes.c_void_p)]
rl.LoadFontEx.restype = Font
rl.LoadFontEx.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
codepoints = (ctypes.c_int * 2)(ord("A"), 0xC4)
rl.LoadFontEx(sys.argv[1].encode(), 32, codepoints, 2)
print("survived")
"""


@needs_dejavu
@pytest.mark.parametrize("damage", [damaged_glyf_offset, damaged_location, composite_of_itself])
def test_truetype_files_raylib_would_crash_on_refused(window, tmp_path, damage):
    path = tmp_path / "damaged.ttf"
    path.write_bytes(damage(DEJAVU.read_bytes()))
    with pytest.raises(ValueError, match="not a font raylib can load.*damaged.ttf"):
        Font.load(path, 32, "AÄ")
    proc = run_python(child_source(raylib_path) + CRASHING_RAYLIB, check=False, argv=[str(path)])
    # Under the sanitizers an allocation of an absurd size returns null and is reported rather than
    # attempted; raylib asking for it is the fault shown there.
    absurd = helpers.SANITIZED and "AddressSanitizer failed to allocate" in proc.stderr
    assert died(proc) or absurd, (proc.returncode, proc.stdout, proc.stderr[-2000:])


@needs_dejavu
def test_a_font_of_no_height_refused(window, tmp_path):
    """stb_truetype scales by the pixel size over ascent - descent."""
    path = tmp_path / "flat.ttf"
    path.write_bytes(no_height(DEJAVU.read_bytes()))
    with pytest.raises(ValueError, match="ascent is not above its descent"):
        Font.load(path)


IMAGE_FONT_IN_RAYLIB = """
import ctypes, sys
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(7)
rl.InitWindow(64, 64, b"raylib")
class Font(ctypes.Structure):
    _fields_ = [("baseSize", ctypes.c_int), ("glyphCount", ctypes.c_int), ("glyphPadding", ctypes.c_int),
                ("texture", ctypes.c_uint * 5), ("recs", ctypes.c_void_p), ("glyphs", ctypes.c_void_p)]
rl.LoadFont.argtypes = [ctypes.c_char_p]
rl.LoadFont.restype = Font
font = rl.LoadFont(sys.argv[1].encode())
print("survived", font.glyphCount)
"""


def test_image_font_of_too_many_glyphs_refused(window, tmp_path):
    """raylib's scan writes a record per glyph into arrays of 256 on its stack."""
    path = image_font(tmp_path / "many.png", 2000, width=1, height=1)
    with pytest.raises(ValueError, match="more than the 256"):
        Font.load(path)
    proc = run_python(child_source(raylib_path) + IMAGE_FONT_IN_RAYLIB, check=False, argv=[str(path)])
    assert died(proc), (proc.returncode, proc.stdout, proc.stderr[-2000:])


def test_bmfont_raylib_would_crash_on_refused(window, tmp_path):
    """raylib's LoadBMFont hands sscanf what strstr found, unchecked: null without a lineHeight."""
    path = bmfont(tmp_path, common="base=10 scaleW=64 scaleH=32 pages=1")
    with pytest.raises(ValueError, match="lacks the line height"):
        Font.load(path)
    proc = run_python(child_source(raylib_path) + IMAGE_FONT_IN_RAYLIB, check=False, argv=[str(path)])
    assert died(proc), (proc.returncode, proc.stdout, proc.stderr[-2000:])


# --- windows and threads -------------------------------------------------------------------------


def test_a_font_belongs_to_its_window():
    proc = run_python(
        child_source(raylib_path)
        + helpers.REFUSED
        + f"""
from tarnel import draw, window
from tarnel.font import Font
window.set_trace_log_level(window.LOG_WARNING)
refused(lambda: Font.default(), RuntimeError, "no window is open")
refused(lambda: Font.load({str(DEJAVU)!r}), RuntimeError, "no window is open")
window.init_window(64, 64, "first")
fonts = [Font.default()] + ([Font.load({str(DEJAVU)!r}, 16)] if {DEJAVU.exists()} else [])
window.close_window()
for f in fonts:
    assert not f.valid
    refused(lambda: draw.draw_text_ex(f, "x", (0, 0), 10, 1, draw.WHITE), RuntimeError, "no window is open")
window.init_window(64, 64, "second")
for f in fonts:
    assert not f.valid
    refused(lambda: draw.draw_text_ex(f, "x", (0, 0), 10, 1, draw.WHITE), ValueError, "holds no glyphs")
    refused(lambda: draw.measure_text_ex(f, "x", 10, 1), ValueError, "holds no glyphs")
    f.unload()  # its glyph memory only: its atlas went with the first window
assert Font.default().valid
window.close_window()
print("ok")
"""
    )
    assert proc.stdout.split() == ["ok"]


@needs_dejavu
def test_release_off_the_window_thread(window):
    holder = [Font.load(DEJAVU, 12)]
    atlas = holder[0].texture.id
    errors = []

    def unload():
        try:
            holder[0].unload()
        except RuntimeError as e:
            errors.append(str(e))

    thread = threading.Thread(target=unload)
    thread.start()
    thread.join()
    assert errors and "only on the thread" in errors[0] and holder[0].valid
    # Dropped on another thread: the release waits for the window's thread.
    thread = threading.Thread(target=holder.clear)
    thread.start()
    thread.join()
    gc.collect()
    assert gl_is(window, "Texture", atlas)
    draw.measure_text("runs the releases waiting", 10)
    assert not gl_is(window, "Texture", atlas)


def test_an_empty_font_holds_nothing(window):
    font = Font()
    assert (font.valid, font.glyph_count, font.base_size, font.texture) == (False, 0, 0, None)
    with pytest.raises(ValueError, match="holds no glyphs"):
        draw.draw_text_ex(font, "x", (0, 0), 10, 1, draw.WHITE)
    font.unload()
    with pytest.raises(TypeError, match="takes no arguments"):
        Font("file.ttf")
    with pytest.raises(TypeError):
        type("Sub", (Font,), {})
