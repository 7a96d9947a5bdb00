# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Collision checks between rectangles (x, y, width, height), circles, points, triangles and line segments, computed by raylib in 32-bit floats; no window is needed."""

from collections.abc import Sequence

from tarnel.vector2.vector2 import Vector2

def check_collision_recs(a: Sequence[float], b: Sequence[float]) -> bool:
    """Whether two rectangles (x, y, width, height) overlap; edges that only touch do not."""

def check_collision_circles(
    center1: Vector2 | Sequence[float], radius1: float, center2: Vector2 | Sequence[float], radius2: float
) -> bool:
    """Whether two circles overlap or touch."""

def check_collision_circle_rec(
    center: Vector2 | Sequence[float], radius: float, rec: Sequence[float]
) -> bool:
    """Whether a circle and a rectangle overlap or touch."""

def check_collision_point_rec(point: Vector2 | Sequence[float], rec: Sequence[float]) -> bool:
    """Whether a point lies in a rectangle: its left and top edges count, its right and bottom ones do not."""

def check_collision_point_circle(
    point: Vector2 | Sequence[float], center: Vector2 | Sequence[float], radius: float
) -> bool:
    """Whether a point lies in a circle or on its edge."""

def check_collision_point_triangle(
    point: Vector2 | Sequence[float],
    p1: Vector2 | Sequence[float],
    p2: Vector2 | Sequence[float],
    p3: Vector2 | Sequence[float],
) -> bool:
    """Whether a point lies strictly inside a triangle (not on its edges), in either winding."""

def check_collision_lines(
    start1: Vector2 | Sequence[float],
    end1: Vector2 | Sequence[float],
    start2: Vector2 | Sequence[float],
    end2: Vector2 | Sequence[float],
) -> Vector2 | None:
    """Where two line segments cross (their ends included), as a Vector2, or None: also for parallel segments, and for any whose directions' cross product is below 2^-23 in size."""

def get_collision_rec(a: Sequence[float], b: Sequence[float]) -> tuple[float, float, float, float]:
    """The overlap of two rectangles as (x, y, width, height), or (0.0, 0.0, 0.0, 0.0) when they do not overlap."""
