"""RenderTexture: off-screen raylib render targets, usable as context managers."""

from .drawtarget import RenderTexture

__all__ = ["RenderTexture"]
