"""tarnel.draw on a real window: shapes, text and textures read back from the screen, the argument
forms it takes and refuses, and the calls it keeps from raylib while no window is open."""

import ctypes
import struct

import pytest

import tarnel.window as tw
from helpers import SANITIZED, child_source, died, png_pixels, raylib_path, run_python
from tarnel import draw
from tarnel.drawtarget import RenderTexture
from tarnel.vector2 import Vector2
from tarnel.vector3 import Vector3

WHITE = (255, 255, 255, 255)
RED = (255, 0, 0, 255)
BLUE = (0, 0, 255, 255)


def read_png(raylib, path):
    """The pixels of a PNG file as rows of (r, g, b, a)."""
    (width, height), pixels = png_pixels(raylib, path)
    return [pixels[y * width : (y + 1) * width] for y in range(height)]


@pytest.fixture
def screen(window, tmp_path):
    """Draws one frame with the callable given, and returns the screen as the frame left it."""

    def frame(paint):
        path = tmp_path / "screen.png"
        with tw.drawing():
            draw.clear_background(WHITE)
            paint()
            tw.save_screenshot(path)
        return read_png(window, path)

    return frame


# ---------------------------------------------------------------------------------------------
# What is drawn, read back
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize("center", [Vector2(20, 30), (20, 30), [20.0, 30.0], range(20, 40, 10)])
def test_circle_is_drawn_where_asked(screen, center):
    rows = screen(lambda: draw.draw_circle_v(center, 6, RED))
    assert rows[30][20] == RED and rows[30][24] == RED
    assert rows[30][30] == WHITE and rows[10][20] == WHITE and rows[50][50] == WHITE


@pytest.mark.parametrize(
    "color, seen",
    [
        ((255, 0, 0), RED),
        ((0, 0, 255, 255), BLUE),
        ([0, 0, 255], BLUE),
        ((255, 0, 0, 0), WHITE),
        (b"\xff\0\0", RED),
    ],
)
def test_colour_forms(screen, color, seen):
    """Three components mean opaque; an alpha of 0 draws nothing."""
    rows = screen(lambda: draw.draw_rectangle_v((0, 0), Vector2(64, 64), color))
    assert rows[10][10] == seen and rows[60][60] == seen


def test_shapes(screen):
    def paint():
        draw.draw_rectangle_v(Vector2(2, 2), (10, 5), RED)
        draw.draw_triangle((40, 40), (40, 60), (60, 60), BLUE)
        draw.draw_line_v((0, 30.5), (64, 30.5), RED)
        draw.draw_pixel_v((50, 10), BLUE)
        draw.draw_rectangle_lines(20, 5, 10, 10, BLUE)

    rows = screen(paint)
    assert rows[4][8] == RED and rows[8][8] == WHITE
    assert rows[55][45] == BLUE and rows[45][55] == WHITE
    assert rows[30][5] == RED and rows[30][60] == RED
    assert rows[10][50] == BLUE
    assert rows[5][25] == BLUE and rows[10][25] == WHITE


def test_text_and_its_width(screen, window):
    width = draw.measure_text("Hello", 20)
    assert width > 20 and draw.measure_text("Hello Hello", 20) > 2 * width
    assert draw.measure_text("", 20) == 0
    rows = screen(lambda: draw.draw_text("Hello", 2, 2, 20, RED))
    inked = [x for x in range(64) if any(rows[y][x] != WHITE for y in range(2, 22))]
    assert inked and min(inked) >= 2 and max(inked) < 2 + width
    assert all(rows[y][x] == WHITE for y in range(30, 64) for x in range(64))


