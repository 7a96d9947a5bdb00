"""tarnel.camera.Camera2D: a turned, zoomed camera's drawing read back from a RenderTexture and
matched by get_world_to_screen; the mapping both ways against raylib's own functions; the matrix
layout; the mode's begin and end (nesting, exceptions, render textures, unmatched calls); and the
refusals: no window, another thread, bad types, and values raylib's transform cannot hold."""

import copy
import ctypes
import math
import pickle

import numpy as np
import pytest

import helpers
from helpers import child_source, raised_on_thread, raylib_path, run_python
from tarnel import draw
from tarnel.camera import Camera2D
from tarnel.drawtarget import RenderTexture
from tarnel.vector2 import Vector2

SIZE = 64
WHITE = (255, 255, 255, 255)
RED = (230, 41, 55, 255)
BLUE = (0, 121, 241, 255)


class RVector2(ctypes.Structure):
    _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float)]


class RCamera2D(ctypes.Structure):
    _fields_ = [
        ("offset", RVector2),
        ("target", RVector2),
        ("rotation", ctypes.c_float),
        ("zoom", ctypes.c_float),
    ]


class RMatrix(ctypes.Structure):
    # raylib's field order: m0, m4, m8, m12, m1, ...
    _fields_ = [(f"m{i + 4 * j}", ctypes.c_float) for i in range(4) for j in range(4)]


def record(camera):
    return RCamera2D(RVector2(*camera.offset), RVector2(*camera.target), camera.rotation, camera.zoom)


@pytest.fixture(scope="module")
def rl():
    lib = ctypes.CDLL(raylib_path())
    lib.GetWorldToScreen2D.restype = RVector2
    lib.GetWorldToScreen2D.argtypes = [RVector2, RCamera2D]
    lib.GetScreenToWorld2D.restype = RVector2
    lib.GetScreenToWorld2D.argtypes = [RVector2, RCamera2D]
    lib.GetCameraMatrix2D.restype = RMatrix
    lib.GetCameraMatrix2D.argtypes = [RCamera2D]
    lib.rlGetMatrixModelview.restype = RMatrix
    return lib


def rows_of(raylib, target):
    """The pixels of a render texture as rows of (r, g, b, a), top row first as drawn."""
    t = target.texture
    image = raylib.LoadImageFromTexture(helpers.Texture(t.id, t.width, t.height, t.mipmaps, t.format))
    try:
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    pixels = np.frombuffer(data, np.uint8).reshape(t.height, t.width, 4)
    return pixels[::-1]  # OpenGL keeps a framebuffer's rows bottom up


@pytest.fixture
def canvas(window):
    """Draws with the callable given into a white 64x64 render texture; returns its pixels as an
    array of rows (y, x, rgba). Drawing is back on the screen afterwards."""
    target = RenderTexture(SIZE, SIZE)

    def paint(calls):
        with target:
            draw.clear_background(WHITE)
            calls()
        return rows_of(window, target)

    yield paint
    window.EndTextureMode()
    target.unload()


def painted(pixels, colour):
    """The set of (x, y) whose pixel has `colour`."""
    ys, xs = np.nonzero(np.all(pixels == colour, axis=2))
    return set(zip(xs.tolist(), ys.tolist(), strict=True))


def box(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1) for y in range(y0, y1)}


TURNED = dict(offset=(32, 32), target=(10, 5), rotation=90, zoom=2)


# --- drawing through the camera -----------------------------------------------------------------


def test_turned_zoomed_camera_draws_where_world_to_screen_says(canvas):
    camera = Camera2D(**TURNED)
    world = (10, 5, 4, 2)  # x, y, width, height: wider than tall, so that the turn shows

    def calls():
        with camera:
            draw.draw_rectangle_rec(world, RED)
        draw.draw_rectangle_rec((0, 0, 3, 3), BLUE)  # after the block: no camera

    pixels = canvas(calls)
    # Turned 90 degrees clockwise about the target, which lands on (32, 32), and doubled: the
    # world's +x runs down the screen and +y runs left, so 4 x 2 becomes 4 wide (x 28-32) by 8
    # tall (y 32-40).
    assert painted(pixels, RED) == box(28, 32, 32, 40)
    assert painted(pixels, BLUE) == box(0, 0, 3, 3)
    x, y, w, h = world
    corners = [camera.get_world_to_screen((cx, cy)) for cx in (x, x + w) for cy in (y, y + h)]
    xs = sorted(round(c.x, 4) for c in corners)
    ys = sorted(round(c.y, 4) for c in corners)
    assert (xs[0], ys[0], xs[-1], ys[-1]) == (28, 32, 32, 40)


