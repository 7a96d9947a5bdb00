"""The Vector2 value type."""

from .vector2 import Vector2

__all__ = ["Vector2"]
