"""tarnel.collision: raylib's collision checks, compared case by case with the results they should
give (touching edges, containment, zero and negative sizes), with a plain Python reference that
follows raylib's arithmetic in 32-bit floats, and with raylib's own functions called through ctypes;
the arguments they refuse; and that they need no window."""

import ctypes
import math
import random

import numpy as np
import pytest

from helpers import CVector2, raylib_path, run_python
from tarnel import collision
from tarnel.vector2 import Vector2

f32 = np.float32
EPSILON = f32(np.finfo(np.float32).eps)  # raylib's FLT_EPSILON


class CRectangle(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("x", "y", "width", "height")]


# ---------------------------------------------------------------------------------------------
# The reference: raylib's rshapes.c, line by line, in 32-bit floats
# ---------------------------------------------------------------------------------------------


def v(p):
    return f32(p[0]), f32(p[1])


def r(rec):
    return tuple(f32(c) for c in rec)


def ref_recs(a, b):
    ax, ay, aw, ah = r(a)
    bx, by, bw, bh = r(b)
    return bool(ax < bx + bw and ax + aw > bx and ay < by + bh and ay + ah > by)


def ref_circles(c1, r1, c2, r2):
    (x1, y1), (x2, y2) = v(c1), v(c2)
    dx, dy = x2 - x1, y2 - y1
    total = f32(r1) + f32(r2)
    return bool(dx * dx + dy * dy <= total * total)


def ref_circle_rec(c, radius, rec):
    (cx, cy), (x, y, w, h), radius = v(c), r(rec), f32(radius)
    two = f32(2)
    dx = abs(cx - (x + w / two))
    dy = abs(cy - (y + h / two))
    if not (dx <= w / two + radius and dy <= h / two + radius):
        return False
    if dx <= w / two or dy <= h / two:
        return True
    corner = (dx - w / two) * (dx - w / two) + (dy - h / two) * (dy - h / two)
    return bool(corner <= radius * radius)


def ref_point_rec(p, rec):
    (px, py), (x, y, w, h) = v(p), r(rec)
    return bool(px >= x and px < x + w and py >= y and py < y + h)


def ref_point_circle(p, c, radius):
    (px, py), (cx, cy), radius = v(p), v(c), f32(radius)
    return bool((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius)


def ref_point_triangle(p, p1, p2, p3):
    (px, py), (x1, y1), (x2, y2), (x3, y3) = v(p), v(p1), v(p2), v(p3)
    d = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3)
    alpha = ((y2 - y3) * (px - x3) + (x3 - x2) * (py - y3)) / d
    beta = ((y3 - y1) * (px - x3) + (x1 - x3) * (py - y3)) / d
    gamma = f32(1) - alpha - beta
    return bool(alpha > 0 and beta > 0 and gamma > 0)


def ref_lines(s1, e1, s2, e2):
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = v(s1), v(e1), v(s2), v(e2)
    rx, ry, sx, sy = x2 - x1, y2 - y1, x4 - x3, y4 - y3
    div = rx * sy - ry * sx
    if not abs(div) >= EPSILON:
        return None
    s12x, s12y = x3 - x1, y3 - y1
    t = (s12x * sy - s12y * sx) / div
    u = (s12x * ry - s12y * rx) / div
    if 0 <= t <= 1 and 0 <= u <= 1:
        return (float(x1 + t * rx), float(y1 + t * ry))
    return None


def ref_overlap(a, b):
    (ax, ay, aw, ah), (bx, by, bw, bh) = r(a), r(b)
    left = ax if ax > bx else bx
    right = min_first(ax + aw, bx + bw)
    top = ay if ay > by else by
    bottom = min_first(ay + ah, by + bh)
    if left < right and top < bottom:
        return (float(left), float(top), float(right - left), float(bottom - top))
    return (0.0, 0.0, 0.0, 0.0)


def min_first(a, b):
    """`a < b ? a : b`, which with a NaN picks the second (unlike min())."""
    return a if a < b else b