def test_fields_set_after_construction_are_the_ones_drawn(canvas):
    camera = Camera2D()
    camera.offset = Vector2(32, 32)
    camera.target = [10, 5]
    camera.rotation = 90
    camera.zoom = 2
    assert camera == Camera2D(**TURNED)
    pixels = canvas(lambda: camera.begin() or draw.draw_rectangle_rec((10, 5, 4, 2), RED) or camera.end())
    assert painted(pixels, RED) == box(28, 32, 32, 40)


def test_exception_in_the_block_ends_the_mode(canvas):
    camera = Camera2D(offset=(40, 40), zoom=3)

    def calls():
        with pytest.raises(KeyError):
            with camera:
                raise KeyError("body")
        draw.draw_rectangle_rec((0, 0, 2, 2), RED)

    assert painted(canvas(calls), RED) == box(0, 0, 2, 2)


def test_nested_camera_replaces_the_outer_one_for_its_block(canvas):
    outer = Camera2D(offset=(20, 0))
    inner = Camera2D(offset=(0, 30))

    def calls():
        with outer:
            with inner:
                draw.draw_rectangle_rec((0, 0, 2, 2), RED)
            draw.draw_rectangle_rec((0, 0, 2, 2), BLUE)  # the outer camera again
        draw.draw_rectangle_rec((60, 60, 2, 2), BLUE)

    pixels = canvas(calls)
    assert painted(pixels, RED) == box(0, 30, 2, 32)
    assert painted(pixels, BLUE) == box(20, 0, 22, 2) | box(60, 60, 62, 62)


@pytest.mark.parametrize(
    "unmatched",
    [
        lambda c: c.end(),  # end() without begin(): raylib's EndMode2D, the target's own transform
        # more nested begins than are remembered, each ended, then one end() too many
        lambda c: [c.begin() for _ in range(40)] and [c.end() for _ in range(40)] and None,
    ],
    ids=["end-without-begin", "begins-without-end"],
)
def test_unmatched_calls_do_no_harm(canvas, unmatched):
    camera = Camera2D(offset=(30, 30))

    def calls():
        unmatched(camera)
        camera.end()
        draw.draw_rectangle_rec((0, 0, 2, 2), RED)

    assert painted(canvas(calls), RED) == box(0, 0, 2, 2)


IDENTITY = bytes(RMatrix(m0=1, m5=1, m10=1, m15=1))


def test_a_camera_left_begun_in_an_earlier_frame_is_not_put_back(window, rl):
    left = Camera2D(offset=(40, 40))
    window.BeginDrawing()
    left.begin()
    window.EndDrawing()
    window.BeginDrawing()
    with Camera2D(offset=(1, 1)):
        pass
    assert bytes(rl.rlGetMatrixModelview()) == IDENTITY
    window.EndDrawing()


def test_a_camera_begun_in_an_earlier_target_is_not_put_back(window, rl):
    """A camera left begun in one render texture is not restored in the next when an inner
    camera there ends; a render texture inside a camera block draws without that camera."""
    first, second = RenderTexture(SIZE, SIZE), RenderTexture(SIZE, SIZE)
    left = Camera2D(offset=(40, 40))
    inner = Camera2D(offset=(0, 20))
    try:
        with first:
            left.begin()  # never ended: the texture's end resets the transform
        with second:
            draw.clear_background(WHITE)
            with inner:
                pass
            draw.draw_rectangle_rec((0, 0, 2, 2), RED)
        assert painted(rows_of(window, second), RED) == box(0, 0, 2, 2)
        with left:
            with second:
                draw.clear_background(WHITE)
                draw.draw_rectangle_rec((0, 0, 2, 2), RED)
        assert painted(rows_of(window, second), RED) == box(0, 0, 2, 2)
        assert bytes(rl.rlGetMatrixModelview()) == IDENTITY
    finally:
        window.EndTextureMode()
        first.unload()
        second.unload()


