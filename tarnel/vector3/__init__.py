"""The Vector3 value type."""

from .vector3 import Vector3

__all__ = ["Vector3"]
