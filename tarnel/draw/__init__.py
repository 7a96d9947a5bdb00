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
GRAY = (130, 130, 130, 255)
DARKGRAY = (80, 80, 80, 255)
YELLOW = (253, 249, 0, 255)
GOLD = (255, 203, 0, 255)
ORANGE = (255, 161, 0, 255)
PINK = (255, 109, 194, 255)
RED = (230, 41, 55, 255)
MAROON = (190, 33, 55, 255)
GREEN = (0, 228, 48, 255)
LIME = (0, 158, 47, 255)
DARKGREEN = (0, 117, 44, 255)
SKYBLUE = (102, 191, 255, 255)
BLUE = (0, 121, 241, 255)
DARKBLUE = (0, 82, 172, 255)
PURPLE = (200, 122, 255, 255)
VIOLET = (135, 60, 190, 255)
DARKPURPLE = (112, 31, 126, 255)
BEIGE = (211, 176, 131, 255)
BROWN = (127, 106, 79, 255)
DARKBROWN = (76, 63, 47, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
BLANK = (0, 0, 0, 0)
MAGENTA = (255, 0, 255, 255)
RAYWHITE = (245, 245, 245, 255)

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
