"""Collision checks between rectangles (x, y, width, height), circles, points, triangles and line
segments, computed by raylib in 32-bit floats; no window is needed."""

from .collision import (
    check_collision_circle_rec,
    check_collision_circles,
    check_collision_lines,
    check_collision_point_circle,
    check_collision_point_rec,
    check_collision_point_triangle,
    check_collision_recs,
    get_collision_rec,
)

__all__ = [
    "check_collision_circle_rec",
    "check_collision_circles",
    "check_collision_lines",
    "check_collision_point_circle",
    "check_collision_point_rec",
    "check_collision_point_triangle",
    "check_collision_recs",
    "get_collision_rec",
]
