# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
from collections.abc import Buffer, Sequence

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
def draw_circles(
    centers: Buffer | Sequence[Vector2 | Sequence[float]],
    radius: float | Buffer | Sequence[float],
    color: Sequence[int] | Buffer | Sequence[Sequence[int]],
) -> None:
    """Draws N filled circles in one call, each as draw_circle_v would draw it.

    centers: an array of shape (N, 2) of float32 or float64, or a sequence of points; radius: one
    number or N; color: one colour or N (an array of shape (N, 4) of uint8, or a sequence of
    colours). ValueError for a wrong shape or length, TypeError for a wrong kind of value; nothing
    is drawn then.
    """

def draw_rectangles(
    recs: Buffer | Sequence[Sequence[float]], color: Sequence[int] | Buffer | Sequence[Sequence[int]]
) -> None:
    """Draws N filled rectangles in one call, each as draw_rectangle_v would draw it.

    recs: an array of shape (N, 4) of float32 or float64 (x, y, width, height), or a sequence of
    rectangles; color: one colour or N. ValueError for a wrong shape or length, TypeError for a
    wrong kind of value; nothing is drawn then.
    """

def draw_pixels(
    points: Buffer | Sequence[Vector2 | Sequence[float]],
    color: Sequence[int] | Buffer | Sequence[Sequence[int]],
) -> None:
    """Draws N pixels in one call, each as draw_pixel_v would draw it.

    points: an array of shape (N, 2) of float32 or float64, or a sequence of points; color: one
    colour or N. ValueError for a wrong shape or length, TypeError for a wrong kind of value.
    """

def draw_lines(
    segments: Buffer | Sequence[Sequence[Vector2 | Sequence[float]]],
    color: Sequence[int] | Buffer | Sequence[Sequence[int]],
) -> None:
    """Draws N line segments in one call, each as draw_line_v would draw it.

    segments: an array of shape (N, 2, 2) or (N, 4) of float32 or float64 (start, end), or a
    sequence of pairs of points; color: one colour or N. ValueError for a wrong shape or length,
    TypeError for a wrong kind of value.
    """

def draw_triangles(
    triangles: Buffer | Sequence[Sequence[Vector2 | Sequence[float]]],
    color: Sequence[int] | Buffer | Sequence[Sequence[int]],
) -> None:
    """Draws N filled triangles in one call, each as draw_triangle would draw it.

    triangles: an array of shape (N, 3, 2) or (N, 6) of float32 or float64, or a sequence of
    triples of points (filled when its corners run counter-clockwise on the screen); color: one
    colour or N. ValueError for a wrong shape or length, TypeError for a wrong kind of value.
    """

def draw_sprites(
    texture: Texture,
    positions: Buffer | Sequence[Vector2 | Sequence[float]],
    *,
    source: Sequence[float] | Buffer | Sequence[Sequence[float]] | None = ...,
    origin: Vector2 | Sequence[float] | Buffer | Sequence[Vector2 | Sequence[float]] | None = ...,
    rotation: float | Buffer | Sequence[float] | None = ...,
    scale: float | Buffer | Sequence[float] | None = ...,
    tint: Sequence[int] | Buffer | Sequence[Sequence[int]] | None = ...,
) -> None:
    """Draws N sprites of one texture in one call, each as draw_texture_pro would draw it.

    Sprite i is draw_texture_pro(texture, source, (x, y, source width * scale, source height * scale),
    origin, rotation, tint). positions: an array of shape (N, 2) of float32 or float64, or a sequence
    of points. Each keyword is one value for all sprites or N values: source a rectangle (default: the
    whole texture), origin a point (default: the centre of the scaled sprite), rotation in degrees
    (default 0), scale (default 1), tint a colour (default white). ValueError for a wrong shape or
    length or a texture that holds none, TypeError for a wrong kind of value; nothing is drawn then.
    """