def quietly(reference):
    """The reference with numpy's overflow and invalid-operation warnings off: raylib's C gives no
    warnings either."""

    def call(*args):
        with np.errstate(all="ignore"):
            return reference(*args)

    return call


REFERENCE = {
    "check_collision_recs": ref_recs,
    "check_collision_circles": ref_circles,
    "check_collision_circle_rec": ref_circle_rec,
    "check_collision_point_rec": ref_point_rec,
    "check_collision_point_circle": ref_point_circle,
    "check_collision_point_triangle": ref_point_triangle,
    "check_collision_lines": ref_lines,
    "get_collision_rec": ref_overlap,
}
REFERENCE = {name: quietly(reference) for name, reference in REFERENCE.items()}

# ---------------------------------------------------------------------------------------------
# raylib's own functions, through ctypes
# ---------------------------------------------------------------------------------------------

# Each function's raylib name and its parameters: "v" a point, "f" a float, "r" a rectangle.
RAYLIB = {
    "check_collision_recs": ("CheckCollisionRecs", "rr"),
    "check_collision_circles": ("CheckCollisionCircles", "vfvf"),
    "check_collision_circle_rec": ("CheckCollisionCircleRec", "vfr"),
    "check_collision_point_rec": ("CheckCollisionPointRec", "vr"),
    "check_collision_point_circle": ("CheckCollisionPointCircle", "vvf"),
    "check_collision_point_triangle": ("CheckCollisionPointTriangle", "vvvv"),
    "check_collision_lines": ("CheckCollisionLines", "vvvv"),
    "get_collision_rec": ("GetCollisionRec", "rr"),
}
CTYPES = {"v": CVector2, "f": ctypes.c_float, "r": CRectangle}


@pytest.fixture(scope="module")
def raw():
    """Calls raylib's function behind a tarnel.collision function, with the same Python arguments."""
    lib = ctypes.CDLL(raylib_path())
    for name, kinds in RAYLIB.values():
        fn = getattr(lib, name)
        fn.argtypes = [CTYPES[k] for k in kinds] + (
            [ctypes.POINTER(CVector2)] if name.endswith("Lines") else []
        )
        fn.restype = CRectangle if name == "GetCollisionRec" else ctypes.c_bool

    def call(function, *args):
        name, kinds = RAYLIB[function]
        converted = [CTYPES[k](*a) if k != "f" else a for k, a in zip(kinds, args, strict=True)]
        if function == "check_collision_lines":
            at = CVector2()
            return (at.x, at.y) if getattr(lib, name)(*converted, ctypes.byref(at)) else None
        result = getattr(lib, name)(*converted)
        if function == "get_collision_rec":
            return (result.x, result.y, result.width, result.height)
        return result

    return call


def plain(result):
    """A result as plain values: a crossing Vector2 as a pair."""
    return tuple(result) if isinstance(result, Vector2) else result


def same(a, b):
    """Equal bit for bit (NaN equal to NaN, -0.0 unlike 0.0)."""
    if isinstance(a, tuple) and isinstance(b, tuple):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b, strict=True))
    if isinstance(a, float) and isinstance(b, float):
        return np.float32(a).tobytes() == np.float32(b).tobytes()
    return a == b and type(a) is type(b)


# ---------------------------------------------------------------------------------------------
# Results, case by case
# ---------------------------------------------------------------------------------------------

