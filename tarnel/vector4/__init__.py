"""The Vector4 value type."""

from .vector4 import Vector4

__all__ = ["Vector4"]