def test_render_texture_is_drawn_the_right_way_up(screen):
    target = RenderTexture(32, 32)
    try:
        with target:
            draw.clear_background(BLUE)
            draw.draw_rectangle_v((0, 0), (32, 8), RED)  # a red band along the top
        rows = screen(lambda: draw.draw_render_texture(target, Vector2(16, 16), WHITE))
        assert rows[18][30] == RED and rows[30][30] == BLUE and rows[45][30] == BLUE
        assert rows[10][30] == WHITE and rows[30][10] == WHITE
        # The colour attachment drawn as a plain texture shows OpenGL's rows, bottom up.
        rows = screen(lambda: draw.draw_texture_v(target.texture, (16, 16), WHITE))
        assert rows[18][30] == BLUE and rows[45][30] == RED
    finally:
        target.unload()


def test_screenshot_is_a_png_of_the_window(window, tmp_path):
    path = tmp_path / "no-extension"
    with tw.drawing():
        tw.save_screenshot(str(path))
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    assert struct.unpack(">II", data[16:24]) == (tw.get_screen_width(), tw.get_screen_height())
    tw.save_screenshot(bytes(tmp_path / "bytes.png"))
    assert (tmp_path / "bytes.png").stat().st_size > 0


@pytest.mark.parametrize(
    "where, error",
    [("missing/dir/shot.png", FileNotFoundError), ("", FileNotFoundError), (".", IsADirectoryError)],
)
def test_screenshot_that_cannot_be_written(window, tmp_path, where, error):
    path = tmp_path / where if where else ""
    with pytest.raises(error) as raised:
        tw.save_screenshot(path)
    if where:
        # As Python's own open() gives: the object passed, a str staying a str.
        assert raised.value.filename is path
        with pytest.raises(error) as raised:
            tw.save_screenshot(str(path))
        assert raised.value.filename == str(path)


# ---------------------------------------------------------------------------------------------
# Refused arguments
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "color, error",
    [
        ((255, 0), TypeError),
        ((1, 2, 3, 4, 5), TypeError),
        ((1.0, 2, 3), TypeError),
        (("1", 2, 3), TypeError),
        ("red", TypeError),
        (0xFF0000, TypeError),
        (None, TypeError),
        ({1, 2, 3}, TypeError),
        ((256, 0, 0), ValueError),
        ((0, -1, 0), ValueError),
        ((0, 0, 0, 2**70), ValueError),
    ],
)
def test_bad_colours(window, color, error):
    with pytest.raises(error, match="color"):
        draw.clear_background(color)


@pytest.mark.parametrize(
    "point, match",
    [
        ((1,), "Vector2 or a sequence of two"),
        ((1, 2, 3), "Vector2 or a sequence of two"),
        (Vector3(1, 2, 3), "Vector2 or a sequence of two"),
        (5, "Vector2 or a sequence of two"),
        ("ab", "Vector2 or a sequence of two"),
        (None, "Vector2 or a sequence of two"),
        (("1", 2), "real number"),
        ({"x": 1, "y": 2}, "Vector2 or a sequence of two"),
    ],
)
def test_bad_points(window, point, match):
    with pytest.raises(TypeError, match=match):
        draw.draw_circle_v(point, 1, RED)


def test_point_that_changes_while_read(window):
    """A list emptied by its first item's __float__ still gives the values read from it."""
    points = []

    class Shrinking:
        def __float__(self):
            points.clear()
            return 1.0

    points.extend([Shrinking(), 2.0**0.5])
    draw.draw_pixel_v(points, RED)


@pytest.mark.parametrize(
    "call", [lambda: draw.draw_text("a\0b", 0, 0, 10, RED), lambda: draw.measure_text("\0", 10)]
)
def test_text_with_nul_is_refused(window, call):
    with pytest.raises(ValueError, match="NUL"):
        call()


@pytest.mark.parametrize(
    "call", [lambda: draw.draw_text(b"abc", 0, 0, 10, RED), lambda: draw.measure_text(None, 10)]
)
def test_text_must_be_str(window, call):
    with pytest.raises(TypeError, match="text"):
        call()