@pytest.mark.parametrize("zoom", [1e-30, -1e-12, 2**-149])
def test_a_vanishing_zoom_draws_at_most_a_point_and_then_nothing_is_left_of_it(canvas, zoom):
    camera = Camera2D(offset=(32, 32), zoom=zoom)

    def calls():
        with camera:
            draw.draw_rectangle_rec((-1000, -1000, 2000, 2000), RED)
        draw.draw_rectangle_rec((0, 0, 2, 2), BLUE)

    pixels = canvas(calls)
    assert len(painted(pixels, RED)) <= 1
    assert painted(pixels, BLUE) == box(0, 0, 2, 2)


def test_a_transform_beyond_32_bit_floats_is_refused_and_begins_nothing(canvas):
    camera = Camera2D(target=(1e30, 1e30), zoom=1e30)

    def calls():
        with pytest.raises(ValueError, match="transform overflows"):
            with camera:
                raise AssertionError("body ran")
        draw.draw_rectangle_rec((0, 0, 2, 2), RED)

    assert painted(canvas(calls), RED) == box(0, 0, 2, 2)
    with pytest.raises(ValueError, match="transform overflows"):
        camera.get_world_to_screen((0, 0))


# --- the mapping ----------------------------------------------------------------------------------

CAMERAS = [
    Camera2D(),
    Camera2D(**TURNED),
    Camera2D(offset=(400, 300), target=(-1234.5, 987.25), rotation=-33.3, zoom=0.37),
    Camera2D(offset=(0.5, -7), target=(3, 4), rotation=720.5, zoom=-5),
    Camera2D(offset=(1e6, 1e6), target=(-1e7, 5e6), rotation=1e6, zoom=1e3),
]
POINTS = [(0, 0), (1, -1), (123.456, 789.0), (-5e4, 3e3)]


@pytest.mark.parametrize("camera", CAMERAS, ids=repr)
def test_mapping_is_raylibs_to_the_bit_and_round_trips(rl, camera):
    raw = record(camera)
    for p in POINTS:
        screen = camera.get_world_to_screen(p)
        theirs = rl.GetWorldToScreen2D(RVector2(*p), raw)
        assert helpers.same_all(tuple(screen), (theirs.x, theirs.y), np.float32)
        world = camera.get_screen_to_world(screen)
        theirs = rl.GetScreenToWorld2D(RVector2(*screen), raw)
        assert helpers.same_all(tuple(world), (theirs.x, theirs.y), np.float32)
        scale = max(1.0, *map(abs, p), *map(abs, camera.target))
        assert math.dist(world, p) <= 1e-4 * scale


@pytest.mark.parametrize("camera", CAMERAS, ids=repr)
def test_matrix_is_raylibs_row_by_row(rl, camera):
    m = camera.get_matrix()
    theirs = rl.GetCameraMatrix2D(record(camera))
    assert m == tuple(getattr(theirs, f"m{row + 4 * column}") for row in range(4) for column in range(4))
    # Row by row: screen = M @ (x, y, 0, 1).
    matrix = np.array(m, np.float64).reshape(4, 4)
    for p in POINTS:
        expected = matrix @ np.array([p[0], p[1], 0, 1])
        got = camera.get_world_to_screen(p)
        assert np.allclose(expected[:2], tuple(got), rtol=1e-6, atol=1e-3 * max(1, *map(abs, expected[:2])))


def test_matrix_of_a_plain_camera():
    # Scaled by 2 about the target (3, 4), which lands on (100, 50).
    m = Camera2D(offset=(100, 50), target=(3, 4), zoom=2).get_matrix()
    assert m == (2, 0, 0, 94, 0, 2, 0, 42, 0, 0, 1, 0, 0, 0, 0, 1)


@pytest.mark.parametrize("zoom", [1e-20, 2**-100, 1e20, -3e19])
def test_screen_to_world_refuses_an_inverse_beyond_32_bit_floats(rl, zoom):
    camera = Camera2D(zoom=zoom)
    with pytest.raises(ValueError, match="inverse transform overflows"):
        camera.get_screen_to_world((1, 1))
    theirs = rl.GetScreenToWorld2D(RVector2(1, 1), record(camera))
    # raylib's answer: infinities and NaNs, or, where the determinant overflows, every position 0
    assert not (math.isfinite(theirs.x) and math.isfinite(theirs.y)) or (theirs.x, theirs.y) == (0, 0)


