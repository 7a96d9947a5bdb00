"""Camera2D: raylib's 2D camera, which scrolls, zooms and turns what is drawn in its block."""

from .camera import Camera2D

__all__ = ["Camera2D"]