def test_textures_that_hold_nothing(window):
    target = RenderTexture(8, 8)
    colour = target.texture
    target.unload()
    with pytest.raises(ValueError, match="holds no texture"):
        draw.draw_render_texture(target, (0, 0), WHITE)
    with pytest.raises(ValueError, match="holds no texture"):
        draw.draw_texture_v(colour, (0, 0), WHITE)
    with pytest.raises(ValueError, match="holds no texture"):
        draw.draw_render_texture(RenderTexture.__new__(RenderTexture), (0, 0), WHITE)


@pytest.mark.parametrize(
    "call",
    [
        lambda rt: draw.draw_texture_v(rt, (0, 0), WHITE),
        lambda rt: draw.draw_render_texture(rt.texture, (0, 0), WHITE),
    ],
)
def test_texture_kinds_are_not_mixed(window, call):
    target = RenderTexture(8, 8)
    with pytest.raises(TypeError, match="incorrect type"):
        call(target)
    target.unload()


def test_named_colours_are_four_byte_tuples():
    assert draw.RAYWHITE == (245, 245, 245, 255) and draw.BLANK == (0, 0, 0, 0)
    assert all(isinstance(draw.__dict__[n], tuple) for n in draw.__all__ if n.isupper())


def test_keywords(screen):
    rows = screen(lambda: draw.draw_circle_v(color=RED, radius=3.0, center=(10, 10)))
    assert rows[10][10] == RED


# ---------------------------------------------------------------------------------------------
# No window: raylib would crash, the package refuses
# ---------------------------------------------------------------------------------------------

# Each case: the tarnel call, and raylib's own call that it stands for (through ctypes), which dies
# in the same state. "after" runs both after a window was opened and closed again.
CHILD = (
    child_source(raylib_path)
    + """
import ctypes, sys
from tarnel import draw, window
from tarnel.drawtarget import RenderTexture
from tarnel.vector2 import Vector2
rl = ctypes.CDLL(raylib_path())
class Color(ctypes.Structure):
    _fields_ = [(c, ctypes.c_ubyte) for c in "rgba"]
class V2(ctypes.Structure):
    _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float)]
for name, types in {"ClearBackground": [Color], "DrawCircleV": [V2, ctypes.c_float, Color],
                    "DrawText": [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, Color],
                    "MeasureText": [ctypes.c_char_p, ctypes.c_int], "DrawPixelV": [V2, Color]}.items():
    getattr(rl, name).argtypes = types
window.set_trace_log_level(window.LOG_ERROR)
rt = None
SHOT = sys.argv[2] if len(sys.argv) > 2 else "x.png"
if sys.argv[1] == "after":
    window.init_window(32, 32, "closing")
    rt = RenderTexture(8, 8)
    window.close_window()
"""
)

GUARDED = [
    ("draw.clear_background((0, 0, 0))", "rl.ClearBackground(Color())", "before"),
    ("draw.draw_circle_v(Vector2(1, 1), 2, (1, 2, 3))", "rl.DrawCircleV(V2(1, 1), 2, Color())", "before"),
    ("draw.draw_circle_v(Vector2(1, 1), 2, (1, 2, 3))", "rl.DrawCircleV(V2(1, 1), 2, Color())", "after"),
    ("draw.draw_pixel_v((1, 1), (1, 2, 3))", "rl.DrawPixelV(V2(1, 1), Color())", "after"),
    ("draw.draw_text('a', 0, 0, 10, (1, 2, 3))", "rl.DrawText(b'a', 0, 0, 10, Color())", "after"),
    ("draw.measure_text('a', 10)", "rl.MeasureText(b'a', 10)", "after"),
    ("window.begin_drawing()", "rl.BeginDrawing()", "before"),
    ("window.end_drawing()", "rl.EndDrawing()", "before"),
    ("window.end_drawing()", "rl.EndDrawing()", "after"),
    ("window.save_screenshot(SHOT)", "rl.TakeScreenshot(SHOT.encode())", "after"),
]


