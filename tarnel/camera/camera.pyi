# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Camera2D: raylib's 2D camera, which scrolls, zooms and turns what is drawn in its block."""

from collections.abc import Sequence
from typing import ClassVar, Literal, NoReturn, final

from tarnel.vector2.vector2 import Vector2

@final
class Camera2D:
    """raylib's 2D camera: what is drawn inside its block (`with camera:`, or between begin() and
    end()) is turned by `rotation` degrees (clockwise on the screen) and scaled by `zoom` about
    the world point `target`, which lands on the screen point `offset`.

    A plain value: it holds no GPU resource and needs no window, except to begin and end its
    mode. Every field must be finite as a 32-bit float and the zoom must not be 0 (ValueError).

    Cameras nest: an inner camera replaces the outer one for its block, and the outer one is back
    when it ends. A RenderTexture block inside a camera block draws into the texture without the
    camera (begin one inside it for that), and raylib resets the screen's transform when the
    texture's block ends: the rest of the camera's block then draws without the camera. end()
    without begin(), or a begin() left without end() until the frame ends, does no harm, as in
    raylib.
    """
    def __init__(
        self,
        /,
        offset: Vector2 | Sequence[float] = ...,
        target: Vector2 | Sequence[float] = ...,
        rotation: float = ...,
        zoom: float = ...,
    ) -> None:
        """A camera mapping the world point `target` to the screen point `offset`, turned by `rotation` degrees and scaled by `zoom` (finite; the zoom not 0)."""
    def __repr__(self) -> str: ...
    __hash__: ClassVar[None]  # type: ignore[assignment]
    def __eq__(self, other: object, /) -> bool: ...
    def __ne__(self, other: object, /) -> bool: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    offset: Vector2
    """Where the target lands on the screen, in pixels (set from a Vector2 or a pair)."""
    target: Vector2
    """The world point the camera looks at, which it turns and scales about (a Vector2 or a pair)."""
    rotation: float
    """The turn in degrees, clockwise on the screen (finite)."""
    zoom: float
    """The scale: 2.0 draws the world twice as large; negative flips it (finite, not 0)."""
    def begin(self) -> None:
        """Begins the camera's mode (raylib's BeginMode2D): what is drawn until end() goes through the camera. Needs the window, on its thread (RuntimeError); ValueError when the transform overflows 32-bit floats."""
    def end(self) -> None:
        """Ends the innermost camera mode begun in the current target (raylib's EndMode2D takes no camera), putting back the camera it replaced there, if any. Needs the window, on its thread."""
    def __enter__(self) -> Camera2D:
        """Begins the camera's mode; returns the camera."""
    def __exit__(self, /, exc_type: object, exc_val: object, exc_tb: object) -> Literal[False]:
        """Ends the camera's mode, also when the block raised; returns False."""
    def get_world_to_screen(self, /, position: Vector2 | Sequence[float]) -> Vector2:
        """The screen position a world position is drawn at (raylib's GetWorldToScreen2D); no window needed."""
    def get_screen_to_world(self, /, position: Vector2 | Sequence[float]) -> Vector2:
        """The world position drawn at a screen position (raylib's GetScreenToWorld2D, through the inverse transform); no window needed. ValueError when the inverse overflows 32-bit floats (a zoom below about 1e-19 or above about 1e19)."""
    def get_matrix(self) -> tuple[float, ...]:
        """raylib's transform (GetCameraMatrix2D) as 16 floats, row by row: the mathematical matrix M with screen = M @ (x, y, 0, 1), so the first row is raylib's m0, m4, m8, m12 and items 3 and 7 are the translation (as raylib's Matrix declares its fields; not the column order of MatrixToFloat)."""
    def __copy__(self) -> Camera2D:
        """A new camera with the same fields."""
    def __deepcopy__(self, /, memo: object) -> Camera2D:
        """A new camera with the same fields."""
