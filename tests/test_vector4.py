"""Vector4's own ways: double-precision storage and arithmetic, and the 256 four-letter swizzles."""

import itertools

import pytest

from helpers import components
from tarnel.vector4.vector4 import Vector4


def test_components_are_doubles():
    assert Vector4(0.1, 0, 0, 0).x == 0.1
    assert Vector4.from_xyzw(0.1, 0, 0, 0).x == 0.1
    assert Vector4.from_floats(0.1, 0, 0, 0).x == 0.10000000149011612  # the one 32-bit rounding
    assert Vector4.from_ints(16777217, 0, 0, 0).x == 16777217.0
    assert Vector4(2**53, -(2**53), 0, 1e300).get_tuple() == (2.0**53, -(2.0**53), 0.0, 1e300)
    v = Vector4(0, 0, 0, 0)
    v.y = 0.1
    v[2] = 1e39
    assert (v.y, v.z) == (0.1, 1e39)
    assert repr(Vector4(0.1, 0.2, 0.3, 0.4)) == "Vector4(0.1, 0.2, 0.3, 0.4)"


def test_arithmetic_is_in_double_precision():
    a, b = Vector4(0.1, 1, 2**53, 1e300), Vector4(0.2, 3, 1, 1e300)
    assert components(a + b) == (0.1 + 0.2, 4.0, 2.0**53, 2e300)
    assert components(a / b) == (0.1 / 0.2, 1 / 3, 2.0**53, 1.0)
    assert components(a * b) == (0.1 * 0.2, 3.0, 2.0**53, float("inf"))
    assert components(a * 0.1) == (0.1 * 0.1, 0.1, 2.0**53 * 0.1, 1e300 * 0.1)
    assert a.dot(b) == float("inf")
    assert Vector4(0.1, 0.2, 0, 0).dot(Vector4(0.3, 0.4, 0, 0)) == 0.1 * 0.3 + 0.2 * 0.4
    assert Vector4(1e150, 0, 0, 0).length == 1e150  # the squared length does not overflow in double


SWIZZLES = ["".join(p) for p in itertools.product("xyzw", repeat=4)]


def test_256_swizzles_in_base_four_order():
    names = [n for n, d in vars(Vector4).items() if type(d).__name__ == "getset_descriptor"]
    assert len(names) == 261 and names[4:260] == SWIZZLES
    assert names[4:8] == ["xxxx", "xxxy", "xxxz", "xxxw"] and names[258:260] == ["wwwz", "wwww"]


@pytest.mark.parametrize(
    "name, expected",
    [
        ("wzyx", (4, 3, 2, 1)),
        ("xxxx", (1, 1, 1, 1)),
        ("wwww", (4, 4, 4, 4)),
        ("zwxy", (3, 4, 1, 2)),
        ("ywzw", (2, 4, 3, 4)),
        ("xyzw", (1, 2, 3, 4)),
    ],
)
def test_swizzle_examples(name, expected):
    assert components(getattr(Vector4(1, 2, 3, 4), name)) == tuple(map(float, expected))


@pytest.mark.parametrize("name", ["xy", "xyz", "xyzwx", "wzy", "ww"])
def test_only_four_letter_swizzles(name):
    with pytest.raises(AttributeError):
        getattr(Vector4(1, 2, 3, 4), name)
