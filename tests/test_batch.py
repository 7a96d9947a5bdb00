"""tarnel.draw's batch functions on a real window: N shapes or sprites drawn in one call give exactly
the pixels of N single calls (both drawn into render textures and read back), from arrays of every
layout and from plain sequences; what they refuse draws nothing; the buffers they read are held for
the call; a million items go through raylib's batch in one call."""

import array
import ctypes
import inspect

import numpy as np
import pytest

import helpers
from helpers import run_python
from tarnel import draw
from tarnel.drawtarget import RenderTexture
from tarnel.vector2 import Vector2

SIZE = 96  # pixels a side of the render textures compared
BACKGROUND = (20, 30, 40, 255)


class Rectangle(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("x", "y", "width", "height")]


def record(texture):
    return helpers.Texture(texture.id, texture.width, texture.height, texture.mipmaps, texture.format)


def read_back(raylib, texture):
    """The pixels of a GPU texture as a (height, width, 4) array."""
    image = raylib.LoadImageFromTexture(record(texture))
    try:
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    return np.frombuffer(data, np.uint8).reshape(image.height, image.width, 4)


@pytest.fixture(scope="module")
def targets(window):
    """Two render textures, drawn into by `paint` (each cleared first) and read back."""
    a, b = RenderTexture(SIZE, SIZE), RenderTexture(SIZE, SIZE)

    def paint(target, how):
        with target:
            draw.clear_background(BACKGROUND)
            how()
        return read_back(window, target.texture)

    yield paint, a, b
    a.unload()
    b.unload()


@pytest.fixture
def same_pixels(targets):
    """Asserts that `batch()` and `singles()` draw the same pixels, and that they draw some."""
    paint, a, b = targets

    def check(batch, singles):
        got, want = paint(a, batch), paint(b, singles)
        drawn = (want != np.array(BACKGROUND, np.uint8)).any(axis=2).sum()
        assert drawn > 0
        differ = np.argwhere((got != want).any(axis=2))
        assert len(differ) == 0, (
            f"{len(differ)} of {drawn} drawn pixels differ, first at {differ[:5].tolist()}"
        )

    return check


@pytest.fixture
def untouched(targets):
    """Asserts that `call()` raises `error` mentioning `words` and draws nothing."""
    paint, a, _ = targets

    def check(call, error, *words):
        raised = []

        def attempt():
            with pytest.raises(error) as info:
                call()
            raised.append(str(info.value))

        pixels = paint(a, attempt)
        assert all(word in raised[0] for word in words), raised[0]
        assert (pixels == np.array(BACKGROUND, np.uint8)).all()

    return check


# ---------------------------------------------------------------------------------------------
# Inputs: the same values in every layout the functions take
# ---------------------------------------------------------------------------------------------


def layouts(values, dtype):
    """`values` (an (N, ...) float array) as float32 or float64, contiguous, as a strided view into
    a larger array (every other row, a column slice, reversed), as a Fortran-order array, and as
    a memoryview of an array.array."""
    v = np.asarray(values, dtype)
    wide = np.zeros((2 * len(v),) + v.shape[1:-1] + (v.shape[-1] + 3,), dtype)
    wide[::2, ..., 1 : 1 + v.shape[-1]] = v
    reversed_rows = np.ascontiguousarray(v[::-1])[::-1]
    plain = array.array("f" if dtype == np.float32 else "d", v.ravel().tolist())
    return {
        "contiguous": v,
        "strided": wide[::2, ..., 1 : 1 + v.shape[-1]],
        "reversed": reversed_rows,
        "fortran": np.asfortranarray(v),
        "memoryview": memoryview(plain).cast("B").cast(plain.typecode, v.shape),
    }


FORMS = [(dtype, layout) for dtype in (np.float32, np.float64) for layout in layouts(np.zeros((1, 2)), dtype)]
FORM_IDS = [f"{np.dtype(d).name}-{layout}" for d, layout in FORMS]


def as_sequence(values, kind):
    """The plain-sequence forms: a list of Vector2, a tuple of lists, a list of tuples."""
    rows = np.asarray(values, np.float64).tolist()
    if kind == "vector2":
        return [Vector2(*row) for row in rows]
    if kind == "lists":
        return tuple(rows)
    return [tuple(row) for row in rows]


def rng_for(request):
    return np.random.default_rng(abs(hash(request.node.name)) % 2**32)


