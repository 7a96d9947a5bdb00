"""Image: read-only views of raylib Image records (the least that drawtarget binds to)."""

from .image import Image

__all__ = ["Image"]