@pytest.mark.parametrize("call, raw, when", GUARDED, ids=[f"{c.split('(')[0]}-{w}" for c, _, w in GUARDED])
def test_guard_refuses_where_raylib_crashes(call, raw, when, tmp_path):
    # Dying by a signal is the proof; freed memory written to may only be noticed at exit.
    shot = str(tmp_path / "x.png")
    crashed = run_python(CHILD + raw, check=False, argv=[when, shot])
    if SANITIZED and not died(crashed) and when == "after":
        # raylib itself is not instrumented, and the sanitizer's allocator keeps freed memory
        # aside for a while, so raylib's own writes to it after CloseWindow go unseen.
        pass
    else:
        assert died(crashed), crashed.stderr
    refused = run_python(
        CHILD + f"try:\n    {call}\nexcept RuntimeError as e:\n    print(e)\n", argv=[when, shot]
    )
    assert refused.stdout.startswith("no window is open: "), refused.stdout
    assert not (tmp_path / "x.png").exists()


def test_other_drawing_calls_are_refused_too():
    """The calls whose raylib counterparts happen not to crash in some state still refuse."""
    run_python(
        CHILD.replace("sys.argv[1]", "'after'")
        + """
for call in (lambda: draw.draw_line_v((0, 0), (1, 1), (1, 2, 3)),
             lambda: draw.draw_rectangle_v((0, 0), (1, 1), (1, 2, 3)),
             lambda: draw.draw_rectangle_lines(0, 0, 1, 1, (1, 2, 3)),
             lambda: draw.draw_triangle((0, 0), (1, 1), (0, 1), (1, 2, 3)),
             lambda: draw.draw_texture_v(rt.texture, (0, 0), (1, 2, 3)),
             lambda: draw.draw_render_texture(rt, (0, 0), (1, 2, 3)),
             lambda: window.drawing().__enter__()):
    try:
        call()
    except RuntimeError as e:
        assert str(e).startswith("no window is open: "), e
    else:
        raise AssertionError("not refused")
rt.unload()
"""
    )


# ---------------------------------------------------------------------------------------------
# Text widths beyond a C int, and numpy's integers
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "text, size",
    [
        ("Hello", 20),
        ("Hello\nlonger line", 7),
        ("hello", 2**31 - 1),
        ("W" * 4_000_000, 1000),
        ("é" * 9, 10**9),
    ],
)
def test_measure_text_is_raylibs_width_without_the_int_cast(window, text, size):
    """raylib's MeasureText casts its float width to int: beyond INT_MAX it gives -2**31. The
    width is raylib's own measure (MeasureTextEx with the default font), truncated, however large."""

    class Vector2(ctypes.Structure):
        _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float)]

    class Font(ctypes.Structure):
        _fields_ = [(n, ctypes.c_int) for n in ("baseSize", "glyphCount", "glyphPadding")] + [
            ("texture", ctypes.c_int * 5),
            ("recs", ctypes.c_void_p),
            ("glyphs", ctypes.c_void_p),
        ]

    lib = window.lib
    lib.GetFontDefault.restype = Font
    lib.MeasureTextEx.restype = Vector2
    lib.MeasureTextEx.argtypes = [Font, ctypes.c_char_p, ctypes.c_float, ctypes.c_float]
    at = max(size, 10)  # MeasureText's smallest size
    measured = lib.MeasureTextEx(lib.GetFontDefault(), text.encode(), float(at), float(at // 10)).x
    width = draw.measure_text(text, size)
    assert width == int(measured) >= 0
    if width < 2**31:
        lib.MeasureText.argtypes = [ctypes.c_char_p, ctypes.c_int]
        assert width == lib.MeasureText(text.encode(), size)


def test_numpy_integers_are_integers(screen):
    """numpy's integer scalars convert through __index__, for colours and integer parameters."""
    np = pytest.importorskip("numpy")
    colour = (np.uint8(255), np.int64(0), np.int32(0), np.uint16(255))
    rows = screen(
        lambda: draw.draw_rectangle_lines(np.int64(1), np.int16(1), np.uint32(4), np.int8(4), colour)
    )
    assert rows[1][1] == RED
