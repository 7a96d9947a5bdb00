# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""The 3-component vector `Vector3`: 3 32-bit float components, with arithmetic, swizzles and geometry."""

from collections.abc import Sequence
from typing import NoReturn, Protocol, final, overload

class _HasXYZ(Protocol):
    x: float
    y: float
    z: float
    def clamp_magnitude_ip(self, *args: float) -> object: ...

@final
class Vector3:
    """A mutable 3-component vector of 32-bit floats (x, y, z).

    Built from nothing (all zero), from 3 numbers, or from one Vector3, sequence or object with x, y, z
    attributes. Vectors add and subtract with vectors of their own class, multiply and divide by a
    vector (component by component) or by a number on the right, compare equal component by
    component, hash by their components, and index and unpack like a sequence of 3 floats.
    """
    @overload
    def __init__(self) -> None:
        """A Vector3: all zero, the 3 components given, or a copy of one Vector3, sequence or object with x, y, z."""
    @overload
    def __init__(self, other: Vector3 | Sequence[float] | _HasXYZ, /) -> None: ...
    @overload
    def __init__(self, x: float, y: float, z: float, /) -> None: ...
    def __repr__(self) -> str: ...
    def __hash__(self) -> int: ...
    def __eq__(self, other: object, /) -> bool: ...
    def __ne__(self, other: object, /) -> bool: ...
    def __add__(self, other: Vector3, /) -> Vector3: ...
    def __sub__(self, other: Vector3, /) -> Vector3: ...
    def __mul__(self, other: Vector3 | float, /) -> Vector3: ...
    def __neg__(self) -> Vector3: ...
    def __iadd__(self, other: Vector3, /) -> Vector3: ...
    def __isub__(self, other: Vector3, /) -> Vector3: ...
    def __imul__(self, other: Vector3, /) -> Vector3: ...  # type: ignore[misc]
    def __floordiv__(self, other: Vector3 | float, /) -> Vector3: ...
    def __truediv__(self, other: Vector3 | float, /) -> Vector3: ...
    def __len__(self) -> int: ...
    def __getitem__(self, index: int, /) -> float: ...
    def __setitem__(self, index: int, value: float, /) -> None: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    x: float
    """The x component, a 32-bit float; a number written is rounded to the nearest 32-bit float."""
    y: float
    """The y component, a 32-bit float; a number written is rounded to the nearest 32-bit float."""
    z: float
    """The z component, a 32-bit float; a number written is rounded to the nearest 32-bit float."""
    @property
    def xxx(self) -> Vector3:
        """A new Vector3 of the components (x, x, x), in that order."""
    @property
    def xxy(self) -> Vector3:
        """A new Vector3 of the components (x, x, y), in that order."""
    @property
    def xxz(self) -> Vector3:
        """A new Vector3 of the components (x, x, z), in that order."""
    @property
    def xyx(self) -> Vector3:
        """A new Vector3 of the components (x, y, x), in that order."""
    @property
    def xyy(self) -> Vector3:
        """A new Vector3 of the components (x, y, y), in that order."""
    @property
    def xyz(self) -> Vector3:
        """A new Vector3 of the components (x, y, z), in that order."""
    @property
    def xzy(self) -> Vector3:
        """A new Vector3 of the components (x, z, y), in that order."""
    @property
    def xzx(self) -> Vector3:
        """A new Vector3 of the components (x, z, x), in that order."""
    @property
    def xzz(self) -> Vector3:
        """A new Vector3 of the components (x, z, z), in that order."""
    @property
    def yxx(self) -> Vector3:
        """A new Vector3 of the components (y, x, x), in that order."""
    @property
    def yxy(self) -> Vector3:
        """A new Vector3 of the components (y, x, y), in that order."""
    @property
    def yxz(self) -> Vector3:
        """A new Vector3 of the components (y, x, z), in that order."""
    @property
    def yyx(self) -> Vector3:
        """A new Vector3 of the components (y, y, x), in that order."""
    @property
    def yyy(self) -> Vector3:
        """A new Vector3 of the components (y, y, y), in that order."""
    @property
    def yyz(self) -> Vector3:
        """A new Vector3 of the components (y, y, z), in that order."""
    @property
    def yzx(self) -> Vector3:
        """A new Vector3 of the components (y, z, x), in that order."""
    @property
    def yzy(self) -> Vector3:
        """A new Vector3 of the components (y, z, y), in that order."""
    @property
    def yzz(self) -> Vector3:
        """A new Vector3 of the components (y, z, z), in that order."""
    @property
    def zxx(self) -> Vector3:
        """A new Vector3 of the components (z, x, x), in that order."""
    @property
    def zxy(self) -> Vector3:
        """A new Vector3 of the components (z, x, y), in that order."""
    @property
    def zxz(self) -> Vector3:
        """A new Vector3 of the components (z, x, z), in that order."""
    @property
    def zyx(self) -> Vector3:
        """A new Vector3 of the components (z, y, x), in that order."""
    @property
    def zyy(self) -> Vector3:
        """A new Vector3 of the components (z, y, y), in that order."""
    @property
    def zyz(self) -> Vector3:
        """A new Vector3 of the components (z, y, z), in that order."""
    @property
    def zzx(self) -> Vector3:
        """A new Vector3 of the components (z, z, x), in that order."""
    @property
    def zzy(self) -> Vector3:
        """A new Vector3 of the components (z, z, y), in that order."""
    @property
    def zzz(self) -> Vector3:
        """A new Vector3 of the components (z, z, z), in that order."""
    @property
    def length(self) -> float:
        """The Euclidean length, a Python float."""
    @staticmethod
    def from_vector3(other: Vector3) -> Vector3:
        """A new Vector3 with the components of other, a Vector3."""
    @staticmethod
    def from_tuple(other: tuple) -> Vector3:
        """A new Vector3 from the first 3 items of a tuple, each converted as a float."""
    @staticmethod
    def from_list(other: list) -> Vector3:
        """A new Vector3 from the first 3 items of a list, each converted as a float."""
    @staticmethod
    def from_ints(x: int, y: int, z: int) -> Vector3:
        """A new Vector3 from 3 integers (C ints), each rounded to the nearest 32-bit float."""
    @staticmethod
    def from_floats(x: float, y: float, z: float) -> Vector3:
        """A new Vector3 from 3 numbers, stored as 32-bit floats."""
    @staticmethod
    def from_xyz(x: float, y: float, z: float) -> Vector3:
        """A new Vector3 from 3 numbers, each converted as a float and stored as a 32-bit float."""
    def sadd(self, /, new_vec: Vector3, old_vec: Vector3) -> None:
        """Sets this vector to old_vec + new_vec, component by component; either may be this vector."""
    def get_tuple(self) -> tuple[float, float, float]:
        """The components as a tuple of 3 Python floats."""
    def to_round(self) -> Vector3:
        """Rounds each component in place to the nearest integer, halves away from zero; returns self."""
    def get_round(self) -> Vector3:
        """A new Vector3 with each component rounded to the nearest integer, halves away from zero."""
    def to_abs(self) -> Vector3:
        """Makes each component its absolute value in place (-0.0 becomes 0.0); returns self."""
    def get_abs(self) -> Vector3:
        """A new Vector3 of the components' absolute values."""
    def to_neg(self) -> Vector3:
        """Negates each component in place (0.0 becomes -0.0); returns self."""
    def get_neg(self) -> Vector3:
        """A new Vector3 with each component negated (as -v)."""
    def get_int_tuple(self) -> tuple[int, int, int]:
        """The components truncated toward zero, as a tuple of 3 Python ints (C int range)."""
    def get_rounded_tuple(self) -> tuple[int, int, int]:
        """The components rounded to the nearest integer, halves away from zero, as a tuple of 3 ints."""
    def copy(self) -> Vector3:
        """A new Vector3 with the same components."""
    def to_normalized(self) -> Vector3:
        """Scales this vector in place to length 1 (a zero vector stays zero); returns self."""
    def get_normalized(self) -> Vector3:
        """A new Vector3 of length 1 in this vector's direction (zero for a zero vector)."""
    def distance_to(self, /, other: Vector3) -> float:
        """The Euclidean distance from this vector to other, a Vector3."""
    def distance_squared_to(self, /, other: Vector3) -> float:
        """The square of the distance from this vector to other, a Vector3."""
    def dot(self, /, other: Vector3) -> float:
        """The dot product of this vector and other, a Vector3."""
    def __copy__(self) -> Vector3: ...
    def __deepcopy__(self, /, memo: object) -> Vector3: ...
    def cross(self, /, other: Vector3) -> Vector3:
        """The cross product of this vector and other, a new Vector3."""
