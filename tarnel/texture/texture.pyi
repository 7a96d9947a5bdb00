# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""GPU textures: loaded from image files or Images and owned, or views of a RenderTexture's attachments; raylib's texture filters and wraps by name (TEXTURE_FILTER_*, TEXTURE_WRAP_*)."""

import os
from collections.abc import Buffer
from typing import NoReturn, final

from tarnel.image.image import Image

@final
class Texture:
    """A texture in the window's OpenGL context. Texture.load and Texture.from_image make one that owns its GPU texture, in the window open then; RenderTexture.texture is a view of the render texture's own, which never releases it."""
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def id(self) -> int:
        """The OpenGL name of the texture; 0 once an owned texture is released or its window closed."""
    @property
    def width(self) -> int:
        """The width in texels."""
    @property
    def height(self) -> int:
        """The height in texels."""
    @property
    def mipmaps(self) -> int:
        """How many mipmap levels it has."""
    @property
    def format(self) -> int:
        """The pixel format, one of tarnel.image's PIXELFORMAT_* constants."""
    @property
    def valid(self) -> bool:
        """Whether it holds a texture that can be drawn in the open window (False once released, or once the window it was made in closed)."""
    @staticmethod
    def load(file_name: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> Texture:
        """Loads an image file into a new texture owned by the open window (the formats of tarnel.image.Image.load). RuntimeError with no window open or off its thread; FileNotFoundError (OSError) or ValueError naming the file as Image.load raises them."""
    @staticmethod
    def from_image(image: Image) -> Texture:
        """A new texture owned by the open window, holding the image's pixels. RuntimeError with no window open or off its thread; ValueError for an image that holds no pixels."""
    def unload(self) -> None:
        """Releases an owned texture (a view releases nothing). RuntimeError on a thread other than its window's."""
    def set_filter(self, /, filter: int) -> None:
        """Sets how an owned texture is sampled when scaled: a TEXTURE_FILTER_* constant."""
    def set_wrap(self, /, wrap: int) -> None:
        """Sets how an owned texture repeats outside its edges: a TEXTURE_WRAP_* constant."""
    def update(self, /, data: Buffer) -> None:
        """Replaces an owned texture's pixels from `data`, a C-contiguous buffer of exactly its size in its format (width x height x 4 bytes for RGBA); ValueError otherwise."""
    def gen_mipmaps(self) -> None:
        """Makes the mipmap levels of an owned texture from its pixels."""