NONE = (0.0, 0.0, 0.0, 0.0)
CASES = [
    # rectangles: edges that touch do not overlap; one inside another does
    ("check_collision_recs", ((0, 0, 10, 10), (5, 5, 10, 10)), True),
    ("check_collision_recs", ((0, 0, 10, 10), (10, 0, 5, 5)), False),
    ("check_collision_recs", ((0, 0, 10, 10), (0, 10, 5, 5)), False),
    ("check_collision_recs", ((0, 0, 10, 10), (10, 10, 5, 5)), False),
    ("check_collision_recs", ((0, 0, 10, 10), (2, 2, 3, 3)), True),
    ("check_collision_recs", ((2, 2, 3, 3), (0, 0, 10, 10)), True),
    ("check_collision_recs", ((0, 0, 10, 10), (0, 0, 10, 10)), True),
    # a rectangle of no width still collides when it lies strictly inside the other
    ("check_collision_recs", ((0, 0, 0, 10), (-5, 0, 10, 10)), True),
    ("check_collision_recs", ((0, 0, 0, 0), (0, 0, 10, 10)), False),
    # a negative size reaches the other way from (x, y) only as raylib's sums say
    ("check_collision_recs", ((10, 0, -5, 10), (6, 2, 2, 2)), False),
    ("check_collision_recs", ((10, 0, -5, 10), (0, 0, 20, 20)), True),
    ("check_collision_recs", ((0, 0, 10, 10), (20, 20, -15, -15)), False),
    # overlaps
    ("get_collision_rec", ((0, 0, 10, 10), (5, 5, 10, 10)), (5.0, 5.0, 5.0, 5.0)),
    ("get_collision_rec", ((0, 0, 10, 10), (2, 3, 4, 5)), (2.0, 3.0, 4.0, 5.0)),
    ("get_collision_rec", ((2, 3, 4, 5), (0, 0, 10, 10)), (2.0, 3.0, 4.0, 5.0)),
    ("get_collision_rec", ((0, 0, 10, 10), (10, 0, 5, 5)), NONE),
    ("get_collision_rec", ((0, 0, 10, 10), (20, 20, 5, 5)), NONE),
    ("get_collision_rec", ((0, 0, 0, 10), (-5, 0, 10, 10)), NONE),
    ("get_collision_rec", ((10, 0, -5, 10), (0, 0, 20, 20)), NONE),
    ("get_collision_rec", ((0.5, 0.25, 1, 1), (1, 1, 1, 1)), (1.0, 1.0, 0.5, 0.25)),
    # circles: touching collides, as do negative radii by the square of their sum
    ("check_collision_circles", ((0, 0), 1, (3, 4), 4), True),
    ("check_collision_circles", ((0, 0), 1, (3, 4), 3.9), False),
    ("check_collision_circles", ((0, 0), 10, (1, 1), 1), True),
    ("check_collision_circles", ((0, 0), 0, (0, 0), 0), True),
    ("check_collision_circles", ((0, 0), 0, (0, 1), 0), False),
    ("check_collision_circles", ((0, 0), -2, (3, 4), -3), True),
    ("check_collision_circles", ((0, 0), -2, (3, 4), 2), False),
    # circle and rectangle: the corners are rounded by the radius
    ("check_collision_circle_rec", ((15, 5), 5, (0, 0, 10, 10)), True),
    ("check_collision_circle_rec", ((15.5, 5), 5, (0, 0, 10, 10)), False),
    ("check_collision_circle_rec", ((13, 14), 5, (0, 0, 10, 10)), True),
    ("check_collision_circle_rec", ((14, 14), 5, (0, 0, 10, 10)), False),
    ("check_collision_circle_rec", ((5, 5), 1, (0, 0, 10, 10)), True),
    ("check_collision_circle_rec", ((5, 5), 0, (5, 5, 0, 0)), True),
    ("check_collision_circle_rec", ((5, 5), 100, (0, 0, 1, 1)), True),
    ("check_collision_circle_rec", ((-3, 5), 2, (10, 0, -10, 10)), False),
    # point in rectangle: the left and top edges count, the right and bottom ones do not
    ("check_collision_point_rec", ((0, 0), (0, 0, 10, 10)), True),
    ("check_collision_point_rec", ((9.5, 9.5), (0, 0, 10, 10)), True),
    ("check_collision_point_rec", ((10, 5), (0, 0, 10, 10)), False),
    ("check_collision_point_rec", ((5, 10), (0, 0, 10, 10)), False),
    ("check_collision_point_rec", ((-0.5, 5), (0, 0, 10, 10)), False),
    ("check_collision_point_rec", ((0, 0), (0, 0, 0, 0)), False),
    ("check_collision_point_rec", ((5, 5), (10, 10, -10, -10)), False),
    # point in circle: the edge counts
    ("check_collision_point_circle", ((3, 4), (0, 0), 5), True),
    ("check_collision_point_circle", ((3, 4.01), (0, 0), 5), False),
    ("check_collision_point_circle", ((0, 0), (0, 0), 0), True),
    ("check_collision_point_circle", ((1, 0), (0, 0), -1), True),
    # point in triangle: strictly inside, either winding; degenerate triangles hold nothing
    ("check_collision_point_triangle", ((1, 1), (0, 0), (0, 4), (4, 0)), True),
    ("check_collision_point_triangle", ((1, 1), (0, 0), (4, 0), (0, 4)), True),
    ("check_collision_point_triangle", ((2, 2), (0, 0), (0, 4), (4, 0)), False),
    ("check_collision_point_triangle", ((0, 2), (0, 0), (0, 4), (4, 0)), False),
    ("check_collision_point_triangle", ((0, 0), (0, 0), (0, 4), (4, 0)), False),
    ("check_collision_point_triangle", ((3, 3), (0, 0), (0, 4), (4, 0)), False),
    ("check_collision_point_triangle", ((1, 1), (0, 0), (1, 1), (2, 2)), False),
    ("check_collision_point_triangle", ((0, 0), (0, 0), (0, 0), (0, 0)), False),
    # segments: the crossing point, ends included; parallel and collinear ones never cross
    ("check_collision_lines", ((0, 0), (10, 10), (0, 10), (10, 0)), (5.0, 5.0)),
    ("check_collision_lines", ((0, 0), (10, 0), (10, 0), (10, 10)), (10.0, 0.0)),
    ("check_collision_lines", ((0, 0), (10, 0), (5, 0), (5, 5)), (5.0, 0.0)),
    ("check_collision_lines", ((0, 0), (10, 0), (5, 1), (5, 5)), None),
    ("check_collision_lines", ((0, 0), (10, 0), (0, 1), (10, 1)), None),
    ("check_collision_lines", ((0, 0), (10, 0), (5, 0), (15, 0)), None),
    ("check_collision_lines", ((0, 0), (0, 0), (0, 0), (0, 0)), None),
    # short enough that the cross product of the directions falls below FLT_EPSILON
    ("check_collision_lines", ((0, 0), (2**-12, 0), (2**-13, -(2**-13)), (2**-13, 2**-13)), None),
    ("check_collision_lines", ((0, 0), (2**-11, 0), (2**-12, -(2**-12)), (2**-12, 2**-12)), (2**-12, 0.0)),
]


