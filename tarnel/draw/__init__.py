"""Drawing: shapes, text and textures, into the screen or the render texture being drawn into, and
raylib's named colours as (r, g, b, a) tuples."""

from .draw import (
    clear_background,
    draw_circle_lines_v,
    draw_circle_sector,
    draw_circle_v,
    draw_circles,
    draw_ellipse,
    draw_fps,
    draw_line_ex,
    draw_line_strip,
    draw_line_v,
    draw_lines,
    draw_pixel_v,
    draw_pixels,
    draw_poly,
    draw_rectangle_gradient_v,
    draw_rectangle_lines,
    draw_rectangle_lines_ex,
    draw_rectangle_pro,
    draw_rectangle_rec,
    draw_rectangle_rounded,
    draw_rectangle_v,
    draw_rectangles,
    draw_render_texture,
    draw_sprites,
    draw_text,
    draw_text_ex,
    draw_text_pro,
    draw_texture_ex,
    draw_texture_pro,
    draw_texture_rec,
    draw_texture_v,
    draw_triangle,
    draw_triangle_lines,
    draw_triangles,
    measure_text,
    measure_text_ex,
)

LIGHTGRAY = (200, 200, 200, 255)
"""raylib's light gray (200, 200, 200), opaque."""
GRAY = (130, 130, 130, 255)
"""raylib's gray (130, 130, 130), opaque."""
DARKGRAY = (80, 80, 80, 255)
"""raylib's dark gray (80, 80, 80), opaque."""
YELLOW = (253, 249, 0, 255)
"""raylib's yellow (253, 249, 0), opaque."""
GOLD = (255, 203, 0, 255)
"""raylib's gold (255, 203, 0), opaque."""
ORANGE = (255, 161, 0, 255)
"""raylib's orange (255, 161, 0), opaque."""
PINK = (255, 109, 194, 255)
"""raylib's pink (255, 109, 194), opaque."""
RED = (230, 41, 55, 255)
"""raylib's red (230, 41, 55), opaque."""
MAROON = (190, 33, 55, 255)
"""raylib's maroon (190, 33, 55), opaque."""
GREEN = (0, 228, 48, 255)
"""raylib's green (0, 228, 48), opaque."""
LIME = (0, 158, 47, 255)
"""raylib's lime (0, 158, 47), opaque."""
DARKGREEN = (0, 117, 44, 255)
"""raylib's darkgreen (0, 117, 44), opaque."""
SKYBLUE = (102, 191, 255, 255)
"""raylib's skyblue (102, 191, 255), opaque."""
BLUE = (0, 121, 241, 255)
"""raylib's blue (0, 121, 241), opaque."""
DARKBLUE = (0, 82, 172, 255)
"""raylib's darkblue (0, 82, 172), opaque."""
PURPLE = (200, 122, 255, 255)
"""raylib's purple (200, 122, 255), opaque."""
VIOLET = (135, 60, 190, 255)
"""raylib's violet (135, 60, 190), opaque."""
DARKPURPLE = (112, 31, 126, 255)
"""raylib's darkpurple (112, 31, 126), opaque."""
BEIGE = (211, 176, 131, 255)
"""raylib's beige (211, 176, 131), opaque."""
BROWN = (127, 106, 79, 255)
"""raylib's brown (127, 106, 79), opaque."""
DARKBROWN = (76, 63, 47, 255)
"""raylib's darkbrown (76, 63, 47), opaque."""
WHITE = (255, 255, 255, 255)
"""raylib's white (255, 255, 255), opaque."""
BLACK = (0, 0, 0, 255)
"""raylib's black (0, 0, 0), opaque."""
BLANK = (0, 0, 0, 0)
"""Fully transparent: draws nothing."""
MAGENTA = (255, 0, 255, 255)
"""raylib's magenta (255, 0, 255), opaque."""
RAYWHITE = (245, 245, 245, 255)
"""raylib's raywhite (245, 245, 245), opaque."""

__all__ = [
    "clear_background",
    "draw_circle_lines_v",
    "draw_circle_sector",
    "draw_circle_v",
    "draw_circles",
    "draw_ellipse",
    "draw_fps",
    "draw_line_ex",
    "draw_line_strip",
    "draw_line_v",
    "draw_lines",
    "draw_pixel_v",
    "draw_pixels",
    "draw_poly",
    "draw_rectangle_gradient_v",
    "draw_rectangle_lines",
    "draw_rectangle_lines_ex",
    "draw_rectangle_pro",
    "draw_rectangle_rec",
    "draw_rectangle_rounded",
    "draw_rectangle_v",
    "draw_rectangles",
    "draw_render_texture",
    "draw_sprites",
    "draw_text",
    "draw_texture_ex",
    "draw_texture_pro",
    "draw_texture_rec",
    "draw_texture_v",
    "draw_triangle",
    "draw_triangle_lines",
    "draw_triangles",
    "measure_text",
]
__all__ += ["draw_text_ex", "draw_text_pro", "measure_text_ex"]
__all__ += [name for name, value in list(globals().items()) if name.isupper() and isinstance(value, tuple)]