def colours(rng, n):
    """Per-item colours with varied alpha, so that drawing order shows in blended pixels."""
    c = rng.integers(0, 256, (n, 4), dtype=np.uint8)
    c[:, 3] = rng.choice([255, 128, 60], n)
    return c


# Item counts below and above the size at which the batch writes its own render batch directly.
COUNTS = [40, 700]


# ---------------------------------------------------------------------------------------------
# Shapes: pixel for pixel the same as the single calls
# ---------------------------------------------------------------------------------------------


def shape_case(name, rng, n):
    """(batch function, its arrays, the single call of item i, the coordinates array)."""
    if name == "circles":
        centers = rng.uniform(-8, SIZE + 8, (n, 2))
        radius = rng.uniform(-1, 6, n)
        radius[:3] = [0.0, -2.0, 0.3]  # raylib draws radius <= 0 as 0.1
        return centers, radius, lambda c, r, k: draw.draw_circle_v(c, r, k)
    if name == "rectangles":
        recs = np.concatenate([rng.uniform(-8, SIZE, (n, 2)), rng.uniform(-3, 9, (n, 2))], axis=1)
        return recs, None, lambda r, k: draw.draw_rectangle_v(r[:2], r[2:], k)
    if name == "pixels":
        return rng.uniform(-2, SIZE + 2, (n, 2)), None, lambda p, k: draw.draw_pixel_v(p, k)
    if name == "lines":
        start = rng.uniform(-8, SIZE + 8, (n, 2))
        segments = np.stack([start, start + rng.uniform(-20, 20, (n, 2))], axis=1)
        return segments, None, lambda s, k: draw.draw_line_v(s[0], s[1], k)
    triangles = rng.uniform(-8, SIZE + 8, (n, 1, 2)) + rng.uniform(-12, 12, (n, 3, 2))
    return triangles, None, lambda t, k: draw.draw_triangle(t[0], t[1], t[2], k)


SHAPES = ["circles", "rectangles", "pixels", "lines", "triangles"]


def batch_call(name, coordinates, radius, color):
    fn = getattr(draw, "draw_" + name)
    return (lambda: fn(coordinates, radius, color)) if name == "circles" else (lambda: fn(coordinates, color))


def singles(name, coordinates, radius, color, single):
    rows = np.asarray(coordinates, np.float64).tolist()
    per_item_colour = np.ndim(color) == 2

    def paint():
        for i, row in enumerate(rows):
            k = tuple(int(x) for x in color[i]) if per_item_colour else color
            if name == "circles":
                single(row, float(radius[i]) if np.ndim(radius) else float(radius), k)
            else:
                single(row, k)

    return paint


@pytest.mark.parametrize("n", COUNTS)
@pytest.mark.parametrize(("dtype", "layout"), FORMS, ids=FORM_IDS)
@pytest.mark.parametrize("name", SHAPES)
def test_shapes_match_single_calls(same_pixels, request, name, dtype, layout, n):
    rng = rng_for(request)
    values, radius, single = shape_case(name, rng, n)
    coordinates = layouts(values, dtype)[layout]
    if radius is not None:
        radius = layouts(radius[:, None], dtype)[layout][:, 0] if layout != "memoryview" else radius
    color = colours(rng, n)
    exact = np.asarray(coordinates, np.float64)  # the values as the array holds them
    same_pixels(batch_call(name, coordinates, radius, color), singles(name, exact, radius, color, single))


@pytest.mark.parametrize("kind", ["vector2", "lists", "tuples"])
@pytest.mark.parametrize("name", SHAPES)
def test_shapes_from_plain_sequences(same_pixels, request, name, kind):
    rng = rng_for(request)
    n = 300
    values, radius, single = shape_case(name, rng, n)
    if name in ("lines", "triangles"):
        coordinates = [as_sequence(item, kind) for item in values]  # each item a sequence of points
    elif name == "rectangles":
        coordinates = as_sequence(values, "lists" if kind == "vector2" else kind)
    else:
        coordinates = as_sequence(values, kind)
    color = [tuple(c) for c in colours(rng, n).tolist()]
    radius = None if radius is None else radius.tolist()
    exact = np.asarray(values, np.float32)
    same_pixels(
        batch_call(name, coordinates, radius, color), singles(name, exact, radius, np.array(color), single)
    )


