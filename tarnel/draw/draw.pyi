# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Drawing: shapes, text, textures and render textures in the frame begun by begin_drawing() (or the render texture being drawn into), and many of a kind at once from arrays."""

from collections.abc import Buffer, Sequence

from tarnel.drawtarget.drawtarget import RenderTexture
from tarnel.font.font import Font
from tarnel.texture.texture import Texture
from tarnel.vector2.vector2 import Vector2

def clear_background(color: Sequence[int]) -> None:
    """Fills the whole frame (or the render texture being drawn into) with one colour."""

def draw_pixel_v(position: Vector2 | Sequence[float], color: Sequence[int]) -> None:
    """Sets the pixel at `position` to a colour."""

def draw_line_v(
    start: Vector2 | Sequence[float], end: Vector2 | Sequence[float], color: Sequence[int]
) -> None:
    """Draws a one-pixel line from `start` to `end`."""

def draw_circle_v(center: Vector2 | Sequence[float], radius: float, color: Sequence[int]) -> None:
    """Fills a circle of `radius` pixels about `center`."""

def draw_rectangle_v(
    position: Vector2 | Sequence[float], size: Vector2 | Sequence[float], color: Sequence[int]
) -> None:
    """Fills a rectangle with its top-left corner at `position` and its width and height in `size`."""

def draw_rectangle_lines(x: int, y: int, width: int, height: int, color: Sequence[int]) -> None:
    """Draws the one-pixel outline of a rectangle with its top-left corner at (x, y)."""

def draw_triangle(
    v1: Vector2 | Sequence[float],
    v2: Vector2 | Sequence[float],
    v3: Vector2 | Sequence[float],
    color: Sequence[int],
) -> None:
    """Fills a triangle; only one whose corners run counter-clockwise on the screen is drawn."""

def draw_text(text: str, x: int, y: int, font_size: int, color: Sequence[int]) -> None:
    """Draws text in raylib's built-in font, its top-left corner at (x, y), `font_size` pixels high."""

def measure_text(text: str, font_size: int) -> int:
    """The width in pixels draw_text would give the text at `font_size`."""

def draw_texture_v(texture: Texture, position: Vector2 | Sequence[float], tint: Sequence[int]) -> None:
    """Draws a whole texture with its top-left corner at `position`, tinted (WHITE: as it is); ValueError for a texture that holds nothing."""

def draw_render_texture(
    target: RenderTexture, position: Vector2 | Sequence[float], tint: Sequence[int]
) -> None:
    """Draws what a RenderTexture holds, the right way up, with its top-left corner at `position`, tinted."""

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

def draw_text_ex(
    font: Font,
    text: str,
    position: Vector2 | Sequence[float],
    font_size: float,
    spacing: float,
    tint: Sequence[int],
) -> None:
    """Draws `text` in `font` with its top-left corner at `position`, its glyphs scaled to `font_size` pixels and `spacing` pixels apart, tinted; a newline starts a line below. Characters the font lacks are drawn as its '?' (or its first glyph). ValueError for a font released or of a closed window, or text holding a NUL character."""

def draw_text_pro(
    font: Font,
    text: str,
    position: Vector2 | Sequence[float],
    origin: Vector2 | Sequence[float],
    rotation: float,
    font_size: float,
    spacing: float,
    tint: Sequence[int],
) -> None:
    """Draws `text` as draw_text_ex does, with its point `origin` (from its top-left corner) at `position`, turned by `rotation` degrees (clockwise) about that point."""

def measure_text_ex(font: Font, text: str, font_size: float, spacing: float) -> Vector2:
    """The size of `text` as draw_text_ex would draw it: the widest line's width and the lines' height, as a Vector2. ValueError for a font released or of a closed window."""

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
