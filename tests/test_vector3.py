"""Vector3's own members: the cross product, and the order of its three-letter swizzles."""

import sys

import pytest

from helpers import V3, Table, components, entries
from tarnel.vector3.vector3 import Vector3


@pytest.mark.parametrize(
    "a, b, expected",
    [
        ((1, 2, 3), (4, 5, 6), (-3.0, 6.0, -3.0)),
        ((4, 5, 6), (1, 2, 3), (3.0, -6.0, 3.0)),
        ((1, 0, 0), (0, 1, 0), (0.0, 0.0, 1.0)),
        ((0, 1, 0), (0, 0, 1), (1.0, 0.0, 0.0)),
        ((2, 3, 4), (2, 3, 4), (0.0, 0.0, 0.0)),
    ],
)
def test_cross(a, b, expected):
    u, v = Vector3(*a), Vector3(*b)
    r = u.cross(v)
    assert type(r) is Vector3 and r is not u and components(r) == expected
    assert u.cross(other=v) == r
    assert components(u) == tuple(map(float, a)) and components(v) == tuple(map(float, b))


def test_cross_in_single_precision():
    # 16777217 is not a 32-bit float: the products are of the stored components.
    r = Vector3(0, 16777217, 3).cross(Vector3(1, 0, 0))
    assert components(r) == (0.0, 3.0, -16777216.0)


def test_cross_with_itself_and_refusals():
    v = Vector3(1, 2, 3)
    assert v.cross(v) == Vector3()
    for bad in ((0, 0, 1), None, 1.0):
        with pytest.raises(TypeError) as e:
            v.cross(bad)
        assert entries(e)[-1] == "tarnel.vector3.vector3.Vector3.cross"
    assert v == Vector3(1, 2, 3)


@pytest.mark.parametrize("flag", [0, 1])
def test_native_cross(flag):
    table = Table(V3)
    a, b = Vector3(1, 2, 3), Vector3(4, 5, 6)
    r = table.cross(a, b, flag)
    assert type(r) is Vector3 and sys.getrefcount(r) == 2 and r == a.cross(b)
    assert table.cross(a, a, flag) == Vector3()


def test_swizzle_order_puts_xzy_before_xzx():
    names = [n for n, d in vars(Vector3).items() if type(d).__name__ == "getset_descriptor"]
    assert names[3 + 5 : 3 + 9] == ["xyz", "xzy", "xzx", "xzz"]
    v = Vector3(1, 2, 3)
    assert components(v.xzy) == (1.0, 3.0, 2.0) and components(v.xzx) == (1.0, 3.0, 1.0)
    assert components(v.zyx) == (3.0, 2.0, 1.0) and components(v.xxx) == (1.0, 1.0, 1.0)
    for name in ("xy", "xyzx", "w"):
        with pytest.raises(AttributeError):
            getattr(v, name)
