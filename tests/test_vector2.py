"""Vector2's own members: the native constructor from raylib's record, and the two-letter swizzles."""

import math
import sys

import numpy as np
import pytest

from helpers import V2, CVector2, Table, bits, components
from tarnel.vector2.vector2 import Vector2


def test_cfrom_struct():
    table = Table(V2)
    v = table.cfrom_struct(CVector2(0.1, -2.5))
    assert type(v) is Vector2 and sys.getrefcount(v) == 2
    assert components(v) == (0.10000000149011612, -2.5)
    # The record's floats are copied bit for bit.
    v = table.cfrom_struct(CVector2(-0.0, math.inf))
    assert bits(v.x, np.float32) == 0x80000000 and v.y == math.inf
    nan = CVector2()
    nan.x, nan.y = float("nan"), 1e-45
    v = table.cfrom_struct(nan)
    assert math.isnan(v.x) and v.y == 1.401298464324817e-45


@pytest.mark.parametrize(
    "name, expected", [("xx", (1.0, 1.0)), ("yy", (2.0, 2.0)), ("xy", (1.0, 2.0)), ("yx", (2.0, 1.0))]
)
def test_two_letter_swizzles(name, expected):
    v = Vector2(1, 2)
    assert components(getattr(v, name)) == expected
    with pytest.raises(AttributeError):
        Vector2(1, 2).xyx
