"""Font: typefaces loaded from TTF, OTF, BMFont and image files, and raylib's built-in font."""

from .font import Font

__all__ = ["Font"]
