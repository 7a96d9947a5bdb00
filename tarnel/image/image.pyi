# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Images in memory: raylib's Image records, loaded from PNG, BMP, TGA, JPEG, GIF (first frame), QOI and DDS files, made from pixels or one colour, saved, cut, scaled and flipped. Pixel formats are raylib's PixelFormat constants (PIXELFORMAT_*, in tarnel.image)."""

import os
from collections.abc import Buffer, Sequence
from typing import NoReturn, final

@final
class Image:
    """An image in memory, which owns its pixels: width x height pixels filled with one colour. Image.load and Image.from_buffer make one from a file or from pixels; each operation returns a new image and leaves this one as it was. Exports its pixels through the buffer protocol (numpy.asarray(image))."""
    def __init__(self, width: int, height: int, color: Sequence[int]) -> None: ...
    def __buffer__(self, flags: int, /) -> memoryview: ...
    def __release_buffer__(self, buffer: memoryview, /) -> None: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def width(self) -> int:
        """The width in pixels (0 once unloaded)."""
    @property
    def height(self) -> int:
        """The height in pixels (0 once unloaded)."""
    @property
    def mipmaps(self) -> int:
        """How many mipmap levels the pixel data holds (1: the image alone)."""
    @property
    def format(self) -> int:
        """The pixel format, one of the PIXELFORMAT_* constants of tarnel.image."""
    @property
    def valid(self) -> bool:
        """Whether the image holds pixels (False once unloaded)."""
    @staticmethod
    def load(file_name: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> Image:
        """Loads an image file (PNG, BMP, TGA, JPEG, GIF's first frame, QOI, DDS; the extension names the format). FileNotFoundError (OSError) when it cannot be read; ValueError naming the file when it cannot be decoded, or claims more than 16384 pixels a side or 2**26 pixels in all."""
    @staticmethod
    def from_buffer(data: Buffer, width: int, height: int) -> Image:
        """A new RGBA image of width x height pixels copied from `data`, any C-contiguous buffer of exactly width x height x 4 bytes, row by row from the top (ValueError otherwise)."""
    def save(self, /, file_name: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> None:
        """Writes the image to a file in the format its extension names: .png, .bmp, .tga, .jpg or .qoi. OSError naming the file when it cannot be written."""
    def unload(self) -> None:
        """Frees the pixels; the image then holds none. BufferError while a buffer view of them is held."""
    def get_color(self, /, x: int, y: int) -> tuple[int, int, int, int]:
        """The colour of the pixel at (x, y) as (r, g, b, a); IndexError outside the image."""
    def copy(self) -> Image:
        """A new image with the same pixels."""
    def crop(self, /, rec: Sequence[float]) -> Image:
        """A new image of the pixels inside `rec` (x, y, width, height), clipped to the image; ValueError when none is."""
    def resize(self, /, width: int, height: int) -> Image:
        """A new image scaled to width x height pixels, smoothly (filtered, for photos and drawn art)."""
    def resize_nn(self, /, width: int, height: int) -> Image:
        """A new image scaled to width x height pixels by nearest neighbour, for pixel art."""
    def flip_vertical(self) -> Image:
        """A new image upside down."""
    def flip_horizontal(self) -> Image:
        """A new image mirrored left to right."""
