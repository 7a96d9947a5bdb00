# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""The 2-component vector `Vector2`: 2 32-bit float components, with arithmetic, swizzles and geometry."""

from collections.abc import Sequence
from typing import NoReturn, Protocol, final, overload

class _HasXY(Protocol):
    x: float
    y: float
    def clamp_magnitude_ip(self, *args: float) -> object: ...

@final
class Vector2:
    """A mutable 2-component vector of 32-bit floats (x, y).

    Built from nothing (all zero), from 2 numbers, or from one Vector2, sequence or object with x, y
    attributes. Vectors add and subtract with vectors of their own class, multiply and divide by a
    vector (component by component) or by a number on the right, compare equal component by
    component, hash by their components, and index and unpack like a sequence of 2 floats.
    """
    @overload
    def __init__(self) -> None:
        """A Vector2: all zero, the 2 components given, or a copy of one Vector2, sequence or object with x, y."""
    @overload
    def __init__(self, other: Vector2 | Sequence[float] | _HasXY, /) -> None: ...
    @overload
    def __init__(self, x: float, y: float, /) -> None: ...
    def __repr__(self) -> str: ...
    def __hash__(self) -> int: ...
    def __eq__(self, other: object, /) -> bool: ...
    def __ne__(self, other: object, /) -> bool: ...
    def __add__(self, other: Vector2, /) -> Vector2: ...
    def __sub__(self, other: Vector2, /) -> Vector2: ...
    def __mul__(self, other: Vector2 | float, /) -> Vector2: ...
    def __neg__(self) -> Vector2: ...
    def __iadd__(self, other: Vector2, /) -> Vector2: ...
    def __isub__(self, other: Vector2, /) -> Vector2: ...
    def __imul__(self, other: Vector2, /) -> Vector2: ...  # type: ignore[misc]
    def __floordiv__(self, other: Vector2 | float, /) -> Vector2: ...
    def __truediv__(self, other: Vector2 | float, /) -> Vector2: ...
    def __len__(self) -> int: ...
    def __getitem__(self, index: int, /) -> float: ...
    def __setitem__(self, index: int, value: float, /) -> None: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    x: float
    """The x component, a 32-bit float; a number written is rounded to the nearest 32-bit float."""
    y: float
    """The y component, a 32-bit float; a number written is rounded to the nearest 32-bit float."""
    @property
    def xx(self) -> Vector2:
        """A new Vector2 of the components (x, x), in that order."""
    @property
    def yy(self) -> Vector2:
        """A new Vector2 of the components (y, y), in that order."""
    @property
    def xy(self) -> Vector2:
        """A new Vector2 of the components (x, y), in that order."""
    @property
    def yx(self) -> Vector2:
        """A new Vector2 of the components (y, x), in that order."""
    @property
    def length(self) -> float:
        """The Euclidean length, a Python float."""
    @staticmethod
    def from_vector2(other: Vector2) -> Vector2:
        """A new Vector2 with the components of other, a Vector2."""
    @staticmethod
    def from_tuple(other: tuple) -> Vector2:
        """A new Vector2 from the first 2 items of a tuple, each converted as a float."""
    @staticmethod
    def from_list(other: list) -> Vector2:
        """A new Vector2 from the first 2 items of a list, each converted as a float."""
    @staticmethod
    def from_ints(x: int, y: int) -> Vector2:
        """A new Vector2 from 2 integers (C ints), each rounded to the nearest 32-bit float."""
    @staticmethod
    def from_floats(x: float, y: float) -> Vector2:
        """A new Vector2 from 2 numbers, stored as 32-bit floats."""
    @staticmethod
    def from_xy(x: float, y: float) -> Vector2:
        """A new Vector2 from 2 numbers, each converted as a float and stored as a 32-bit float."""
    def sadd(self, /, new_vec: Vector2, old_vec: Vector2) -> None:
        """Sets this vector to old_vec + new_vec, component by component; either may be this vector."""
    def get_tuple(self) -> tuple[float, float]:
        """The components as a tuple of 2 Python floats."""
    def to_round(self) -> Vector2:
        """Rounds each component in place to the nearest integer, halves away from zero; returns self."""
    def get_round(self) -> Vector2:
        """A new Vector2 with each component rounded to the nearest integer, halves away from zero."""
    def to_abs(self) -> Vector2:
        """Makes each component its absolute value in place (-0.0 becomes 0.0); returns self."""
    def get_abs(self) -> Vector2:
        """A new Vector2 of the components' absolute values."""
    def to_neg(self) -> Vector2:
        """Negates each component in place (0.0 becomes -0.0); returns self."""
    def get_neg(self) -> Vector2:
        """A new Vector2 with each component negated (as -v)."""
    def get_int_tuple(self) -> tuple[int, int]:
        """The components truncated toward zero, as a tuple of 2 Python ints (C int range)."""
    def get_rounded_tuple(self) -> tuple[int, int]:
        """The components rounded to the nearest integer, halves away from zero, as a tuple of 2 ints."""
    def copy(self) -> Vector2:
        """A new Vector2 with the same components."""
    def to_normalized(self) -> Vector2:
        """Scales this vector in place to length 1 (a zero vector stays zero); returns self."""
    def get_normalized(self) -> Vector2:
        """A new Vector2 of length 1 in this vector's direction (zero for a zero vector)."""
    def distance_to(self, /, other: Vector2) -> float:
        """The Euclidean distance from this vector to other, a Vector2."""
    def distance_squared_to(self, /, other: Vector2) -> float:
        """The square of the distance from this vector to other, a Vector2."""
    def dot(self, /, other: Vector2) -> float:
        """The dot product of this vector and other, a Vector2."""
    def __copy__(self) -> Vector2: ...
    def __deepcopy__(self, /, memo: object) -> Vector2: ...
