# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Font: typefaces loaded from TTF, OTF, BMFont and image files, and raylib's built-in font."""

import os
from typing import NoReturn, final

from tarnel.texture.texture import Texture

@final
class Font:
    """A typeface: its glyphs rasterised into an atlas texture of the window it was loaded in.

    Made by Font.load (TTF, OTF, BMFont .fnt, or an image font) or Font.default() (raylib's
    built-in font, never released); Font() is an empty font, never valid. Drawn by
    tarnel.draw.draw_text_ex and draw_text_pro. Once its window is closed it reads `valid`
    False and cannot be drawn; released by `unload()` or when the object goes.
    """
    def __init__(self) -> None: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def valid(self) -> bool:
        """Whether the font can be drawn: loaded, not released, and its window still open."""
    @property
    def base_size(self) -> int:
        """The pixel size its glyphs were made at (0 once released)."""
    @property
    def glyph_count(self) -> int:
        """How many glyphs it holds (0 once released)."""
    @property
    def glyph_padding(self) -> int:
        """The pixels left around each glyph in the atlas (0 once released)."""
    @property
    def texture(self) -> Texture | None:
        """The glyph atlas, as a Texture view that never releases it."""
    @property
    def is_default(self) -> bool:
        """Whether this is raylib's built-in font (Font.default())."""
    def unload(self) -> None:
        """Releases the font (once; later calls do nothing; the built-in font is only let go of). RuntimeError on a thread other than its window's."""
    @staticmethod
    def load(
        file_name: str | bytes | os.PathLike[str] | os.PathLike[bytes],
        size: int = ...,
        codepoints: str | None = ...,
    ) -> Font:
        """The font in the file file_name (str, bytes or os.PathLike), loaded into the open window.

        TTF and OTF fonts are rasterised at `size` pixels for the characters of `codepoints` (a str; None:
        raylib's default set, ' ' to '~'); a BMFont (.fnt, text form, its page images beside it) and an
        image font (glyphs on a magenta grid, from ' ' on) keep their own size and characters.
        FileNotFoundError (an OSError) when the file cannot be read; ValueError naming the file when it is
        not a font raylib can load, for a size below 1 or so large that the atlas would exceed the
        largest texture, and for codepoints that are empty or hold a lone surrogate; RuntimeError
        with no window open.
        """
    @staticmethod
    def default() -> Font:
        """raylib's built-in font of the open window (never released). RuntimeError with no window open."""
