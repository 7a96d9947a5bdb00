"""GPU textures: loaded from image files or Images and owned by the window they were made in, or
views of a RenderTexture's attachments; raylib's texture filters and wraps by name (its
TextureFilter and TextureWrap constants, as plain ints)."""

from .texture import Texture

TEXTURE_FILTER_POINT = 0
"""Nearest texel, no smoothing: crisp pixel art (raylib's default)."""
TEXTURE_FILTER_BILINEAR = 1
"""Linear filtering between the four nearest texels."""
TEXTURE_FILTER_TRILINEAR = 2
"""Linear filtering between texels and between mipmap levels (needs gen_mipmaps)."""
TEXTURE_FILTER_ANISOTROPIC_4X = 3
"""Anisotropic filtering, 4 samples."""
TEXTURE_FILTER_ANISOTROPIC_8X = 4
"""Anisotropic filtering, 8 samples."""
TEXTURE_FILTER_ANISOTROPIC_16X = 5
"""Anisotropic filtering, 16 samples."""

TEXTURE_WRAP_REPEAT = 0
"""Outside its edges the texture repeats (tiles)."""
TEXTURE_WRAP_CLAMP = 1
"""Outside its edges the texture repeats its edge texels."""
TEXTURE_WRAP_MIRROR_REPEAT = 2
"""Outside its edges the texture repeats, mirrored every other time."""
TEXTURE_WRAP_MIRROR_CLAMP = 3
"""Outside its edges the texture is mirrored once, then clamped."""

__all__ = ["Texture"]
__all__ += [name for name in list(globals()) if name.startswith("TEXTURE_")]