@pytest.mark.parametrize("zoom", [2**-60, 2**60])
def test_screen_to_world_near_the_limits_is_finite_and_raylibs(rl, zoom):
    camera = Camera2D(offset=(5, 5), zoom=zoom)
    got = camera.get_screen_to_world((7, 9))
    theirs = rl.GetScreenToWorld2D(RVector2(7, 9), record(camera))
    assert helpers.same_all(tuple(got), (theirs.x, theirs.y), np.float32)
    assert math.isclose(got.x, 2 / zoom, rel_tol=1e-6)


# --- the value ----------------------------------------------------------------------------------


def test_defaults_fields_and_repr():
    c = Camera2D()
    assert (c.offset, c.target, c.rotation, c.zoom) == (Vector2(0, 0), Vector2(0, 0), 0.0, 1.0)
    assert type(c.offset) is Vector2
    c = Camera2D((1, 2), Vector2(3, 4), 0.1, zoom=2)
    assert repr(c) == "Camera2D(offset=Vector2(1.0, 2.0), target=Vector2(3.0, 4.0), rotation=0.1, zoom=2.0)"
    assert c.rotation == np.float32(0.1)  # held as raylib holds it
    assert eval(repr(c)) == c  # noqa: S307 - the repr reads back


def test_equality_copies_and_hash():
    a = Camera2D(**TURNED)
    b = copy.copy(a)
    assert a == b and b is not a and copy.deepcopy(a) == a
    b.zoom = 3
    assert a != b and a.zoom == 2
    assert Camera2D(rotation=0.0) == Camera2D(rotation=-0.0)
    assert (a == (32, 32)) is False and a != "camera"
    with pytest.raises(TypeError, match="unhashable"):
        hash(a)
    with pytest.raises(TypeError):
        pickle.dumps(a)


def test_offset_read_is_a_copy():
    c = Camera2D(offset=(1, 2))
    v = c.offset
    v.x = 50
    assert c.offset == Vector2(1, 2)


BAD_VALUES = [
    ("offset", (1, math.nan), ValueError, "finite"),
    ("offset", (math.inf, 0), ValueError, "finite"),
    ("target", (1e39, 0), ValueError, "finite"),  # finite as a double, infinite as raylib's float
    ("rotation", math.inf, ValueError, "finite"),
    ("rotation", -math.nan, ValueError, "finite"),
    ("zoom", 0, ValueError, "must not be 0"),
    ("zoom", -0.0, ValueError, "must not be 0"),
    ("zoom", 1e-50, ValueError, "must not be 0"),  # 0 as raylib's float
    ("zoom", math.nan, ValueError, "finite"),
    ("zoom", -math.inf, ValueError, "finite"),
    ("zoom", 1e39, ValueError, "finite"),
    ("zoom", "2", TypeError, "real number"),
    ("zoom", None, TypeError, "real number"),
    ("offset", (1, 2, 3), TypeError, "Vector2 or a sequence of two numbers"),
    ("target", "ab", TypeError, "Vector2 or a sequence of two numbers"),
    ("target", 5, TypeError, "Vector2 or a sequence of two numbers"),
    ("rotation", (1,), TypeError, "real number"),
]


@pytest.mark.parametrize("name, value, error, text", BAD_VALUES)
def test_bad_values_are_refused_and_change_nothing(name, value, error, text):
    c = Camera2D(**TURNED)
    with pytest.raises(error, match=text):
        setattr(c, name, value)
    with pytest.raises(error, match=text):
        c.__init__(**{**TURNED, "offset": (1, 1), name: value})
    assert c == Camera2D(**TURNED)
    with pytest.raises(error, match=text):
        Camera2D(**{name: value})
    with pytest.raises(NotImplementedError):
        delattr(c, name)


@pytest.mark.parametrize(
    "args, kwargs, text",
    [
        ((1, 2, 3, 4, 5), {}, "at most 4 positional arguments but 5 were given"),
        (((0, 0),), {"offset": (1, 1)}, "multiple values for argument 'offset'"),
        ((), {"scale": 2}, "unexpected keyword argument 'scale'"),
        ((), {"Zoom": 2}, "unexpected keyword argument 'Zoom'"),
    ],
)
def test_constructor_binding_refusals(args, kwargs, text):
    with pytest.raises(TypeError, match=text):
        Camera2D(*args, **kwargs)


