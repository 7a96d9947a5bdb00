"""Music streamed from files while it plays."""

from .music import Music

__all__ = ["Music"]
