"""Texture: read-only views of raylib Texture records (the least that drawtarget binds to)."""

from .texture import Texture

__all__ = ["Texture"]