@pytest.mark.parametrize(
    "color",
    [
        (200, 40, 90),
        (200, 40, 90, 100),
        [200, 40, 90, 255],
        np.array([9, 200, 40, 180], np.uint8),
        b"\x10\x80\xf0",
    ],
    ids=["rgb", "rgba", "list", "uint8-array", "bytes"],
)
@pytest.mark.parametrize("name", SHAPES)
def test_one_colour_for_all(same_pixels, request, name, color):
    rng = rng_for(request)
    values, radius, single = shape_case(name, rng, 200)
    radius = None if radius is None else 3.5  # one radius for all, too
    one = tuple(color)
    same_pixels(
        batch_call(name, values.astype(np.float32), radius, color),
        singles(name, values.astype(np.float32), radius, one, single),
    )


def test_colours_of_three_components(same_pixels, request):
    rng = rng_for(request)
    values, _, single = shape_case("rectangles", rng, 200)
    rgb = colours(rng, 200)[:, :3]
    rgba = np.concatenate([rgb, np.full((200, 1), 255, np.uint8)], axis=1)
    same_pixels(
        batch_call("rectangles", values, None, rgb), singles("rectangles", values, None, rgba, single)
    )


@pytest.mark.parametrize("name", SHAPES)
def test_nan_and_infinite_coordinates_pass_as_in_single_calls(same_pixels, request, name):
    rng = rng_for(request)
    values, radius, single = shape_case(name, rng, 60)
    flat = values.reshape(len(values), -1)
    flat[::7, 0] = np.nan
    flat[3::7, -1] = np.inf
    flat[5::7, 1] = -np.inf
    if radius is not None:
        radius[2::9] = np.nan
    color = colours(rng, 60)
    same_pixels(batch_call(name, values, radius, color), singles(name, values, radius, color, single))


# ---------------------------------------------------------------------------------------------
# Sprites: as raylib's DrawTexturePro draws each
# ---------------------------------------------------------------------------------------------


@pytest.fixture(scope="module")
def sprite_texture(window):
    """A 16x12 texture whose every pixel differs, so that a wrong corner or flip shows."""
    target = RenderTexture(16, 12)
    with target:
        for y in range(12):
            for x in range(16):
                draw.draw_pixel_v((x, y), (x * 16, y * 20, 255 - x * 8, 255))
    yield target.texture
    target.unload()


def draw_texture_pro(raylib):
    fn = raylib.lib.DrawTexturePro
    fn.restype = None
    fn.argtypes = [helpers.Texture, Rectangle, Rectangle, helpers.CVector2, ctypes.c_float, helpers.Color]
    return fn


def sprite_singles(raylib, texture, positions, source, origin, rotation, scale, tint):
    """raylib's DrawTexturePro for each sprite, its dest and default origin made in float32."""
    f32 = np.float32
    n = len(positions)
    positions = np.asarray(positions, np.float64).astype(f32)
    whole = (0.0, 0.0, texture.width, texture.height)
    source = np.broadcast_to(np.asarray(whole if source is None else source, np.float64).astype(f32), (n, 4))
    rotation = np.broadcast_to(
        np.asarray(0.0 if rotation is None else rotation, np.float64).astype(f32), (n,)
    )
    scale = np.broadcast_to(np.asarray(1.0 if scale is None else scale, np.float64).astype(f32), (n,))
    tint = np.broadcast_to(np.asarray((255, 255, 255, 255) if tint is None else tint, np.uint8), (n, 4))
    if origin is not None:
        origin = np.broadcast_to(np.asarray(origin, np.float64).astype(f32), (n, 2))
    call = draw_texture_pro(raylib)
    tex = record(texture)

    def paint():
        for i in range(n):
            width, height = source[i, 2] * scale[i], source[i, 3] * scale[i]
            o = origin[i] if origin is not None else (abs(width) / f32(2), abs(height) / f32(2))
            call(
                tex,
                Rectangle(*source[i].tolist()),
                Rectangle(float(positions[i, 0]), float(positions[i, 1]), float(width), float(height)),
                helpers.CVector2(float(o[0]), float(o[1])),
                float(rotation[i]),
                helpers.Color(*tint[i].tolist()),
            )

    return paint


