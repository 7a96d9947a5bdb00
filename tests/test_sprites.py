"""tarnel.draw's sprites and shapes, drawn into a RenderTexture and read back: a sprite sheet cut,
turned, scaled, tinted and flipped; each shape where it belongs; the arguments refused; the
textures that hold nothing; NaN and infinite coordinates; and the segment and side counts that
would keep raylib drawing for minutes."""

import ctypes
import math
import struct
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import helpers
from helpers import child_source, raylib_path, run_python, write_png
from tarnel import draw
from tarnel.drawtarget import RenderTexture
from tarnel.texture import Texture
from tarnel.vector2 import Vector2

SIZE = 64
WHITE = (255, 255, 255, 255)
RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
YELLOW = (255, 255, 0, 255)
Q = 8  # the sheet's quadrants are Q x Q texels
SHEET = [[RED, GREEN], [BLUE, YELLOW]]  # by (row, column) of quadrant, as the texture holds them


def close(a, b):
    """Colours equal to within the rounding of a tint (one step per component)."""
    return all(abs(x - y) <= 1 for x, y in zip(a, b, strict=True))


def rows_of(raylib, target):
    """The pixels of a render texture as rows of (r, g, b, a), top row first as drawn."""
    t = target.texture
    image = raylib.LoadImageFromTexture(helpers.Texture(t.id, t.width, t.height, t.mipmaps, t.format))
    try:
        assert image.format == 7, "not 8-bit RGBA"
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    pixels = list(struct.iter_unpack("4B", data))
    rows = [pixels[y * t.width : (y + 1) * t.width] for y in range(t.height)]
    return rows[::-1]  # OpenGL keeps a framebuffer's rows bottom up


@pytest.fixture
def canvas(window):
    """Draws with the callable given into a white 64x64 render texture; returns its rows."""
    target = RenderTexture(SIZE, SIZE)

    def paint(calls):
        with target:
            draw.clear_background(WHITE)
            calls()
        return rows_of(window, target)

    yield paint
    target.unload()


def assert_colours(rows, expected):
    """`expected` maps (x, y) to the colour the pixel there must have."""
    wrong = {
        xy: rows[xy[1]][xy[0]] for xy, colour in expected.items() if not close(rows[xy[1]][xy[0]], colour)
    }
    assert not wrong, f"wrong pixels (x, y): {wrong}"


