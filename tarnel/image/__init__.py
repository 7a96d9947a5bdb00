"""Images in memory: raylib's Image records, loaded from PNG, BMP, TGA, JPEG, GIF (first frame), QOI
and DDS files, made from pixels or one colour, saved, cut, scaled and flipped; raylib's pixel
formats by name (its PixelFormat constants, as plain ints).

An image is at most 16384 pixels wide and high and 2**26 pixels in all."""

from .image import Image

PIXELFORMAT_UNCOMPRESSED_GRAYSCALE = 1
"""8-bit grey, one byte a pixel."""
PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA = 2
"""8-bit grey and alpha, two bytes a pixel."""
PIXELFORMAT_UNCOMPRESSED_R5G6B5 = 3
"""16-bit colour: 5 bits red, 6 green, 5 blue."""
PIXELFORMAT_UNCOMPRESSED_R8G8B8 = 4
"""8-bit red, green, blue: three bytes a pixel."""
PIXELFORMAT_UNCOMPRESSED_R5G5B5A1 = 5
"""16-bit colour: 5 bits each of red, green, blue, 1 bit alpha."""
PIXELFORMAT_UNCOMPRESSED_R4G4B4A4 = 6
"""16-bit colour: 4 bits each of red, green, blue, alpha."""
PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 = 7
"""8-bit red, green, blue, alpha: four bytes a pixel (what Image.from_buffer takes)."""
PIXELFORMAT_UNCOMPRESSED_R32 = 8
"""One 32-bit float a pixel."""
PIXELFORMAT_UNCOMPRESSED_R32G32B32 = 9
"""Three 32-bit floats a pixel."""
PIXELFORMAT_UNCOMPRESSED_R32G32B32A32 = 10
"""Four 32-bit floats a pixel."""
PIXELFORMAT_UNCOMPRESSED_R16 = 11
"""One 16-bit float a pixel."""
PIXELFORMAT_UNCOMPRESSED_R16G16B16 = 12
"""Three 16-bit floats a pixel."""
PIXELFORMAT_UNCOMPRESSED_R16G16B16A16 = 13
"""Four 16-bit floats a pixel."""
PIXELFORMAT_COMPRESSED_DXT1_RGB = 14
"""DXT1 (BC1) compressed colour, 4 bits a pixel."""
PIXELFORMAT_COMPRESSED_DXT1_RGBA = 15
"""DXT1 (BC1) compressed colour with 1-bit alpha, 4 bits a pixel."""
PIXELFORMAT_COMPRESSED_DXT3_RGBA = 16
"""DXT3 (BC2) compressed colour and alpha, 8 bits a pixel."""
PIXELFORMAT_COMPRESSED_DXT5_RGBA = 17
"""DXT5 (BC3) compressed colour and alpha, 8 bits a pixel."""
PIXELFORMAT_COMPRESSED_ETC1_RGB = 18
"""ETC1 compressed colour, 4 bits a pixel."""
PIXELFORMAT_COMPRESSED_ETC2_RGB = 19
"""ETC2 compressed colour, 4 bits a pixel."""
PIXELFORMAT_COMPRESSED_ETC2_EAC_RGBA = 20
"""ETC2/EAC compressed colour and alpha, 8 bits a pixel."""
PIXELFORMAT_COMPRESSED_PVRT_RGB = 21
"""PVRTC compressed colour, 4 bits a pixel."""
PIXELFORMAT_COMPRESSED_PVRT_RGBA = 22
"""PVRTC compressed colour and alpha, 4 bits a pixel."""
PIXELFORMAT_COMPRESSED_ASTC_4x4_RGBA = 23
"""ASTC 4x4 compressed colour and alpha, 8 bits a pixel."""
PIXELFORMAT_COMPRESSED_ASTC_8x8_RGBA = 24
"""ASTC 8x8 compressed colour and alpha, 2 bits a pixel."""

__all__ = ["Image"]
__all__ += [name for name in list(globals()) if name.startswith("PIXELFORMAT_")]