def test_mapping_refuses_bad_positions():
    c = Camera2D()
    with pytest.raises(TypeError, match="position must be a Vector2"):
        c.get_world_to_screen((1, 2, 3))
    with pytest.raises(TypeError, match="real number"):
        c.get_screen_to_world(("a", 1))


# --- the window and its thread ------------------------------------------------------------------


@pytest.mark.parametrize("call", ["begin", "end", "__enter__"])
def test_mode_is_refused_off_the_window_thread(window, rl, call):
    before = bytes(rl.rlGetMatrixModelview())
    error = raised_on_thread(getattr(Camera2D(offset=(9, 9)), call))
    assert type(error) is RuntimeError and "thread that opened the window" in str(error)
    assert bytes(rl.rlGetMatrixModelview()) == before
    # the mapping needs no window, on any thread
    assert raised_on_thread(lambda: Camera2D(zoom=2).get_screen_to_world((2, 2))) is None


RAYLIB = (
    child_source(raylib_path) + "import ctypes\nrl = ctypes.CDLL(raylib_path())\nrl.SetTraceLogLevel(5)\n"
)


def test_without_a_window_the_mode_is_refused_and_the_mapping_works():
    run_python(
        RAYLIB
        + helpers.REFUSED
        + """
from tarnel.camera import Camera2D
camera = Camera2D(offset=(10, 10), zoom=2)
for call in (camera.begin, camera.end, camera.__enter__, lambda: camera.__exit__(None, None, None)):
    refused(call, RuntimeError, "no window is open")
def block():
    with camera:
        raise AssertionError("body ran")
refused(block, RuntimeError, "no window is open")
assert tuple(camera.get_world_to_screen((1, 1))) == (12, 12)
assert tuple(camera.get_screen_to_world((12, 12))) == (1, 1)
rl.InitWindow(64, 64, b"camera")
with camera:
    pass
rl.CloseWindow()
refused(camera.begin, RuntimeError, "no window is open")
"""
    )


@pytest.mark.parametrize(
    "sequence",
    [
        "rl.BeginMode2D(Camera())",
        "rl.EndMode2D()",
        "rl.InitWindow(64, 64, b'x'); rl.CloseWindow(); rl.EndMode2D()",
    ],
    ids=["begin before InitWindow", "end before InitWindow", "end after CloseWindow"],
)
def test_raylib_itself_crashes_on(sequence):
    """What the window guard keeps the package from doing."""
    code = (
        RAYLIB
        + """
class V(ctypes.Structure):
    _fields_ = [("x", ctypes.c_float), ("y", ctypes.c_float)]
class Camera(ctypes.Structure):
    _fields_ = [("offset", V), ("target", V), ("rotation", ctypes.c_float), ("zoom", ctypes.c_float)]
"""
        + sequence
        + "\nprint('survived')\n"
    )
    proc = run_python(code, check=False)
    assert helpers.died(proc) and "survived" not in proc.stdout


def test_closing_the_window_inside_the_block():
    proc = run_python(
        RAYLIB
        + """
from tarnel.camera import Camera2D
rl.InitWindow(64, 64, b"inside")
try:
    with Camera2D(zoom=2):
        rl.CloseWindow()
        raise KeyError("body")
except RuntimeError as e:
    print(type(e.__context__).__name__)
rl.InitWindow(64, 64, b"again")
with Camera2D(offset=(3, 3)):
    pass
"""
    )
    assert proc.stdout.strip() == "KeyError"


def test_native_table(window):
    table = helpers.native_table(
        Camera2D,
        [
            ("new", ctypes.py_object, [RCamera2D]),
            ("begin", ctypes.c_int, [ctypes.py_object]),
            ("end", ctypes.c_int, [ctypes.py_object]),
        ],
    )
    made = table["new"](RCamera2D(RVector2(1, 2), RVector2(3, 4), 5, 6))
    assert made == Camera2D((1, 2), (3, 4), 5, 6)
    with pytest.raises(ValueError, match="must not be 0"):
        table["new"](RCamera2D(RVector2(1, 2), RVector2(3, 4), 5, 0))
    with pytest.raises(ValueError, match="finite"):
        table["new"](RCamera2D(RVector2(math.nan, 2), RVector2(3, 4), 5, 1))
    assert table["begin"](made) == 0 and table["end"](made) == 0
