# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""The 4-component vector `Vector4`: 4 64-bit float components, with arithmetic, swizzles and geometry."""

from collections.abc import Sequence
from typing import NoReturn, Protocol, final, overload

class _HasXYZW(Protocol):
    x: float
    y: float
    z: float
    w: float
    def clamp_magnitude_ip(self, *args: float) -> object: ...

@final
class Vector4:
    """A mutable 4-component vector of 64-bit floats (x, y, z, w).

    Built from nothing (all zero), from 4 numbers, or from one Vector4, sequence or object with x, y, z, w
    attributes. Vectors add and subtract with vectors of their own class, multiply and divide by a
    vector (component by component) or by a number on the right, compare equal component by
    component, hash by their components, and index and unpack like a sequence of 4 floats.
    """
    @overload
    def __init__(self) -> None:
        """A Vector4: all zero, the 4 components given, or a copy of one Vector4, sequence or object with x, y, z, w."""
    @overload
    def __init__(self, other: Vector4 | Sequence[float] | _HasXYZW, /) -> None: ...
    @overload
    def __init__(self, x: float, y: float, z: float, w: float, /) -> None: ...
    def __repr__(self) -> str: ...
    def __hash__(self) -> int: ...
    def __eq__(self, other: object, /) -> bool: ...
    def __ne__(self, other: object, /) -> bool: ...
    def __add__(self, other: Vector4, /) -> Vector4: ...
    def __sub__(self, other: Vector4, /) -> Vector4: ...
    def __mul__(self, other: Vector4 | float, /) -> Vector4: ...
    def __neg__(self) -> Vector4: ...
    def __iadd__(self, other: Vector4, /) -> Vector4: ...
    def __isub__(self, other: Vector4, /) -> Vector4: ...
    def __imul__(self, other: Vector4, /) -> Vector4: ...  # type: ignore[misc]
    def __floordiv__(self, other: Vector4 | float, /) -> Vector4: ...
    def __truediv__(self, other: Vector4 | float, /) -> Vector4: ...
    def __len__(self) -> int: ...
    def __getitem__(self, index: int, /) -> float: ...
    def __setitem__(self, index: int, value: float, /) -> None: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    x: float
    """The x component, a 64-bit float; a number written is rounded to the nearest 64-bit float."""
    y: float
    """The y component, a 64-bit float; a number written is rounded to the nearest 64-bit float."""
    z: float
    """The z component, a 64-bit float; a number written is rounded to the nearest 64-bit float."""
    w: float
    """The w component, a 64-bit float; a number written is rounded to the nearest 64-bit float."""
    @property
    def xxxx(self) -> Vector4:
        """A new Vector4 of the components (x, x, x, x), in that order."""
    @property
    def xxxy(self) -> Vector4:
        """A new Vector4 of the components (x, x, x, y), in that order."""
    @property
    def xxxz(self) -> Vector4:
        """A new Vector4 of the components (x, x, x, z), in that order."""
    @property
    def xxxw(self) -> Vector4:
        """A new Vector4 of the components (x, x, x, w), in that order."""
    @property
    def xxyx(self) -> Vector4:
        """A new Vector4 of the components (x, x, y, x), in that order."""
    @property
    def xxyy(self) -> Vector4:
        """A new Vector4 of the components (x, x, y, y), in that order."""
    @property
    def xxyz(self) -> Vector4:
        """A new Vector4 of the components (x, x, y, z), in that order."""
    @property
    def xxyw(self) -> Vector4:
        """A new Vector4 of the components (x, x, y, w), in that order."""
    @property
    def xxzx(self) -> Vector4:
        """A new Vector4 of the components (x, x, z, x), in that order."""
    @property
    def xxzy(self) -> Vector4:
        """A new Vector4 of the components (x, x, z, y), in that order."""
    @property
    def xxzz(self) -> Vector4:
        """A new Vector4 of the components (x, x, z, z), in that order."""
    @property
    def xxzw(self) -> Vector4:
        """A new Vector4 of the components (x, x, z, w), in that order."""
    @property
    def xxwx(self) -> Vector4:
        """A new Vector4 of the components (x, x, w, x), in that order."""
    @property
    def xxwy(self) -> Vector4:
        """A new Vector4 of the components (x, x, w, y), in that order."""
    @property
    def xxwz(self) -> Vector4:
        """A new Vector4 of the components (x, x, w, z), in that order."""
    @property
    def xxww(self) -> Vector4:
        """A new Vector4 of the components (x, x, w, w), in that order."""
    @property
    def xyxx(self) -> Vector4:
        """A new Vector4 of the components (x, y, x, x), in that order."""
    @property
    def xyxy(self) -> Vector4:
        """A new Vector4 of the components (x, y, x, y), in that order."""
    @property
    def xyxz(self) -> Vector4:
        """A new Vector4 of the components (x, y, x, z), in that order."""
    @property
    def xyxw(self) -> Vector4:
        """A new Vector4 of the components (x, y, x, w), in that order."""
    @property
    def xyyx(self) -> Vector4:
        """A new Vector4 of the components (x, y, y, x), in that order."""
    @property
    def xyyy(self) -> Vector4:
        """A new Vector4 of the components (x, y, y, y), in that order."""
    @property
    def xyyz(self) -> Vector4:
        """A new Vector4 of the components (x, y, y, z), in that order."""
    @property
    def xyyw(self) -> Vector4:
        """A new Vector4 of the components (x, y, y, w), in that order."""
    @property
    def xyzx(self) -> Vector4:
        """A new Vector4 of the components (x, y, z, x), in that order."""
    @property
    def xyzy(self) -> Vector4:
        """A new Vector4 of the components (x, y, z, y), in that order."""
    @property
    def xyzz(self) -> Vector4:
        """A new Vector4 of the components (x, y, z, z), in that order."""
    @property
    def xyzw(self) -> Vector4:
        """A new Vector4 of the components (x, y, z, w), in that order."""
    @property
    def xywx(self) -> Vector4:
        """A new Vector4 of the components (x, y, w, x), in that order."""
    @property
    def xywy(self) -> Vector4:
        """A new Vector4 of the components (x, y, w, y), in that order."""
    @property
    def xywz(self) -> Vector4:
        """A new Vector4 of the components (x, y, w, z), in that order."""
    @property
    def xyww(self) -> Vector4:
        """A new Vector4 of the components (x, y, w, w), in that order."""
    @property
    def xzxx(self) -> Vector4:
        """A new Vector4 of the components (x, z, x, x), in that order."""
    @property
    def xzxy(self) -> Vector4:
        """A new Vector4 of the components (x, z, x, y), in that order."""
    @property
    def xzxz(self) -> Vector4:
        """A new Vector4 of the components (x, z, x, z), in that order."""
    @property
    def xzxw(self) -> Vector4:
        """A new Vector4 of the components (x, z, x, w), in that order."""
    @property
    def xzyx(self) -> Vector4:
        """A new Vector4 of the components (x, z, y, x), in that order."""
    @property
    def xzyy(self) -> Vector4:
        """A new Vector4 of the components (x, z, y, y), in that order."""
    @property
    def xzyz(self) -> Vector4:
        """A new Vector4 of the components (x, z, y, z), in that order."""
    @property
    def xzyw(self) -> Vector4:
        """A new Vector4 of the components (x, z, y, w), in that order."""
    @property
    def xzzx(self) -> Vector4:
        """A new Vector4 of the components (x, z, z, x), in that order."""
    @property
    def xzzy(self) -> Vector4:
        """A new Vector4 of the components (x, z, z, y), in that order."""
    @property
    def xzzz(self) -> Vector4:
        """A new Vector4 of the components (x, z, z, z), in that order."""
    @property
    def xzzw(self) -> Vector4:
        """A new Vector4 of the components (x, z, z, w), in that order."""
    @property
    def xzwx(self) -> Vector4:
        """A new Vector4 of the components (x, z, w, x), in that order."""
    @property
    def xzwy(self) -> Vector4:
        """A new Vector4 of the components (x, z, w, y), in that order."""
    @property
    def xzwz(self) -> Vector4:
        """A new Vector4 of the components (x, z, w, z), in that order."""
    @property
    def xzww(self) -> Vector4:
        """A new Vector4 of the components (x, z, w, w), in that order."""
    @property
    def xwxx(self) -> Vector4:
        """A new Vector4 of the components (x, w, x, x), in that order."""
    @property
    def xwxy(self) -> Vector4:
        """A new Vector4 of the components (x, w, x, y), in that order."""
    @property
    def xwxz(self) -> Vector4:
        """A new Vector4 of the components (x, w, x, z), in that order."""
    @property
    def xwxw(self) -> Vector4:
        """A new Vector4 of the components (x, w, x, w), in that order."""
    @property
    def xwyx(self) -> Vector4:
        """A new Vector4 of the components (x, w, y, x), in that order."""
    @property
    def xwyy(self) -> Vector4:
        """A new Vector4 of the components (x, w, y, y), in that order."""
    @property
    def xwyz(self) -> Vector4:
        """A new Vector4 of the components (x, w, y, z), in that order."""
    @property
    def xwyw(self) -> Vector4:
        """A new Vector4 of the components (x, w, y, w), in that order."""
    @property
    def xwzx(self) -> Vector4:
        """A new Vector4 of the components (x, w, z, x), in that order."""
    @property
    def xwzy(self) -> Vector4:
        """A new Vector4 of the components (x, w, z, y), in that order."""
    @property
    def xwzz(self) -> Vector4:
        """A new Vector4 of the components (x, w, z, z), in that order."""
    @property
    def xwzw(self) -> Vector4:
        """A new Vector4 of the components (x, w, z, w), in that order."""
    @property
    def xwwx(self) -> Vector4:
        """A new Vector4 of the components (x, w, w, x), in that order."""
    @property
    def xwwy(self) -> Vector4:
        """A new Vector4 of the components (x, w, w, y), in that order."""
    @property
    def xwwz(self) -> Vector4:
        """A new Vector4 of the components (x, w, w, z), in that order."""
    @property
    def xwww(self) -> Vector4:
        """A new Vector4 of the components (x, w, w, w), in that order."""
    @property
    def yxxx(self) -> Vector4:
        """A new Vector4 of the components (y, x, x, x), in that order."""
    @property
    def yxxy(self) -> Vector4:
        """A new Vector4 of the components (y, x, x, y), in that order."""
    @property
    def yxxz(self) -> Vector4:
        """A new Vector4 of the components (y, x, x, z), in that order."""
    @property
    def yxxw(self) -> Vector4:
        """A new Vector4 of the components (y, x, x, w), in that order."""
    @property
    def yxyx(self) -> Vector4:
        """A new Vector4 of the components (y, x, y, x), in that order."""
    @property
    def yxyy(self) -> Vector4:
        """A new Vector4 of the components (y, x, y, y), in that order."""
    @property
    def yxyz(self) -> Vector4:
        """A new Vector4 of the components (y, x, y, z), in that order."""
    @property
    def yxyw(self) -> Vector4:
        """A new Vector4 of the components (y, x, y, w), in that order."""
    @property
    def yxzx(self) -> Vector4:
        """A new Vector4 of the components (y, x, z, x), in that order."""
    @property
    def yxzy(self) -> Vector4:
        """A new Vector4 of the components (y, x, z, y), in that order."""
    @property
    def yxzz(self) -> Vector4:
        """A new Vector4 of the components (y, x, z, z), in that order."""
    @property
    def yxzw(self) -> Vector4:
        """A new Vector4 of the components (y, x, z, w), in that order."""
    @property
    def yxwx(self) -> Vector4:
        """A new Vector4 of the components (y, x, w, x), in that order."""
    @property
    def yxwy(self) -> Vector4:
        """A new Vector4 of the components (y, x, w, y), in that order."""
    @property
    def yxwz(self) -> Vector4:
        """A new Vector4 of the components (y, x, w, z), in that order."""
    @property
    def yxww(self) -> Vector4:
        """A new Vector4 of the components (y, x, w, w), in that order."""
    @property
    def yyxx(self) -> Vector4:
        """A new Vector4 of the components (y, y, x, x), in that order."""
    @property
    def yyxy(self) -> Vector4:
        """A new Vector4 of the components (y, y, x, y), in that order."""
    @property
    def yyxz(self) -> Vector4:
        """A new Vector4 of the components (y, y, x, z), in that order."""
    @property
    def yyxw(self) -> Vector4:
        """A new Vector4 of the components (y, y, x, w), in that order."""
    @property
    def yyyx(self) -> Vector4:
        """A new Vector4 of the components (y, y, y, x), in that order."""
    @property
    def yyyy(self) -> Vector4:
        """A new Vector4 of the components (y, y, y, y), in that order."""
    @property
    def yyyz(self) -> Vector4:
        """A new Vector4 of the components (y, y, y, z), in that order."""
    @property
    def yyyw(self) -> Vector4:
        """A new Vector4 of the components (y, y, y, w), in that order."""
    @property
    def yyzx(self) -> Vector4:
        """A new Vector4 of the components (y, y, z, x), in that order."""
    @property
    def yyzy(self) -> Vector4:
        """A new Vector4 of the components (y, y, z, y), in that order."""
    @property
    def yyzz(self) -> Vector4:
        """A new Vector4 of the components (y, y, z, z), in that order."""
    @property
    def yyzw(self) -> Vector4:
        """A new Vector4 of the components (y, y, z, w), in that order."""
    @property
    def yywx(self) -> Vector4:
        """A new Vector4 of the components (y, y, w, x), in that order."""
    @property
    def yywy(self) -> Vector4:
        """A new Vector4 of the components (y, y, w, y), in that order."""
    @property
    def yywz(self) -> Vector4:
        """A new Vector4 of the components (y, y, w, z), in that order."""
    @property
    def yyww(self) -> Vector4:
        """A new Vector4 of the components (y, y, w, w), in that order."""
    @property
    def yzxx(self) -> Vector4:
        """A new Vector4 of the components (y, z, x, x), in that order."""
    @property
    def yzxy(self) -> Vector4:
        """A new Vector4 of the components (y, z, x, y), in that order."""
    @property
    def yzxz(self) -> Vector4:
        """A new Vector4 of the components (y, z, x, z), in that order."""
    @property
    def yzxw(self) -> Vector4:
        """A new Vector4 of the components (y, z, x, w), in that order."""
    @property
    def yzyx(self) -> Vector4:
        """A new Vector4 of the components (y, z, y, x), in that order."""
    @property
    def yzyy(self) -> Vector4:
        """A new Vector4 of the components (y, z, y, y), in that order."""
    @property
    def yzyz(self) -> Vector4:
        """A new Vector4 of the components (y, z, y, z), in that order."""
    @property
    def yzyw(self) -> Vector4:
        """A new Vector4 of the components (y, z, y, w), in that order."""
    @property
    def yzzx(self) -> Vector4:
        """A new Vector4 of the components (y, z, z, x), in that order."""
    @property
    def yzzy(self) -> Vector4:
        """A new Vector4 of the components (y, z, z, y), in that order."""
    @property
    def yzzz(self) -> Vector4:
        """A new Vector4 of the components (y, z, z, z), in that order."""
    @property
    def yzzw(self) -> Vector4:
        """A new Vector4 of the components (y, z, z, w), in that order."""
    @property
    def yzwx(self) -> Vector4:
        """A new Vector4 of the components (y, z, w, x), in that order."""
    @property
    def yzwy(self) -> Vector4:
        """A new Vector4 of the components (y, z, w, y), in that order."""
    @property
    def yzwz(self) -> Vector4:
        """A new Vector4 of the components (y, z, w, z), in that order."""
    @property
    def yzww(self) -> Vector4:
        """A new Vector4 of the components (y, z, w, w), in that order."""
    @property
    def ywxx(self) -> Vector4:
        """A new Vector4 of the components (y, w, x, x), in that order."""
    @property
    def ywxy(self) -> Vector4:
        """A new Vector4 of the components (y, w, x, y), in that order."""
    @property
    def ywxz(self) -> Vector4:
        """A new Vector4 of the components (y, w, x, z), in that order."""
    @property
    def ywxw(self) -> Vector4:
        """A new Vector4 of the components (y, w, x, w), in that order."""
    @property
    def ywyx(self) -> Vector4:
        """A new Vector4 of the components (y, w, y, x), in that order."""
    @property
    def ywyy(self) -> Vector4:
        """A new Vector4 of the components (y, w, y, y), in that order."""
    @property
    def ywyz(self) -> Vector4:
        """A new Vector4 of the components (y, w, y, z), in that order."""
    @property
    def ywyw(self) -> Vector4:
        """A new Vector4 of the components (y, w, y, w), in that order."""
    @property
    def ywzx(self) -> Vector4:
        """A new Vector4 of the components (y, w, z, x), in that order."""
    @property
    def ywzy(self) -> Vector4:
        """A new Vector4 of the components (y, w, z, y), in that order."""
    @property
    def ywzz(self) -> Vector4:
        """A new Vector4 of the components (y, w, z, z), in that order."""
    @property
    def ywzw(self) -> Vector4:
        """A new Vector4 of the components (y, w, z, w), in that order."""
    @property
    def ywwx(self) -> Vector4:
        """A new Vector4 of the components (y, w, w, x), in that order."""
    @property
    def ywwy(self) -> Vector4:
        """A new Vector4 of the components (y, w, w, y), in that order."""
    @property
    def ywwz(self) -> Vector4:
        """A new Vector4 of the components (y, w, w, z), in that order."""
    @property
    def ywww(self) -> Vector4:
        """A new Vector4 of the components (y, w, w, w), in that order."""
    @property
    def zxxx(self) -> Vector4:
        """A new Vector4 of the components (z, x, x, x), in that order."""
    @property
    def zxxy(self) -> Vector4:
        """A new Vector4 of the components (z, x, x, y), in that order."""
    @property
    def zxxz(self) -> Vector4:
        """A new Vector4 of the components (z, x, x, z), in that order."""
    @property
    def zxxw(self) -> Vector4:
        """A new Vector4 of the components (z, x, x, w), in that order."""
    @property
    def zxyx(self) -> Vector4:
        """A new Vector4 of the components (z, x, y, x), in that order."""
    @property
    def zxyy(self) -> Vector4:
        """A new Vector4 of the components (z, x, y, y), in that order."""
    @property
    def zxyz(self) -> Vector4:
        """A new Vector4 of the components (z, x, y, z), in that order."""
    @property
    def zxyw(self) -> Vector4:
        """A new Vector4 of the components (z, x, y, w), in that order."""
    @property
    def zxzx(self) -> Vector4:
        """A new Vector4 of the components (z, x, z, x), in that order."""
    @property
    def zxzy(self) -> Vector4:
        """A new Vector4 of the components (z, x, z, y), in that order."""
    @property
    def zxzz(self) -> Vector4:
        """A new Vector4 of the components (z, x, z, z), in that order."""
    @property
    def zxzw(self) -> Vector4:
        """A new Vector4 of the components (z, x, z, w), in that order."""
    @property
    def zxwx(self) -> Vector4:
        """A new Vector4 of the components (z, x, w, x), in that order."""
    @property
    def zxwy(self) -> Vector4:
        """A new Vector4 of the components (z, x, w, y), in that order."""
    @property
    def zxwz(self) -> Vector4:
        """A new Vector4 of the components (z, x, w, z), in that order."""
    @property
    def zxww(self) -> Vector4:
        """A new Vector4 of the components (z, x, w, w), in that order."""
    @property
    def zyxx(self) -> Vector4:
        """A new Vector4 of the components (z, y, x, x), in that order."""
    @property
    def zyxy(self) -> Vector4:
        """A new Vector4 of the components (z, y, x, y), in that order."""
    @property
    def zyxz(self) -> Vector4:
        """A new Vector4 of the components (z, y, x, z), in that order."""
    @property
    def zyxw(self) -> Vector4:
        """A new Vector4 of the components (z, y, x, w), in that order."""
    @property
    def zyyx(self) -> Vector4:
        """A new Vector4 of the components (z, y, y, x), in that order."""
    @property
    def zyyy(self) -> Vector4:
        """A new Vector4 of the components (z, y, y, y), in that order."""
    @property
    def zyyz(self) -> Vector4:
        """A new Vector4 of the components (z, y, y, z), in that order."""
    @property
    def zyyw(self) -> Vector4:
        """A new Vector4 of the components (z, y, y, w), in that order."""
    @property
    def zyzx(self) -> Vector4:
        """A new Vector4 of the components (z, y, z, x), in that order."""
    @property
    def zyzy(self) -> Vector4:
        """A new Vector4 of the components (z, y, z, y), in that order."""
    @property
    def zyzz(self) -> Vector4:
        """A new Vector4 of the components (z, y, z, z), in that order."""
    @property
    def zyzw(self) -> Vector4:
        """A new Vector4 of the components (z, y, z, w), in that order."""
    @property
    def zywx(self) -> Vector4:
        """A new Vector4 of the components (z, y, w, x), in that order."""
    @property
    def zywy(self) -> Vector4:
        """A new Vector4 of the components (z, y, w, y), in that order."""
    @property
    def zywz(self) -> Vector4:
        """A new Vector4 of the components (z, y, w, z), in that order."""
    @property
    def zyww(self) -> Vector4:
        """A new Vector4 of the components (z, y, w, w), in that order."""
    @property
    def zzxx(self) -> Vector4:
        """A new Vector4 of the components (z, z, x, x), in that order."""
    @property
    def zzxy(self) -> Vector4:
        """A new Vector4 of the components (z, z, x, y), in that order."""
    @property
    def zzxz(self) -> Vector4:
        """A new Vector4 of the components (z, z, x, z), in that order."""
    @property
    def zzxw(self) -> Vector4:
        """A new Vector4 of the components (z, z, x, w), in that order."""
    @property
    def zzyx(self) -> Vector4:
        """A new Vector4 of the components (z, z, y, x), in that order."""
    @property
    def zzyy(self) -> Vector4:
        """A new Vector4 of the components (z, z, y, y), in that order."""
    @property
    def zzyz(self) -> Vector4:
        """A new Vector4 of the components (z, z, y, z), in that order."""
    @property
    def zzyw(self) -> Vector4:
        """A new Vector4 of the components (z, z, y, w), in that order."""
    @property
    def zzzx(self) -> Vector4:
        """A new Vector4 of the components (z, z, z, x), in that order."""
    @property
    def zzzy(self) -> Vector4:
        """A new Vector4 of the components (z, z, z, y), in that order."""
    @property
    def zzzz(self) -> Vector4:
        """A new Vector4 of the components (z, z, z, z), in that order."""
    @property
    def zzzw(self) -> Vector4:
        """A new Vector4 of the components (z, z, z, w), in that order."""
    @property
    def zzwx(self) -> Vector4:
        """A new Vector4 of the components (z, z, w, x), in that order."""
    @property
    def zzwy(self) -> Vector4:
        """A new Vector4 of the components (z, z, w, y), in that order."""
    @property
    def zzwz(self) -> Vector4:
        """A new Vector4 of the components (z, z, w, z), in that order."""
    @property
    def zzww(self) -> Vector4:
        """A new Vector4 of the components (z, z, w, w), in that order."""
    @property
    def zwxx(self) -> Vector4:
        """A new Vector4 of the components (z, w, x, x), in that order."""
    @property
    def zwxy(self) -> Vector4:
        """A new Vector4 of the components (z, w, x, y), in that order."""
    @property
    def zwxz(self) -> Vector4:
        """A new Vector4 of the components (z, w, x, z), in that order."""
    @property
    def zwxw(self) -> Vector4:
        """A new Vector4 of the components (z, w, x, w), in that order."""
    @property
    def zwyx(self) -> Vector4:
        """A new Vector4 of the components (z, w, y, x), in that order."""
    @property
    def zwyy(self) -> Vector4:
        """A new Vector4 of the components (z, w, y, y), in that order."""
    @property
    def zwyz(self) -> Vector4:
        """A new Vector4 of the components (z, w, y, z), in that order."""
    @property
    def zwyw(self) -> Vector4:
        """A new Vector4 of the components (z, w, y, w), in that order."""
    @property
    def zwzx(self) -> Vector4:
        """A new Vector4 of the components (z, w, z, x), in that order."""
    @property
    def zwzy(self) -> Vector4:
        """A new Vector4 of the components (z, w, z, y), in that order."""
    @property
    def zwzz(self) -> Vector4:
        """A new Vector4 of the components (z, w, z, z), in that order."""
    @property
    def zwzw(self) -> Vector4:
        """A new Vector4 of the components (z, w, z, w), in that order."""
    @property
    def zwwx(self) -> Vector4:
        """A new Vector4 of the components (z, w, w, x), in that order."""
    @property
    def zwwy(self) -> Vector4:
        """A new Vector4 of the components (z, w, w, y), in that order."""
    @property
    def zwwz(self) -> Vector4:
        """A new Vector4 of the components (z, w, w, z), in that order."""
    @property
    def zwww(self) -> Vector4:
        """A new Vector4 of the components (z, w, w, w), in that order."""
    @property
    def wxxx(self) -> Vector4:
        """A new Vector4 of the components (w, x, x, x), in that order."""
    @property
    def wxxy(self) -> Vector4:
        """A new Vector4 of the components (w, x, x, y), in that order."""
    @property
    def wxxz(self) -> Vector4:
        """A new Vector4 of the components (w, x, x, z), in that order."""
    @property
    def wxxw(self) -> Vector4:
        """A new Vector4 of the components (w, x, x, w), in that order."""
    @property
    def wxyx(self) -> Vector4:
        """A new Vector4 of the components (w, x, y, x), in that order."""
    @property
    def wxyy(self) -> Vector4:
        """A new Vector4 of the components (w, x, y, y), in that order."""
    @property
    def wxyz(self) -> Vector4:
        """A new Vector4 of the components (w, x, y, z), in that order."""
    @property
    def wxyw(self) -> Vector4:
        """A new Vector4 of the components (w, x, y, w), in that order."""
    @property
    def wxzx(self) -> Vector4:
        """A new Vector4 of the components (w, x, z, x), in that order."""
    @property
    def wxzy(self) -> Vector4:
        """A new Vector4 of the components (w, x, z, y), in that order."""
    @property
    def wxzz(self) -> Vector4:
        """A new Vector4 of the components (w, x, z, z), in that order."""
    @property
    def wxzw(self) -> Vector4:
        """A new Vector4 of the components (w, x, z, w), in that order."""
    @property
    def wxwx(self) -> Vector4:
        """A new Vector4 of the components (w, x, w, x), in that order."""
    @property
    def wxwy(self) -> Vector4:
        """A new Vector4 of the components (w, x, w, y), in that order."""
    @property
    def wxwz(self) -> Vector4:
        """A new Vector4 of the components (w, x, w, z), in that order."""
    @property
    def wxww(self) -> Vector4:
        """A new Vector4 of the components (w, x, w, w), in that order."""
    @property
    def wyxx(self) -> Vector4:
        """A new Vector4 of the components (w, y, x, x), in that order."""
    @property
    def wyxy(self) -> Vector4:
        """A new Vector4 of the components (w, y, x, y), in that order."""
    @property
    def wyxz(self) -> Vector4:
        """A new Vector4 of the components (w, y, x, z), in that order."""
    @property
    def wyxw(self) -> Vector4:
        """A new Vector4 of the components (w, y, x, w), in that order."""
    @property
    def wyyx(self) -> Vector4:
        """A new Vector4 of the components (w, y, y, x), in that order."""
    @property
    def wyyy(self) -> Vector4:
        """A new Vector4 of the components (w, y, y, y), in that order."""
    @property
    def wyyz(self) -> Vector4:
        """A new Vector4 of the components (w, y, y, z), in that order."""
    @property
    def wyyw(self) -> Vector4:
        """A new Vector4 of the components (w, y, y, w), in that order."""
    @property
    def wyzx(self) -> Vector4:
        """A new Vector4 of the components (w, y, z, x), in that order."""
    @property
    def wyzy(self) -> Vector4:
        """A new Vector4 of the components (w, y, z, y), in that order."""
    @property
    def wyzz(self) -> Vector4:
        """A new Vector4 of the components (w, y, z, z), in that order."""
    @property
    def wyzw(self) -> Vector4:
        """A new Vector4 of the components (w, y, z, w), in that order."""
    @property
    def wywx(self) -> Vector4:
        """A new Vector4 of the components (w, y, w, x), in that order."""
    @property
    def wywy(self) -> Vector4:
        """A new Vector4 of the components (w, y, w, y), in that order."""
    @property
    def wywz(self) -> Vector4:
        """A new Vector4 of the components (w, y, w, z), in that order."""
    @property
    def wyww(self) -> Vector4:
        """A new Vector4 of the components (w, y, w, w), in that order."""
    @property
    def wzxx(self) -> Vector4:
        """A new Vector4 of the components (w, z, x, x), in that order."""
    @property
    def wzxy(self) -> Vector4:
        """A new Vector4 of the components (w, z, x, y), in that order."""
    @property
    def wzxz(self) -> Vector4:
        """A new Vector4 of the components (w, z, x, z), in that order."""
    @property
    def wzxw(self) -> Vector4:
        """A new Vector4 of the components (w, z, x, w), in that order."""
    @property
    def wzyx(self) -> Vector4:
        """A new Vector4 of the components (w, z, y, x), in that order."""
    @property
    def wzyy(self) -> Vector4:
        """A new Vector4 of the components (w, z, y, y), in that order."""
    @property
    def wzyz(self) -> Vector4:
        """A new Vector4 of the components (w, z, y, z), in that order."""
    @property
    def wzyw(self) -> Vector4:
        """A new Vector4 of the components (w, z, y, w), in that order."""
    @property
    def wzzx(self) -> Vector4:
        """A new Vector4 of the components (w, z, z, x), in that order."""
    @property
    def wzzy(self) -> Vector4:
        """A new Vector4 of the components (w, z, z, y), in that order."""
    @property
    def wzzz(self) -> Vector4:
        """A new Vector4 of the components (w, z, z, z), in that order."""
    @property
    def wzzw(self) -> Vector4:
        """A new Vector4 of the components (w, z, z, w), in that order."""
    @property
    def wzwx(self) -> Vector4:
        """A new Vector4 of the components (w, z, w, x), in that order."""
    @property
    def wzwy(self) -> Vector4:
        """A new Vector4 of the components (w, z, w, y), in that order."""
    @property
    def wzwz(self) -> Vector4:
        """A new Vector4 of the components (w, z, w, z), in that order."""
    @property
    def wzww(self) -> Vector4:
        """A new Vector4 of the components (w, z, w, w), in that order."""
    @property
    def wwxx(self) -> Vector4:
        """A new Vector4 of the components (w, w, x, x), in that order."""
    @property
    def wwxy(self) -> Vector4:
        """A new Vector4 of the components (w, w, x, y), in that order."""
    @property
    def wwxz(self) -> Vector4:
        """A new Vector4 of the components (w, w, x, z), in that order."""
    @property
    def wwxw(self) -> Vector4:
        """A new Vector4 of the components (w, w, x, w), in that order."""
    @property
    def wwyx(self) -> Vector4:
        """A new Vector4 of the components (w, w, y, x), in that order."""
    @property
    def wwyy(self) -> Vector4:
        """A new Vector4 of the components (w, w, y, y), in that order."""
    @property
    def wwyz(self) -> Vector4:
        """A new Vector4 of the components (w, w, y, z), in that order."""
    @property
    def wwyw(self) -> Vector4:
        """A new Vector4 of the components (w, w, y, w), in that order."""
    @property
    def wwzx(self) -> Vector4:
        """A new Vector4 of the components (w, w, z, x), in that order."""
    @property
    def wwzy(self) -> Vector4:
        """A new Vector4 of the components (w, w, z, y), in that order."""
    @property
    def wwzz(self) -> Vector4:
        """A new Vector4 of the components (w, w, z, z), in that order."""
    @property
    def wwzw(self) -> Vector4:
        """A new Vector4 of the components (w, w, z, w), in that order."""
    @property
    def wwwx(self) -> Vector4:
        """A new Vector4 of the components (w, w, w, x), in that order."""
    @property
    def wwwy(self) -> Vector4:
        """A new Vector4 of the components (w, w, w, y), in that order."""
    @property
    def wwwz(self) -> Vector4:
        """A new Vector4 of the components (w, w, w, z), in that order."""
    @property
    def wwww(self) -> Vector4:
        """A new Vector4 of the components (w, w, w, w), in that order."""
    @property
    def length(self) -> float:
        """The Euclidean length, a Python float."""
    @staticmethod
    def from_vector4(other: Vector4) -> Vector4:
        """A new Vector4 with the components of other, a Vector4."""
    @staticmethod
    def from_tuple(other: tuple) -> Vector4:
        """A new Vector4 from the first 4 items of a tuple, each converted as a float."""
    @staticmethod
    def from_list(other: list) -> Vector4:
        """A new Vector4 from the first 4 items of a list, each converted as a float."""
    @staticmethod
    def from_ints(x: int, y: int, z: int, w: int) -> Vector4:
        """A new Vector4 from 4 integers (C ints), each rounded to the nearest 64-bit float."""
    @staticmethod
    def from_floats(x: float, y: float, z: float, w: float) -> Vector4:
        """A new Vector4 from 4 numbers, stored as 64-bit floats."""
    @staticmethod
    def from_xyzw(x: float, y: float, z: float, w: float) -> Vector4:
        """A new Vector4 from 4 numbers, each converted as a float and stored as a 64-bit float."""
    def sadd(self, /, new_vec: Vector4, old_vec: Vector4) -> None:
        """Sets this vector to old_vec + new_vec, component by component; either may be this vector."""
    def get_tuple(self) -> tuple[float, float, float, float]:
        """The components as a tuple of 4 Python floats."""
    def to_round(self) -> Vector4:
        """Rounds each component in place to the nearest integer, halves away from zero; returns self."""
    def get_round(self) -> Vector4:
        """A new Vector4 with each component rounded to the nearest integer, halves away from zero."""
    def to_abs(self) -> Vector4:
        """Makes each component its absolute value in place (-0.0 becomes 0.0); returns self."""
    def get_abs(self) -> Vector4:
        """A new Vector4 of the components' absolute values."""
    def to_neg(self) -> Vector4:
        """Negates each component in place (0.0 becomes -0.0); returns self."""
    def get_neg(self) -> Vector4:
        """A new Vector4 with each component negated (as -v)."""
    def get_int_tuple(self) -> tuple[int, int, int, int]:
        """The components truncated toward zero, as a tuple of 4 Python ints (C int range)."""
    def get_rounded_tuple(self) -> tuple[int, int, int, int]:
        """The components rounded to the nearest integer, halves away from zero, as a tuple of 4 ints."""
    def copy(self) -> Vector4:
        """A new Vector4 with the same components."""
    def to_normalized(self) -> Vector4:
        """Scales this vector in place to length 1 (a zero vector stays zero); returns self."""
    def get_normalized(self) -> Vector4:
        """A new Vector4 of length 1 in this vector's direction (zero for a zero vector)."""
    def distance_to(self, /, other: Vector4) -> float:
        """The Euclidean distance from this vector to other, a Vector4."""
    def distance_squared_to(self, /, other: Vector4) -> float:
        """The square of the distance from this vector to other, a Vector4."""
    def dot(self, /, other: Vector4) -> float:
        """The dot product of this vector and other, a Vector4."""
    def __copy__(self) -> Vector4: ...
    def __deepcopy__(self, /, memo: object) -> Vector4: ...