@pytest.mark.parametrize(
    "function, args, expected",
    CASES,
    ids=[f"{c[0].removeprefix('check_collision_')}-{i}" for i, c in enumerate(CASES)],
)
def test_cases(raw, function, args, expected):
    got = plain(getattr(collision, function)(*args))
    assert same(got, expected), got
    assert same(REFERENCE[function](*args), expected)
    assert same(raw(function, *args), expected)


def test_crossing_is_a_vector2():
    at = collision.check_collision_lines(Vector2(0, 0), Vector2(4, 4), (0, 4), [4, 0])
    assert type(at) is Vector2 and at == Vector2(2, 2)


# ---------------------------------------------------------------------------------------------
# Many cases: values on a small grid (so that edges meet often), awkward floats, NaN and infinities
# ---------------------------------------------------------------------------------------------

AWKWARD = [math.nan, math.inf, -math.inf, 0.0, -0.0, 1e-45, 3.4e38, -3.4e38, 1e30, 0.1, 1 / 3, 2**24 + 1]


def draw_value(rng):
    if rng.random() < 0.08:
        return rng.choice(AWKWARD)
    if rng.random() < 0.3:
        return rng.uniform(-20, 20)
    return rng.randrange(-8, 9) / 2


def draw_size(rng):
    """Mostly not negative, so that rectangles meet often."""
    value = draw_value(rng)
    return abs(value) if rng.random() < 0.8 else value