def sprite_values(rng, n):
    source = np.concatenate([rng.integers(0, 12, (n, 2)), rng.integers(-8, 9, (n, 2))], axis=1).astype(float)
    source[source[:, 2] == 0, 2] = 5
    source[source[:, 3] == 0, 3] = -4  # negative width or height flips the sprite
    rotation = rng.uniform(-400, 400, n)
    rotation[::3] = 0.0  # raylib's path without rotation
    return {
        "positions": rng.uniform(-8, SIZE + 8, (n, 2)),
        "source": source,
        "origin": rng.uniform(-6, 6, (n, 2)),
        "rotation": rotation,
        "scale": rng.choice([0.5, 1.0, 1.5, 2.25], n),
        "tint": colours(rng, n),
    }


SPRITE_KEYWORDS = ["source", "origin", "rotation", "scale", "tint"]


@pytest.mark.parametrize("n", COUNTS)
@pytest.mark.parametrize(
    "per_item",
    [(), ("source",), ("origin",), ("rotation",), ("scale",), ("tint",), tuple(SPRITE_KEYWORDS)],
    ids=["defaults", "source", "origin", "rotation", "scale", "tint", "all"],
)
def test_sprites_match_draw_texture_pro(same_pixels, window, sprite_texture, request, per_item, n):
    rng = rng_for(request)
    v = sprite_values(rng, n)
    given = {k: v[k] for k in per_item}
    same_pixels(
        lambda: draw.draw_sprites(sprite_texture, v["positions"], **given),
        sprite_singles(window, sprite_texture, v["positions"], *(given.get(k) for k in SPRITE_KEYWORDS)),
    )


@pytest.mark.parametrize(("dtype", "layout"), FORMS, ids=FORM_IDS)
def test_sprites_from_every_layout(same_pixels, window, sprite_texture, request, dtype, layout):
    rng = rng_for(request)
    v = sprite_values(rng, 300)
    given = {
        "source": layouts(v["source"], dtype)[layout],
        "origin": layouts(v["origin"], dtype)[layout],
        "rotation": layouts(v["rotation"][:, None], dtype)[layout][:, 0]
        if layout != "memoryview"
        else v["rotation"],
        "scale": v["scale"].astype(dtype),
        "tint": v["tint"],
    }
    positions = layouts(v["positions"], dtype)[layout]
    exact = {k: np.asarray(given[k], np.float64) for k in ("source", "origin", "rotation", "scale")}
    same_pixels(
        lambda: draw.draw_sprites(sprite_texture, positions, **given),
        sprite_singles(
            window,
            sprite_texture,
            np.asarray(positions, np.float64),
            exact["source"],
            exact["origin"],
            exact["rotation"],
            exact["scale"],
            v["tint"],
        ),
    )


@pytest.mark.parametrize(
    "shared",
    [
        {
            "source": (2, 1, 9, -7),
            "origin": Vector2(1.5, -2),
            "rotation": 33.0,
            "scale": 1.75,
            "tint": (90, 200, 250),
        },
        {
            "source": [3.0, 2.0, -6.0, 5.0],
            "origin": (0, 0),
            "rotation": 0,
            "scale": 2,
            "tint": [255, 255, 255, 120],
        },
        {
            "source": np.array([1, 1, 8, 8], np.float32),
            "origin": np.array([4.0, 4.0]),
            "rotation": np.float32(90),
        },
    ],
    ids=["tuples", "lists", "arrays"],
)
def test_sprites_with_one_value_for_all(same_pixels, window, sprite_texture, request, shared):
    rng = rng_for(request)
    positions = [tuple(p) for p in rng.uniform(0, SIZE, (150, 2)).tolist()]
    exact = {
        k: (tuple(val) if k in ("source", "origin", "tint") else float(val)) for k, val in shared.items()
    }
    if "tint" in exact and len(exact["tint"]) == 3:
        exact["tint"] += (255,)
    same_pixels(
        lambda: draw.draw_sprites(sprite_texture, positions, **shared),
        sprite_singles(window, sprite_texture, positions, *(exact.get(k) for k in SPRITE_KEYWORDS)),
    )