@pytest.fixture(params=["render texture", "loaded"])
def sheet(request, window, tmp_path):
    """A 16x16 texture of four 8x8 quadrants, red and green above blue and yellow as its texels run
    (source rectangles count from its first row): the colour attachment of a render texture, which
    holds what was drawn into it upside down, and a texture loaded from a PNG file."""
    if request.param == "render texture":
        target = RenderTexture(2 * Q, 2 * Q)
        with target:
            for row, colours in enumerate(SHEET):
                for column, colour in enumerate(colours):
                    draw.draw_rectangle_v((column * Q, (1 - row) * Q), (Q, Q), colour)
        yield target.texture
        target.unload()
    else:
        load = getattr(Texture, "load", None)
        if load is None:
            pytest.skip("this build's Texture loads no files")
        path = tmp_path / "sheet.png"
        write_png(path, 2 * Q, 2 * Q, lambda x, y: SHEET[y // Q][x // Q])
        texture = load(path)
        yield texture
        texture.unload()


# ---------------------------------------------------------------------------------------------
# Sprites
# ---------------------------------------------------------------------------------------------


def test_texture_pro_cuts_turns_scales_and_tints(canvas, sheet):
    """The sheet's right column (green above yellow), 8x16 texels, stretched to 16x32 pixels centred
    on (32, 32) and turned a quarter clockwise: its top, green, ends on the right."""
    tint = (255, 128, 255, 255)
    rows = canvas(lambda: draw.draw_texture_pro(sheet, (Q, 0, Q, 2 * Q), (32, 32, 16, 32), (8, 16), 90, tint))
    green, yellow = (0, 128, 0, 255), (255, 128, 0, 255)
    assert_colours(
        rows,
        {
            (33, 32): green,
            (40, 28): green,
            (47, 39): green,
            (30, 32): yellow,
            (24, 36): yellow,
            (16, 24): yellow,
            (15, 32): WHITE,
            (48, 32): WHITE,
            (32, 23): WHITE,  # inside the sprite had it not been turned
            (32, 40): WHITE,
        },
    )


def test_texture_ex_turns_about_the_top_left_corner_and_scales(canvas, sheet):
    rows = canvas(lambda: draw.draw_texture_ex(sheet, Vector2(40, 8), 90, 2, WHITE))
    assert_colours(
        rows,
        {
            (32, 16): RED,
            (32, 32): GREEN,
            (16, 16): BLUE,
            (16, 32): YELLOW,
            (8, 8): BLUE,
            (39, 39): GREEN,
            (6, 16): WHITE,
            (41, 16): WHITE,
            (16, 41): WHITE,
            (16, 6): WHITE,
        },
    )


def quadrants(rows, x, y, size):
    """The colours at the centres of the four quadrants of a square drawn at (x, y)."""
    half = size // 2
    return [[rows[y + half * r + half // 2][x + half * c + half // 2] for c in (0, 1)] for r in (0, 1)]


@pytest.mark.parametrize(
    "source, seen",
    [
        ((0, 0, 16, 16), [[RED, GREEN], [BLUE, YELLOW]]),
        ((0, 0, -16, 16), [[GREEN, RED], [YELLOW, BLUE]]),
        ((0, 0, 16, -16), [[BLUE, YELLOW], [RED, GREEN]]),
        ((0, 0, -16, -16), [[YELLOW, BLUE], [GREEN, RED]]),
    ],
    ids=["as is", "mirrored", "upside down", "both"],
)
@pytest.mark.parametrize(
    "call, size",
    [
        (lambda sheet, source: draw.draw_texture_rec(sheet, source, (8, 8), WHITE), 16),
        (lambda sheet, source: draw.draw_texture_pro(sheet, source, (8, 8, 32, 32), (0, 0), 0, WHITE), 32),
    ],
    ids=["rec", "pro"],
)
def test_a_negative_source_size_flips(canvas, sheet, call, size, source, seen):
    rows = canvas(lambda: call(sheet, source))
    assert quadrants(rows, 8, 8, size) == seen
    assert rows[8 + size][8] == WHITE and rows[8][8 + size] == WHITE and rows[7][7] == WHITE


def test_texture_rec_draws_the_part_at_its_size(canvas, sheet):
    rows = canvas(lambda: draw.draw_texture_rec(sheet, [Q, Q, Q, Q], (10.0, 20.0), (255, 255, 255)))
    assert_colours(
        rows, {(10, 20): YELLOW, (17, 27): YELLOW, (18, 24): WHITE, (14, 28): WHITE, (9, 24): WHITE}
    )


# ---------------------------------------------------------------------------------------------
# Shapes
# ---------------------------------------------------------------------------------------------

SHAPES = [
    (
        "rectangle_rec",
        lambda: draw.draw_rectangle_rec((10, 10, 20, 10), RED),
        [(10, 10), (29, 19)],
        [(30, 12), (12, 20), (9, 12)],
    ),
    # 20x10 about its centre, turned upright: 10 wide and 20 high
    (
        "rectangle_pro",
        lambda: draw.draw_rectangle_pro((32, 32, 20, 10), Vector2(10, 5), 90, RED),
        [(32, 23), (32, 41), (28, 32), (36, 32)],
        [(40, 32), (24, 32), (32, 20), (32, 43)],
    ),
    (
        "rectangle_lines_ex",
        lambda: draw.draw_rectangle_lines_ex((10, 10, 30, 30), 4, RED),
        [(10, 25), (13, 25), (36, 25), (39, 25), (25, 10), (25, 39)],
        [(14, 25), (25, 25), (35, 25), (9, 25), (40, 25)],
    ),
    # corners of radius 15
    (
        "rectangle_rounded",
        lambda: draw.draw_rectangle_rounded((10, 10, 40, 30), 1.0, 0, RED),
        [(30, 25), (30, 10), (10, 25), (49, 25), (16, 16)],
        [(10, 10), (12, 11), (49, 39), (30, 41)],
    ),
    (
        "rectangle_gradient_v",
        lambda: draw.draw_rectangle_gradient_v(4, 8, 40, 48, RED, BLUE),
        [],
        [(3, 30), (44, 30), (20, 7), (20, 56)],
    ),
    (
        "circle_sector",
        lambda: draw.draw_circle_sector((32, 32), 20, 0, 90, 0, RED),
        [(40, 40), (50, 33), (33, 50)],
        [(24, 40), (40, 24), (24, 24), (48, 48)],
    ),
    (
        "circle_sector reversed",
        lambda: draw.draw_circle_sector((32, 32), 20, 270, 180, 0, RED),
        [(24, 24)],
        [(24, 40), (40, 24), (40, 40)],
    ),
    (
        "ellipse",
        lambda: draw.draw_ellipse(32, 32, 25, 10, RED),
        [(32, 32), (55, 32), (32, 40), (10, 32)],
        [(32, 44), (32, 20), (10, 40), (60, 32)],
    ),
    (
        "line_ex",
        lambda: draw.draw_line_ex((10, 32), (54, 32), 6, RED),
        [(30, 29), (30, 34), (11, 32), (53, 32)],
        [(30, 27), (30, 36), (8, 32), (56, 32)],
    ),
    # a hexagon with a corner on each side: flat top and bottom at 17.3 from the centre
    (
        "poly",
        lambda: draw.draw_poly((32, 32), 6, 20, 0, RED),
        [(32, 32), (50, 32), (32, 48)],
        [(32, 51), (32, 13), (53, 32)],
    ),
    # turned by 30 degrees: corners at the top and bottom, flat sides left and right
    (
        "poly turned",
        lambda: draw.draw_poly((32, 32), 6, 20, 30, RED),
        [(32, 50), (32, 14)],
        [(51, 32), (13, 32), (32, 53)],
    ),
]


@pytest.mark.parametrize("paint, inside, outside", [s[1:] for s in SHAPES], ids=[s[0] for s in SHAPES])
def test_filled_shapes(canvas, paint, inside, outside):
    rows = canvas(paint)
    assert_colours(rows, {**{p: RED for p in inside}, **{p: WHITE for p in outside}})


def test_vertical_gradient(canvas):
    rows = canvas(lambda: draw.draw_rectangle_gradient_v(4, 8, 40, 48, RED, BLUE))
    top, middle, bottom = rows[8][20], rows[32][20], rows[55][20]
    assert top[0] > 245 and top[2] < 10 and bottom[0] < 10 and bottom[2] > 245
    assert 110 < middle[0] < 145 and 110 < middle[2] < 145
    assert rows[20] == rows[20][:4] + [rows[20][4]] * 40 + rows[20][44:]  # the same along a row


def inked(rows):
    return {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c != WHITE}


@pytest.mark.parametrize(
    "paint, near",
    [
        # every pixel inked lies on the outline (within a pixel), and the outline is all there
        (
            lambda: draw.draw_circle_lines_v((32, 32), 20, RED),
            lambda x, y: abs(math.hypot(x + 0.5 - 32, y + 0.5 - 32) - 20) < 1.5,
        ),
        (
            lambda: draw.draw_triangle_lines((10.5, 10.5), (10.5, 50.5), (50.5, 50.5), RED),
            lambda x, y: x == 10 or y == 50 or abs(x - y) <= 1,
        ),
        (
            lambda: draw.draw_line_strip([(10.5, 10.5), Vector2(50.5, 10.5), [50.5, 50.5]], RED),
            lambda x, y: (y == 10 and 10 <= x <= 50) or (x == 50 and 10 <= y <= 50),
        ),
    ],
    ids=["circle_lines_v", "triangle_lines", "line_strip"],
)
def test_outlines(canvas, paint, near):
    ink = inked(canvas(paint))
    assert len(ink) >= 70 and all(near(x, y) for x, y in ink), sorted(p for p in ink if not near(*p))


def test_fps_counter(canvas):
    ink = inked(canvas(lambda: draw.draw_fps(2, 3)))
    assert ink and min(x for x, _ in ink) >= 2 and min(y for _, y in ink) >= 3 and max(y for _, y in ink) < 25


# ---------------------------------------------------------------------------------------------
# Line strips: any sequence of points, all converted before anything is drawn
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "points",
    [
        [(0.5, 30.5), (63.5, 30.5)],
        ((0.5, 30.5), Vector2(63.5, 30.5)),
        np.array([[0.5, 30.5], [63.5, 30.5]]),
        np.array([[0.5, 30.5], [63.5, 30.5]], dtype=np.float32),
        [(0.5 + 0.0315 * i, 30.5) for i in range(2001)],  # more than the few held in place
    ],
    ids=["list", "tuple", "numpy", "numpy float32", "2001 points"],
)
def test_line_strip_forms(canvas, points):
    rows = canvas(lambda: draw.draw_line_strip(points, RED))
    assert rows[30][1] == RED and rows[30][62] == RED and rows[29][30] == WHITE


@pytest.mark.parametrize("points", [[], [(5, 5)], ()])
def test_line_strip_of_fewer_than_two_points_draws_nothing(canvas, points):
    assert not inked(canvas(lambda: draw.draw_line_strip(points, RED)))


@pytest.mark.parametrize(
    "points, error, match",
    [
        (
            [(0, 0), (10, 10), (1, 2, 3)],
            TypeError,
            r"^points\[2\]: point must be a Vector2 or a sequence of two",
        ),
        ([(0, 0), (10, 10), ("1", 2)], TypeError, r"^points\[2\]: must be real number"),
        ([(0, 0), 5], TypeError, r"^points\[1\]:"),
        ("ab", TypeError, "points must be a sequence of points"),
        (b"ab", TypeError, "points must be a sequence of points"),
        (iter([(0, 0), (1, 1)]), TypeError, "points must be a sequence of points"),
        ({(0, 0), (1, 1)}, TypeError, "points must be a sequence of points"),
        (None, TypeError, "points must be a sequence of points"),
        ([(0, 0), (10**400, 0)], OverflowError, "int too large"),
    ],
)
def test_line_strip_with_a_bad_point_draws_nothing(canvas, points, error, match):
    def paint():
        with pytest.raises(error, match=match):
            draw.draw_line_strip(points, RED)

    assert not inked(canvas(paint))


def test_line_strip_that_changes_while_read(canvas):
    """A list emptied by a point's __float__ still gives the points it held."""
    points = []

    class Shrinking:
        def __float__(self):
            points.clear()
            return 30.5

    points.extend([(0.5, 30.5), (20.5, Shrinking()), (63.5, 30.5)])
    rows = canvas(lambda: draw.draw_line_strip(points, RED))
    assert rows[30][1] == RED and rows[30][62] == RED


# ---------------------------------------------------------------------------------------------
# Arguments refused
# ---------------------------------------------------------------------------------------------

BAD_RECTANGLES = [(1, 2, 3), (1, 2, 3, 4, 5), "abcd", None, 5, {1, 2, 3, 4}, Vector2(1, 2)]
WITH_RECTANGLE = {
    "draw_rectangle_rec": lambda t, bad: draw.draw_rectangle_rec(bad, RED),
    "draw_rectangle_pro": lambda t, bad: draw.draw_rectangle_pro(bad, (0, 0), 0, RED),
    "draw_rectangle_lines_ex": lambda t, bad: draw.draw_rectangle_lines_ex(bad, 1, RED),
    "draw_rectangle_rounded": lambda t, bad: draw.draw_rectangle_rounded(bad, 0.5, 4, RED),
    "draw_texture_rec source": lambda t, bad: draw.draw_texture_rec(t, bad, (0, 0), WHITE),
    "draw_texture_pro source": lambda t, bad: draw.draw_texture_pro(t, bad, (0, 0, 1, 1), (0, 0), 0, WHITE),
    "draw_texture_pro dest": lambda t, bad: draw.draw_texture_pro(t, (0, 0, 1, 1), bad, (0, 0), 0, WHITE),
}


@pytest.mark.parametrize("call", WITH_RECTANGLE.values(), ids=WITH_RECTANGLE.keys())
def test_a_rectangle_is_four_numbers(canvas, call):
    target = RenderTexture(4, 4)
    try:
        for bad in BAD_RECTANGLES:
            with pytest.raises(
                TypeError, match=r"must be a sequence of four numbers \(x, y, width, height\)"
            ):
                call(target.texture, bad)
    finally:
        target.unload()


@pytest.mark.parametrize(
    "call, match",
    [
        (lambda: draw.draw_circle_sector((32, 32), 10, 0, 2**31 - 1, 36, RED), "too far apart"),
        (lambda: draw.draw_circle_sector((32, 32), 10, -1e7, 1e7, 0, RED), "too far apart"),
        # few segments asked for: raylib's own count for a wide sweep of a large circle
        (lambda: draw.draw_circle_sector((32, 32), 1e6, 0, 3e6, 0, RED), "too far apart"),
        (lambda: draw.draw_circle_sector((32, 32), 10, 0, 90, 65537, RED), "segments must be at most 65536"),
        (
            lambda: draw.draw_rectangle_rounded((0, 0, 9, 9), 0.5, 65537, RED),
            "segments must be at most 65536",
        ),
        (lambda: draw.draw_poly((32, 32), 65537, 10, 0, RED), "sides must be at most 65536"),
        (lambda: draw.draw_poly((32, 32), 2**31 - 1, 10, 0, RED), "sides must be at most 65536"),
    ],
)
def test_counts_beyond_the_limit(canvas, call, match):
    def paint():
        with pytest.raises(ValueError, match=match):
            call()

    assert not inked(canvas(paint))


@pytest.mark.parametrize(
    "paint",
    [
        lambda: draw.draw_circle_sector((32, 32), 20, 0, 90, 65536, RED),
        # 2^16 degrees by the least count, one segment per 90 degrees
        lambda: draw.draw_circle_sector((32, 32), 20, 0, 90 * 65536, 65536, RED),
        lambda: draw.draw_rectangle_rounded((10, 10, 40, 40), 0.5, 65536, RED),
        lambda: draw.draw_poly((32, 32), 65536, 20, 0, RED),
    ],
)
def test_counts_at_the_limit_are_drawn(canvas, paint):
    assert canvas(paint)[36][36] == RED


@pytest.mark.parametrize(
    "angles", [(math.nan, 90), (0, math.nan), (0, math.inf), (-math.inf, 0), (1e39, 0), (math.inf, math.inf)]
)
def test_sector_angles_must_be_finite(canvas, angles):
    def paint():
        with pytest.raises(ValueError, match="start_angle and end_angle must be finite"):
            draw.draw_circle_sector((32, 32), 20, *angles, 36, RED)

    assert not inked(canvas(paint))


# ---------------------------------------------------------------------------------------------
# NaN and infinities
# ---------------------------------------------------------------------------------------------

# Every float of every call but the sector's angles (refused above) and the plain ints.
EVERY_FLOAT = {
    "draw_texture_rec": lambda t, x: draw.draw_texture_rec(t, (x, x, x, x), (x, x), WHITE),
    "draw_texture_ex": lambda t, x: draw.draw_texture_ex(t, (x, x), x, x, WHITE),
    "draw_texture_pro": lambda t, x: draw.draw_texture_pro(t, (x, x, x, x), (x, x, x, x), (x, x), x, WHITE),
    "draw_rectangle_rec": lambda t, x: draw.draw_rectangle_rec((x, x, x, x), RED),
    "draw_rectangle_pro": lambda t, x: draw.draw_rectangle_pro((x, x, x, x), (x, x), x, RED),
    "draw_rectangle_lines_ex": lambda t, x: draw.draw_rectangle_lines_ex((x, x, x, x), x, RED),
    "draw_rectangle_rounded": lambda t, x: draw.draw_rectangle_rounded((x, x, x, x), x, 0, RED),
    "draw_circle_lines_v": lambda t, x: draw.draw_circle_lines_v((x, x), x, RED),
    "draw_circle_sector": lambda t, x: draw.draw_circle_sector((x, x), x, 0, 90, 0, RED),
    "draw_ellipse": lambda t, x: draw.draw_ellipse(32, 32, x, x, RED),
    "draw_line_ex": lambda t, x: draw.draw_line_ex((x, x), (x, x), x, RED),
    "draw_line_strip": lambda t, x: draw.draw_line_strip([(x, x)] * 3, RED),
    "draw_poly": lambda t, x: draw.draw_poly((x, x), 6, x, x, RED),
    "draw_triangle_lines": lambda t, x: draw.draw_triangle_lines((x, x), (x, x), (x, x), RED),
}


def test_nan_draws_nothing_and_infinities_break_nothing(canvas, sheet):
    """raylib turns these into vertices and texture coordinates, which OpenGL takes as they come: a
    NaN corner draws nothing, an infinite one reaches the edge. Nothing of it is kept: what is
    drawn next is drawn as it should be."""
    rows = canvas(lambda: [call(sheet, math.nan) for call in EVERY_FLOAT.values()])
    assert not inked(rows)

    def everything():
        for x in (math.inf, -math.inf, 1e300, -1e300, 3e38):
            for call in EVERY_FLOAT.values():
                call(sheet, x)

    canvas(everything)
    rows = canvas(lambda: draw.draw_texture_rec(sheet, (0, 0, 16, 16), (8, 8), WHITE))
    assert quadrants(rows, 8, 8, 16) == SHEET and rows[30][30] == WHITE


# raylib's own calls for the cases where tarnel works out its segment count, which must come out
# as the same picture: radii too small or too large for raylib's smoothness rule, NaN, too few
# segments for the sweep, and the rounded corners' equivalents.
SECTORS = [
    ((32, 32), 20, 0, 90, 0),
    ((32, 32), 20, 400, 30, 0),
    ((32, 32), 20, -45, 45, 3),
    ((32, 32), 20, 0, 360, 1),
    ((32, 32), 0.1, 0, 180, 0),
    ((32, 32), 0, 0, 180, 0),
    ((32, 32), -5, 0, 180, 0),
    ((32, 32), 0.3, 0, 90, 0),
    ((32, 32), math.nan, 0, 90, 0),
    ((32, 32), 1e9, 0, 90, 0),
    ((32, 32), 8388609, 10, 20, 0),
    ((32, 32), 20, 0, 0, 0),
    ((32, 32), 20, 0, 30000, 0),
]
ROUNDED = [
    ((10, 10, 40, 30), 1.0, 0),
    ((10, 10, 40, 30), 0.3, 2),
    ((10, 10, 40, 30), 2.0, -7),
    ((10, 10, 0.4, 0.3), 1.0, 0),
    ((10, 10, 40, 30), 0.01, 0),
    ((10, 10, 40, 30), math.nan, 0),
    ((10, 10, 40, 30), 0.0, 0),
    ((10, 10, 40, 30), -1.0, 0),
    ((-1e8, -1e8, 2e8, 2e8), 1.0, 0),
    ((10, 10, math.nan, 30), 0.5, 0),
]


class CRectangle(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("x", "y", "width", "height")]


@pytest.fixture(scope="module")
def raw_shapes():
    lib = ctypes.CDLL(raylib_path())
    v2, f, c = helpers.CVector2, ctypes.c_float, helpers.Color
    lib.DrawCircleSector.argtypes = [v2, f, f, f, ctypes.c_int, c]
    lib.DrawRectangleRounded.argtypes = [CRectangle, f, ctypes.c_int, c]
    return lib


@pytest.mark.parametrize("args", SECTORS, ids=repr)
def test_sector_is_raylibs_picture(canvas, raw_shapes, args):
    center, *rest = args
    ours = canvas(lambda: draw.draw_circle_sector(*args, RED))
    theirs = canvas(
        lambda: raw_shapes.DrawCircleSector(helpers.CVector2(*center), *rest, helpers.Color(*RED))
    )
    assert ours == theirs


@pytest.mark.parametrize("args", ROUNDED, ids=repr)
def test_rounded_rectangle_is_raylibs_picture(canvas, raw_shapes, args):
    rec, *rest = args
    ours = canvas(lambda: draw.draw_rectangle_rounded(*args, RED))
    theirs = canvas(lambda: raw_shapes.DrawRectangleRounded(CRectangle(*rec), *rest, helpers.Color(*RED)))
    assert ours == theirs


# ---------------------------------------------------------------------------------------------
# Textures that hold nothing, and calls with no window or off its thread
# ---------------------------------------------------------------------------------------------

# Every new drawing call, as source text over a texture `t`.
CALLS = [
    "draw.draw_texture_rec(t, (0, 0, 4, 4), (0, 0), (255, 255, 255))",
    "draw.draw_texture_ex(t, (0, 0), 0, 1, (255, 255, 255))",
    "draw.draw_texture_pro(t, (0, 0, 4, 4), (0, 0, 4, 4), (0, 0), 0, (255, 255, 255))",
    "draw.draw_rectangle_rec((0, 0, 4, 4), (1, 2, 3))",
    "draw.draw_rectangle_pro((0, 0, 4, 4), (0, 0), 10, (1, 2, 3))",
    "draw.draw_rectangle_lines_ex((0, 0, 4, 4), 1, (1, 2, 3))",
    "draw.draw_rectangle_rounded((0, 0, 4, 4), 0.5, 0, (1, 2, 3))",
    "draw.draw_rectangle_gradient_v(0, 0, 4, 4, (1, 2, 3), (4, 5, 6))",
    "draw.draw_circle_lines_v((2, 2), 2, (1, 2, 3))",
    "draw.draw_circle_sector((2, 2), 2, 0, 90, 0, (1, 2, 3))",
    "draw.draw_ellipse(2, 2, 2, 1, (1, 2, 3))",
    "draw.draw_line_ex((0, 0), (4, 4), 2, (1, 2, 3))",
    "draw.draw_line_strip([(0, 0), (4, 4), (0, 4)], (1, 2, 3))",
    "draw.draw_poly((2, 2), 5, 2, 0, (1, 2, 3))",
    "draw.draw_triangle_lines((0, 0), (0, 4), (4, 4), (1, 2, 3))",
    "draw.draw_fps(0, 0)",
]
SPRITE_CALLS = CALLS[:3]


@pytest.fixture(params=["render texture", "loaded"])
def emptied(request, window, tmp_path):
    """A texture that held something and was released: the colour attachment of a render texture
    released since, and a loaded texture released since."""
    if request.param == "render texture":
        target = RenderTexture(4, 4)
        texture = target.texture
        target.unload()
    else:
        load = getattr(Texture, "load", None)
        if load is None:
            pytest.skip("this build's Texture loads no files")
        write_png(tmp_path / "t.png", 4, 4, lambda x, y: RED)
        texture = load(tmp_path / "t.png")
        texture.unload()
    return texture


@pytest.mark.parametrize("call", SPRITE_CALLS)
def test_a_released_texture_is_refused(canvas, emptied, call):
    def paint():
        with pytest.raises(ValueError, match="holds no texture"):
            eval(call, {"draw": draw, "t": emptied})

    assert not inked(canvas(paint))


def test_no_window_then_a_closed_one():
    """With no window every call is refused; a texture made while none was open holds nothing once
    one is; and a texture of a closed window holds nothing in the next, whose own texture has the
    same OpenGL name (drawing the old one would draw the new one's pixels)."""
    run_python(
        helpers.REFUSED
        + f"""
from tarnel import draw, window
from tarnel.drawtarget import RenderTexture
CALLS = {CALLS!r}
def each(calls, t, error, text):
    for call in calls:
        refused(lambda: eval(call, {{"draw": draw, "t": t}}), error, text)
window.set_trace_log_level(window.LOG_ERROR)
early = RenderTexture(8, 8)
each(CALLS, early.texture, RuntimeError, "no window is open: draw_")
window.init_window(64, 64, "first")
each(CALLS[:3], early.texture, ValueError, "holds no texture")
old = RenderTexture(8, 8)
old_texture = old.texture
window.close_window()
each(CALLS, old_texture, RuntimeError, "no window is open: draw_")
window.init_window(64, 64, "second")
new = RenderTexture(8, 8)
assert new.texture.id == old_texture.id
each(CALLS[:3], old_texture, ValueError, "holds no texture")
for call in CALLS:
    eval(call, {{"draw": draw, "t": new.texture}})
new.unload()
window.close_window()
"""
    )


def test_off_the_window_thread(window):
    target = RenderTexture(4, 4)
    errors = []

    def run():
        for call in CALLS:
            try:
                eval(call, {"draw": draw, "t": target.texture})
            except RuntimeError as e:
                errors.append(str(e))

    thread = threading.Thread(target=run)
    thread.start()
    thread.join()
    target.unload()
    assert len(errors) == len(CALLS) and all("only on the thread that opened the window" in e for e in errors)


# ---------------------------------------------------------------------------------------------
# Counts that keep raylib drawing for minutes
# ---------------------------------------------------------------------------------------------

RAW = (
    child_source(raylib_path)
    + """
import ctypes
rl = ctypes.CDLL(raylib_path())
class V2(ctypes.Structure):
    _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float)]
class Rec(ctypes.Structure):
    _fields_ = [(n, ctypes.c_float) for n in ("x", "y", "width", "height")]
class Color(ctypes.Structure):
    _fields_ = [(c, ctypes.c_ubyte) for c in "rgba"]
f = ctypes.c_float
rl.DrawCircleSector.argtypes = [V2, f, f, f, ctypes.c_int, Color]
rl.DrawPoly.argtypes = [V2, ctypes.c_int, f, f, Color]
rl.DrawRectangleRounded.argtypes = [Rec, f, ctypes.c_int, Color]
rl.SetTraceLogLevel(5)
rl.InitWindow(64, 64, b"raw")
rl.BeginDrawing()
RED = Color(255, 0, 0, 255)
print("drawing", flush=True)
"""
)

# raylib's call, and the same call through tarnel.
ENDLESS = [
    (
        "rl.DrawCircleSector(V2(32, 32), 20, 0, 360, 2**31 - 1, RED)",
        "draw.draw_circle_sector((32, 32), 20, 0, 360, 2**31 - 1, RED)",
    ),
    # few segments asked for: raylib counts some 400 million for this sweep
    (
        "rl.DrawCircleSector(V2(32, 32), 20, 0, 1e10, 0, RED)",
        "draw.draw_circle_sector((32, 32), 20, 0, 1e10, 0, RED)",
    ),
    ("rl.DrawPoly(V2(32, 32), 2**31 - 1, 20, 0, RED)", "draw.draw_poly((32, 32), 2**31 - 1, 20, 0, RED)"),
    (
        "rl.DrawRectangleRounded(Rec(10, 10, 40, 40), 0.5, 2**31 - 1, RED)",
        "draw.draw_rectangle_rounded((10, 10, 40, 40), 0.5, 2**31 - 1, RED)",
    ),
]
STILL_DRAWING_AFTER = 6  # seconds; each of these takes raylib more than a minute


def test_raylib_itself_keeps_drawing():
    """What the limits keep tarnel from asking: each raw call is still running when stopped."""
    children = [
        subprocess.Popen(
            [sys.executable, "-P", "-c", RAW + raw + "\nprint('done', flush=True)"],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
        )
        for raw, _ in ENDLESS
    ]
    helpers.CHILDREN[0] += len(children)
    deadline = time.monotonic() + STILL_DRAWING_AFTER
    try:
        outcomes = []
        for child in children:
            try:
                out, err = child.communicate(timeout=max(0.1, deadline - time.monotonic()))
                outcomes.append(("finished", out, err))
            except subprocess.TimeoutExpired:
                child.kill()
                out, err = child.communicate()
                outcomes.append(("still drawing", out, err))
    finally:
        for child in children:
            if child.poll() is None:
                child.kill()
                child.wait()
    for (raw, _), (state, out, err) in zip(ENDLESS, outcomes, strict=True):
        assert state == "still drawing" and out == "drawing\n", (raw, state, out, err)


def test_tarnel_refuses_them_at_once():
    run_python(
        helpers.REFUSED
        + f"""
from tarnel import draw, window
window.set_trace_log_level(window.LOG_ERROR)
window.init_window(64, 64, "limits")
window.begin_drawing()
RED = (255, 0, 0)
for call in {[tarnel for _, tarnel in ENDLESS]!r}:
    refused(lambda: eval(call), ValueError, "65536")
window.end_drawing()
window.close_window()
"""
    )