def draw_args(rng, kinds):
    pick = {
        "v": lambda: (draw_value(rng), draw_value(rng)),
        "f": lambda: draw_value(rng),
        "r": lambda: (draw_value(rng), draw_value(rng), draw_size(rng), draw_size(rng)),
    }
    return [pick[k]() for k in kinds]


@pytest.mark.parametrize("function", sorted(RAYLIB))
def test_agrees_with_raylib_and_the_reference(raw, function):
    rng = random.Random(function)
    call = getattr(collision, function)
    for _ in range(3000):
        args = draw_args(rng, RAYLIB[function][1])
        got = plain(call(*args))
        assert same(got, raw(function, *args)), (args, got)
        assert same(got, REFERENCE[function](*args)), (args, got)


# ---------------------------------------------------------------------------------------------
# Arguments refused
# ---------------------------------------------------------------------------------------------

BAD_RECTANGLES = [(1, 2, 3), (1, 2, 3, 4, 5), [], "abcd", b"abcd", None, 5, {1, 2, 3, 4}, Vector2(1, 2)]


@pytest.mark.parametrize("bad", BAD_RECTANGLES, ids=repr)
@pytest.mark.parametrize(
    "call",
    [
        lambda bad: collision.check_collision_recs(bad, (0, 0, 1, 1)),
        lambda bad: collision.check_collision_recs((0, 0, 1, 1), bad),
        lambda bad: collision.check_collision_circle_rec((0, 0), 1, bad),
        lambda bad: collision.check_collision_point_rec((0, 0), bad),
        lambda bad: collision.get_collision_rec(bad, (0, 0, 1, 1)),
    ],
    ids=["recs-a", "recs-b", "circle_rec", "point_rec", "get_collision_rec"],
)
def test_a_rectangle_is_four_numbers(call, bad):
    with pytest.raises(TypeError, match="sequence of four numbers"):
        call(bad)


@pytest.mark.parametrize(
    "call, error, match",
    [
        (lambda: collision.check_collision_recs((0, 0, "1", 1), (0, 0, 1, 1)), TypeError, "real number"),
        (lambda: collision.check_collision_point_rec((0, 0, 0), (0, 0, 1, 1)), TypeError, "point"),
        (lambda: collision.check_collision_circles((0, 0), "1", (0, 0), 1), TypeError, "real number"),
        (lambda: collision.check_collision_circles((0, 0), 10**400, (0, 0), 1), OverflowError, "float"),
        (lambda: collision.check_collision_lines((0, 0), (1, 1), (0, 1)), TypeError, "end2"),
    ],
)
def test_other_arguments_refused(call, error, match):
    with pytest.raises(error, match=match):
        call()


def test_rectangle_read_once_from_a_sequence_that_changes():
    """A list emptied by its first item's __float__ still gives the values read from it."""
    rec = []

    class Shrinking:
        def __float__(self):
            rec.clear()
            return 0.0

    rec.extend([Shrinking(), 0.0, 10.0, 10.0])
    assert collision.check_collision_point_rec((5, 5), rec)


def test_no_window_is_needed():
    proc = run_python(
        """
        import ctypes
        from tarnel import collision
        from tarnel.window import is_window_ready
        assert not is_window_ready()
        print(collision.check_collision_recs((0, 0, 2, 2), (1, 1, 2, 2)),
              collision.check_collision_lines((0, 0), (2, 2), (0, 2), (2, 0)),
              collision.get_collision_rec((0, 0, 2, 2), (1, 1, 2, 2)))
        assert not is_window_ready()
        """
    )
    assert proc.stdout.split() == ["True", "Vector2(1.0,", "1.0)", "(1.0,", "1.0,", "1.0,", "1.0)"]