def test_sprites_keywords_are_keyword_only(window, sprite_texture):
    params = inspect.signature(draw.draw_sprites).parameters
    assert [p.kind for p in params.values()][2:] == [inspect.Parameter.KEYWORD_ONLY] * 5
    assert all(params[k].default is None for k in SPRITE_KEYWORDS)
    with pytest.raises(TypeError, match="2 positional arguments"):
        draw.draw_sprites(sprite_texture, [(1, 1)], (0, 0, 4, 4))
    with pytest.raises(TypeError, match="unexpected keyword argument 'angle'"):
        draw.draw_sprites(sprite_texture, [(1, 1)], angle=3)
    with pytest.raises(TypeError, match="multiple values for argument 'positions'"):
        draw.draw_sprites(sprite_texture, [(1, 1)], positions=[])
    with pytest.raises(TypeError, match="missing required argument 'positions'"):
        draw.draw_sprites(texture=sprite_texture)
    draw.draw_sprites(positions=[], texture=sprite_texture)


# ---------------------------------------------------------------------------------------------
# Refusals: the whole call is checked before the first vertex goes out
# ---------------------------------------------------------------------------------------------

N5 = np.zeros((5, 2), np.float32) + 10
RED = (255, 0, 0, 255)

REFUSED = [
    (
        "shape",
        lambda: draw.draw_circles(np.zeros((5, 3)), 4, RED),
        ValueError,
        ["centers", "(N, 2)", "(5, 3)"],
    ),
    ("one-dim", lambda: draw.draw_pixels(np.zeros(10), RED), ValueError, ["points", "(N, 2)", "(10,)"]),
    (
        "segments",
        lambda: draw.draw_lines(np.zeros((5, 3, 2)), RED),
        ValueError,
        ["(N, 2, 2) or (N, 4)", "(5, 3, 2)"],
    ),
    ("triangles", lambda: draw.draw_triangles(np.zeros((5, 4)), RED), ValueError, ["(N, 3, 2) or (N, 6)"]),
    ("rects", lambda: draw.draw_rectangles(N5, RED), ValueError, ["recs", "(N, 4)", "(5, 2)"]),
    (
        "ints",
        lambda: draw.draw_circles(N5.astype(np.int64), 4, RED),
        TypeError,
        ["centers", "float32", "'l'"],
    ),
    ("bytes", lambda: draw.draw_pixels(b"abcd", RED), TypeError, ["points", "'B'"]),
    ("big-endian", lambda: draw.draw_pixels(N5.astype(">f4"), RED), TypeError, ["points", "'>f'"]),
    ("radius ints", lambda: draw.draw_circles(N5, np.ones(5, np.int32), RED), TypeError, ["radius", "'i'"]),
    (
        "radius shape",
        lambda: draw.draw_circles(N5, np.ones((5, 1)), RED),
        ValueError,
        ["radius", "(N,)", "(5, 1)"],
    ),
    (
        "radius length",
        lambda: draw.draw_circles(N5, np.ones(4), RED),
        ValueError,
        ["radius has 4 values for 5 centers"],
    ),
    ("radius kind", lambda: draw.draw_circles(N5, "4", RED), TypeError, ["radius", "str"]),
    ("colour floats", lambda: draw.draw_pixels(N5, np.ones((5, 4))), TypeError, ["color", "uint8", "'d'"]),
    (
        "colour shape",
        lambda: draw.draw_pixels(N5, np.ones((5, 5), np.uint8)),
        ValueError,
        ["color", "(N, 4)", "(5, 5)"],
    ),
    (
        "colour length",
        lambda: draw.draw_pixels(N5, np.ones((6, 4), np.uint8)),
        ValueError,
        ["color has 6 values"],
    ),
    (
        "colour value",
        lambda: draw.draw_pixels(N5, [RED] * 4 + [(0, 0, 256)]),
        ValueError,
        ["color[4]", "0-255"],
    ),
    (
        "last item",
        lambda: draw.draw_pixels([(1, 1)] * 4 + [(1, "x")], RED),
        TypeError,
        ["points[4]", "real number"],
    ),
    (
        "item kind",
        lambda: draw.draw_lines([[(1, 1), (2, 2)], [(1, 1)]], RED),
        TypeError,
        ["segments[1]", "2 points"],
    ),
    ("not a sequence", lambda: draw.draw_pixels(12, RED), TypeError, ["points", "int"]),
    ("a str", lambda: draw.draw_pixels("ab", RED), TypeError, ["points", "str"]),
    (
        "generator",
        lambda: draw.draw_pixels(((1, 1) for _ in range(3)), RED),
        TypeError,
        ["points", "generator"],
    ),
]


@pytest.mark.parametrize(("call", "error", "words"), [c[1:] for c in REFUSED], ids=[c[0] for c in REFUSED])
def test_refused_calls_draw_nothing(untouched, call, error, words):
    untouched(call, error, *words)


