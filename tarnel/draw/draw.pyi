# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
from collections.abc import Sequence

from tarnel.drawtarget.drawtarget import RenderTexture
from tarnel.texture.texture import Texture
from tarnel.vector2.vector2 import Vector2

def clear_background(color: Sequence[int]) -> None: ...
def draw_pixel_v(position: Vector2 | Sequence[float], color: Sequence[int]) -> None: ...
def draw_line_v(
    start: Vector2 | Sequence[float], end: Vector2 | Sequence[float], color: Sequence[int]
) -> None: ...
def draw_circle_v(center: Vector2 | Sequence[float], radius: float, color: Sequence[int]) -> None: ...
def draw_rectangle_v(
    position: Vector2 | Sequence[float], size: Vector2 | Sequence[float], color: Sequence[int]
) -> None: ...
def draw_rectangle_lines(x: int, y: int, width: int, height: int, color: Sequence[int]) -> None: ...
def draw_triangle(
    v1: Vector2 | Sequence[float],
    v2: Vector2 | Sequence[float],
    v3: Vector2 | Sequence[float],
    color: Sequence[int],
) -> None: ...
def draw_text(text: str, x: int, y: int, font_size: int, color: Sequence[int]) -> None: ...
def measure_text(text: str, font_size: int) -> int: ...
def draw_texture_v(texture: Texture, position: Vector2 | Sequence[float], tint: Sequence[int]) -> None: ...
def draw_render_texture(
    target: RenderTexture, position: Vector2 | Sequence[float], tint: Sequence[int]
) -> None: ...
def draw_texture_rec(
    texture: Texture, source: Sequence[float], position: Vector2 | Sequence[float], tint: Sequence[int]
) -> None:
    """Draws the part `source` (x, y, width, height in texels) of a texture at `position`, tinted; a negative source width or height flips it. ValueError for a texture that holds nothing."""

def draw_texture_ex(
    texture: Texture, position: Vector2 | Sequence[float], rotation: float, scale: float, tint: Sequence[int]
) -> None:
    """Draws a texture with its top-left corner at `position`, turned by `rotation` degrees (clockwise) about that corner and scaled by `scale`, tinted. ValueError for a texture that holds nothing."""

def draw_texture_pro(
    texture: Texture,
    source: Sequence[float],
    dest: Sequence[float],
    origin: Vector2 | Sequence[float],
    rotation: float,
    tint: Sequence[int],
) -> None:
    """Draws the part `source` of a texture stretched to the size of `dest`, with its point `origin` (from its top-left corner) at (dest.x, dest.y), turned by `rotation` degrees (clockwise) about that point, tinted; a negative source width or height flips it. ValueError for a texture that holds nothing."""

def draw_rectangle_rec(rec: Sequence[float], color: Sequence[int]) -> None:
    """Fills the rectangle `rec` (x, y, width, height)."""

def draw_rectangle_pro(
    rec: Sequence[float], origin: Vector2 | Sequence[float], rotation: float, color: Sequence[int]
) -> None:
    """Fills a rectangle the size of `rec` with its point `origin` (from its top-left corner) at (rec.x, rec.y), turned by `rotation` degrees (clockwise) about that point."""

def draw_rectangle_lines_ex(rec: Sequence[float], line_thick: float, color: Sequence[int]) -> None:
    """Draws the outline of the rectangle `rec`, `line_thick` pixels wide, inside its edges."""

def draw_rectangle_rounded(
    rec: Sequence[float], roundness: float, segments: int, color: Sequence[int]
) -> None:
    """Fills the rectangle `rec` with rounded corners, each of radius `roundness` (0-1) times half the shorter side, in `segments` pieces (below 4: as many as a smooth curve needs). ValueError for more than 65536 segments."""

def draw_rectangle_gradient_v(
    x: int, y: int, width: int, height: int, top: Sequence[int], bottom: Sequence[int]
) -> None:
    """Fills a rectangle with colours blended from `top` along its top edge to `bottom` along its bottom edge."""

def draw_circle_lines_v(center: Vector2 | Sequence[float], radius: float, color: Sequence[int]) -> None:
    """Draws the outline of a circle."""

def draw_circle_sector(
    center: Vector2 | Sequence[float],
    radius: float,
    start_angle: float,
    end_angle: float,
    segments: int,
    color: Sequence[int],
) -> None:
    """Fills the part of a circle between two angles in degrees (0 points right, angles grow clockwise), in `segments` pieces (fewer than one per 90 degrees: as many as a smooth curve needs). ValueError for angles that are not finite, or more than 65536 segments."""

def draw_ellipse(
    center_x: int, center_y: int, radius_h: float, radius_v: float, color: Sequence[int]
) -> None:
    """Fills an ellipse with the horizontal radius `radius_h` and the vertical radius `radius_v`."""

def draw_line_ex(
    start: Vector2 | Sequence[float], end: Vector2 | Sequence[float], thick: float, color: Sequence[int]
) -> None:
    """Draws a line `thick` pixels wide (nothing for a thickness of 0 or less)."""

def draw_line_strip(points: Sequence[Vector2 | Sequence[float]], color: Sequence[int]) -> None:
    """Draws lines joining a sequence of points in turn (nothing for fewer than two)."""

def draw_poly(
    center: Vector2 | Sequence[float], sides: int, radius: float, rotation: float, color: Sequence[int]
) -> None:
    """Fills a regular polygon of `sides` sides (at least 3 are drawn) whose corners lie `radius` from `center`, the first turned `rotation` degrees clockwise from the right. ValueError for more than 65536 sides."""

def draw_triangle_lines(
    v1: Vector2 | Sequence[float],
    v2: Vector2 | Sequence[float],
    v3: Vector2 | Sequence[float],
    color: Sequence[int],
) -> None:
    """Draws the outline of a triangle."""

def draw_fps(x: int, y: int) -> None:
    """Draws raylib's frames-per-second counter with its top-left corner at (x, y)."""
