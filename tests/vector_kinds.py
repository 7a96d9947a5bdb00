"""The three vector classes described side by side, for the tests that hold for all of them."""

import itertools
import math
from dataclasses import dataclass

import numpy as np
import pytest

from tarnel.vector2.vector2 import Vector2
from tarnel.vector3.vector3 import Vector3
from tarnel.vector4.vector4 import Vector4


@dataclass(frozen=True)
class Kind:
    cls: type
    letters: str
    dtype: type  # numpy type of a component: float32 or float64
    swizzles: tuple  # swizzle names in property-table order

    @property
    def n(self):
        return len(self.letters)

    @property
    def name(self):
        return self.cls.__name__

    @property
    def module(self):
        return self.cls.__module__

    @property
    def short(self):
        return self.module.rsplit(".", 1)[1]

    @property
    def copy_ctor(self):
        """`from_vector2`, `from_vector3`, `from_vector4`."""
        return "from_" + self.short

    @property
    def components_ctor(self):
        """`from_xy`, `from_xyz`, `from_xyzw`."""
        return "from_" + self.letters

    @property
    def single(self):
        return self.dtype is np.float32

    def qual(self, member):
        return f"{self.module}.{self.name}.{member}"

    def stored(self, x):
        """The value a component holds after `x` (a number) is stored: rounded to the component type."""
        with np.errstate(over="ignore"):
            return float(self.dtype(float(x)))

    def values(self, start=1.0):
        """N distinct, exactly representable components: start, start + 1, ..."""
        return [start + i for i in range(self.n)]

    def make(self, start=1.0):
        return self.cls(*self.values(start))


def _lexicographic(letters, length):
    return tuple("".join(p) for p in itertools.product(letters, repeat=length))


def _vector3_swizzles():
    order = list(_lexicographic("xyz", 3))
    i, j = order.index("xzx"), order.index("xzy")
    order[i], order[j] = order[j], order[i]
    return tuple(order)


V2 = Kind(Vector2, "xy", np.float32, ("xx", "yy", "xy", "yx"))
V3 = Kind(Vector3, "xyz", np.float32, _vector3_swizzles())
V4 = Kind(Vector4, "xyzw", np.float64, _lexicographic("xyzw", 4))
KINDS = (V2, V3, V4)


@pytest.fixture(params=KINDS, ids=lambda k: k.name)
def kind(request):
    return request.param


def components(v):
    """The components of a vector as Python floats, read through the item protocol."""
    return tuple(v[i] for i in range(len(v)))


def bits(x, dtype=np.float64):
    """The bit pattern of x as a float of `dtype`."""
    return np.array(x, dtype=dtype).view(np.uint64 if dtype is np.float64 else np.uint32).item()


def same(a, b, dtype=np.float64):
    """Bit-for-bit equality of two floats (so -0.0 differs from 0.0); any two NaNs count as equal."""
    if isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b):
        return True
    return bits(a, dtype) == bits(b, dtype)


def same_all(xs, ys, dtype=np.float64):
    return len(xs) == len(ys) and all(same(float(a), float(b), dtype) for a, b in zip(xs, ys))