SPRITE_REFUSED = [
    ("source shape", {"source": np.zeros((5, 3))}, ValueError, ["source", "(5, 3)"]),
    ("source kind", {"source": (1, 2, 3)}, TypeError, ["source", "four numbers"]),
    ("origin shape", {"origin": np.zeros(3)}, ValueError, ["origin", "(2,) or (N, 2)", "(3,)"]),
    ("origin length", {"origin": np.zeros((4, 2))}, ValueError, ["origin has 4 values"]),
    ("rotation length", {"rotation": np.zeros(6)}, ValueError, ["rotation has 6 values"]),
    ("scale ints", {"scale": np.ones(5, np.int8)}, TypeError, ["scale", "'b'"]),
    ("tint floats", {"tint": np.ones((5, 4), np.float32)}, TypeError, ["tint", "'f'"]),
    ("tint item", {"tint": [RED] * 4 + ["red"]}, TypeError, ["tint[4]"]),
    ("positions ints", {"positions": np.zeros((5, 2), np.int16)}, TypeError, ["positions", "'h'"]),
    ("texture kind", {"texture": RenderTexture}, TypeError, ["texture", "Texture"]),
]


@pytest.mark.parametrize(
    ("given", "error", "words"), [c[1:] for c in SPRITE_REFUSED], ids=[c[0] for c in SPRITE_REFUSED]
)
def test_refused_sprites_draw_nothing(untouched, sprite_texture, given, error, words):
    arguments = {"texture": sprite_texture, "positions": N5} | given
    untouched(lambda: draw.draw_sprites(**arguments), error, *words)


def test_unloaded_texture_is_refused(untouched, window):
    target = RenderTexture(8, 8)
    texture = target.texture
    target.unload()
    untouched(lambda: draw.draw_sprites(texture, N5), ValueError, "holds no texture")


@pytest.mark.parametrize(
    "empty",
    [np.zeros((0, 2)), [], (), memoryview(np.zeros((0, 2), np.float32))],
    ids=["array", "list", "tuple", "memoryview"],
)
def test_no_items_draw_nothing(targets, sprite_texture, empty):
    paint, a, _ = targets

    def calls():
        assert draw.draw_circles(empty, 3, RED) is None
        draw.draw_pixels(empty, [])
        draw.draw_rectangles(np.zeros((0, 4)), np.zeros((0, 4), np.uint8))
        draw.draw_lines(np.zeros((0, 2, 2)), RED)
        draw.draw_triangles([], RED)
        draw.draw_sprites(sprite_texture, empty, rotation=[], tint=np.zeros((0, 4), np.uint8))

    assert (paint(a, calls) == np.array(BACKGROUND, np.uint8)).all()


# ---------------------------------------------------------------------------------------------
# Arguments that change while they are read
# ---------------------------------------------------------------------------------------------


def test_lying_sequences_are_refused_or_read_consistently(same_pixels):
    class Short:  # says 5, has 3
        def __len__(self):
            return 5

        def __getitem__(self, i):
            if i >= 3:
                raise IndexError(i)
            return (10 + i, 10)

    class Endless:  # says 3, answers for any index
        def __len__(self):
            return 3

        def __getitem__(self, i):
            return (10 + i, 20)

    with pytest.raises(ValueError, match="gave 3 items where its length said 5"):
        draw.draw_pixels(Short(), RED)
    same_pixels(
        lambda: draw.draw_pixels(Endless(), RED),
        lambda: [draw.draw_pixel_v((10 + i, 20), RED) for i in range(3)],
    )

    points = []

    class Emptying:  # its conversion empties the list being read
        def __float__(self):
            points.clear()
            return 30.0

    def batch():
        points[:] = [(Emptying(), 5), (6, 7), (8, 9)]
        draw.draw_pixels(points, RED)

    same_pixels(batch, lambda: [draw.draw_pixel_v(p, RED) for p in [(30, 5), (6, 7), (8, 9)]])


HELD = """
import array, sys
import numpy as np
from tarnel import draw, window
from tarnel.drawtarget import RenderTexture
window.set_trace_log_level(window.LOG_ERROR)
window.init_window(64, 64, "held")
target = RenderTexture(64, 64)
if sys.argv[1] == "memoryview":
    store = array.array("f", [20.0, 20.0] * 50_000)
    centers = memoryview(store).cast("B").cast("f", (50_000, 2))
    attempts = [lambda: store.__delitem__(slice(None)), centers.release]
else:
    centers = np.full((50_000, 2), 20.0, np.float32)
    attempts = [lambda: centers.resize((0, 2))]
refused = []

class Meddling:  # its conversion tries to free or move the memory being read
    def __float__(self):
        for attempt in attempts:
            try:
                attempt()
            except (BufferError, ValueError) as e:
                refused.append(type(e).__name__)
        return 3.0

with target:
    draw.draw_circles(centers, [Meddling()] + [3.0] * 49_999, (255, 0, 0, 255))
print(len(refused) == len(attempts), np.asarray(centers).shape, float(np.asarray(centers).sum()))
"""


@pytest.mark.parametrize("kind", ["memoryview", "numpy"])
def test_buffers_are_held_for_the_whole_call(kind):
    """The memory read stays put while Python code runs inside the call: every attempt to free or
    move it is refused by its exporter (a buffer is exported), and the draw reads what was there."""
    assert run_python(HELD, argv=[kind]).stdout.strip() == "True (50000, 2) 2000000.0"


# ---------------------------------------------------------------------------------------------
# Size and the window
# ---------------------------------------------------------------------------------------------


def test_a_million_items_in_one_call(window):
    """Every pixel of a 1000x1000 render texture drawn by one of a million items, in one call: raylib's
    batch fills and is drawn many times over, and no item is lost or drawn twice (alpha 128 over black
    shows a pixel drawn twice)."""
    side = 1000
    ys, xs = np.divmod(np.arange(side * side), side)
    points = np.stack([xs, ys], axis=1).astype(np.float32)
    colour = np.stack([xs % 256, ys % 256, (xs + ys) % 256, np.full(side * side, 128)], axis=1).astype(
        np.uint8
    )
    target = RenderTexture(side, side)
    try:
        with target:
            draw.clear_background((0, 0, 0, 0))
            draw.draw_pixels(points, colour)
        pixels = read_back(window, target.texture)[::-1]  # stored bottom up
    finally:
        target.unload()
    want = np.round(colour[:, :3].astype(np.float64) * 128 / 255).reshape(side, side, 3)
    assert np.abs(pixels[:, :, :3].astype(int) - want).max() <= 1
    assert len(np.unique(pixels[:, :, 3])) == 1


NO_WINDOW = """
import numpy as np
from tarnel import draw, window
points = np.zeros((3, 2), np.float32)
calls = [lambda: draw.draw_circles(points, 2, (1, 2, 3)), lambda: draw.draw_rectangles(np.zeros((3, 4)), (1, 2, 3)),
         lambda: draw.draw_pixels(points, (1, 2, 3)), lambda: draw.draw_lines(np.zeros((3, 4)), (1, 2, 3)),
         lambda: draw.draw_triangles(np.zeros((3, 6)), (1, 2, 3)), lambda: draw.draw_circles([], 2, (1, 2, 3))]
def refused():
    for call in calls:
        try:
            call()
        except RuntimeError as e:
            assert "no window is open" in str(e), e
        else:
            raise AssertionError("drawn without a window")
refused()
window.set_trace_log_level(window.LOG_ERROR)
window.init_window(32, 32, "closing")
from tarnel.drawtarget import RenderTexture
target = RenderTexture(8, 8)
texture = target.texture
draw.draw_sprites(texture, points)
draw.draw_circles(np.zeros((5000, 2)), 2, (1, 2, 3))  # the own batch of this window
window.close_window()
refused()
window.init_window(32, 32, "again")
try:
    draw.draw_sprites(texture, points)
except ValueError as e:
    assert "holds no texture" in str(e), e
else:
    raise AssertionError("a texture of a closed window was drawn")
draw.draw_circles(np.zeros((5000, 2)), 2, (1, 2, 3))  # the own batch of the first window is not used
print("ok")
"""


def test_no_window_and_textures_of_a_closed_window_are_refused():
    assert run_python(NO_WINDOW).stdout.strip().endswith("ok")


def test_every_batch_function_is_exported_with_a_docstring():
    for name in (
        "draw_circles",
        "draw_rectangles",
        "draw_pixels",
        "draw_lines",
        "draw_triangles",
        "draw_sprites",
    ):
        assert name in draw.__all__ and getattr(draw, name).__doc__
