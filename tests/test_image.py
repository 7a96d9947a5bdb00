"""tarnel.image.Image: images loaded from files the tests write (with known pixels), made from
buffers and from one colour, saved and loaded back in every format raylib writes, lent out through
the buffer protocol, cut, scaled and flipped; and every refusal: missing, damaged and oversized
files, wrong buffers, pixels outside the image, unload while a view is held."""

import array
import copy
import os
import pathlib
import pickle
import struct

import numpy as np
import pytest

from helpers import REFUSED, dds_bytes, gif_bytes, run_python, write_png
from tarnel import image as image_module
from tarnel.image import Image


def colour_at(x, y):
    return (x * 40 % 256, y * 50 % 256, (x + y) * 20 % 256, 255 - x * 10)


W, H = 6, 5
PIXELS = bytes(c for y in range(H) for x in range(W) for c in colour_at(x, y))


@pytest.fixture
def png(tmp_path):
    path = tmp_path / "known.png"
    write_png(path, W, H, colour_at)
    return path


def every_pixel(img):
    return [img.get_color(x, y) for y in range(img.height) for x in range(img.width)]


# ---------------------------------------------------------------------------------------------
# Loading
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize("as_name", [str, os.fsencode, pathlib.Path], ids=["str", "bytes", "PathLike"])
def test_png_loads_with_its_pixels(png, as_name):
    img = Image.load(as_name(png))
    assert (img.width, img.height, img.format, img.mipmaps, img.valid) == (W, H, 7, 1, True)
    assert every_pixel(img) == [colour_at(x, y) for y in range(H) for x in range(W)]
    assert bytes(memoryview(img)) == PIXELS


@pytest.mark.parametrize(
    "channels, fmt",
    [
        (1, image_module.PIXELFORMAT_UNCOMPRESSED_GRAYSCALE),
        (2, 2),
        (3, image_module.PIXELFORMAT_UNCOMPRESSED_R8G8B8),
    ],
)
def test_png_channels_give_the_format_and_buffer_shape(tmp_path, channels, fmt):
    path = tmp_path / "c.png"
    write_png(path, 3, 2, lambda x, y: tuple(10 * x + y + i for i in range(channels)), channels)
    img = Image.load(path)
    a = np.asarray(img)
    assert img.format == fmt and a.shape == (2, 3, channels)
    assert a[1, 2].tolist() == [21 + i for i in range(channels)]


def test_other_decoders_give_the_pixels(tmp_path):
    """GIF (palette) and DDS (32-bit, stored as B, G, R, A) files written here decode to their pixels."""
    palette = [(i, 255 - i, i // 2) for i in range(256)]
    (tmp_path / "a.gif").write_bytes(
        gif_bytes(20, 15, [(x * 7 + y) % 256 for y in range(15) for x in range(20)], palette)
    )
    gif = Image.load(tmp_path / "a.gif")
    assert (gif.width, gif.height) == (20, 15)
    assert gif.get_color(3, 2)[:3] == palette[23]
    (tmp_path / "a.dds").write_bytes(dds_bytes(W, H, PIXELS))
    assert every_pixel(Image.load(tmp_path / "a.dds")) == every_pixel(Image.from_buffer(PIXELS, W, H))


WRITABLE = ["png", "bmp", "tga", "qoi", "PNG"]


@pytest.mark.parametrize("ext", WRITABLE)
def test_save_and_load_round_trip_bit_for_bit(tmp_path, ext):
    img = Image.from_buffer(PIXELS, W, H)
    path = tmp_path / f"out.{ext}"
    img.save(path)
    back = Image.load(path)
    assert (back.width, back.height) == (W, H)
    assert every_pixel(back) == every_pixel(img)


@pytest.mark.parametrize("ext", ["jpg", "jpeg"])
def test_jpeg_round_trip_is_close(tmp_path, ext):
    """JPEG is lossy: a flat colour comes back within a few steps, without alpha."""
    path = tmp_path / f"out.{ext}"
    Image(16, 16, (200, 100, 50, 255)).save(path)
    back = Image.load(path)
    assert back.format == image_module.PIXELFORMAT_UNCOMPRESSED_R8G8B8
    assert all(abs(a - b) <= 3 for a, b in zip(back.get_color(8, 8), (200, 100, 50, 255), strict=True))


def test_grey_image_saves_as_qoi_through_rgba(tmp_path):
    path = tmp_path / "g.png"
    write_png(path, 2, 2, lambda x, y: (x * 100 + y,), 1)
    Image.load(path).save(tmp_path / "g.qoi")
    assert Image.load(tmp_path / "g.qoi").get_color(1, 1) == (101, 101, 101, 255)


# ---------------------------------------------------------------------------------------------
# What bad files get
# ---------------------------------------------------------------------------------------------


def test_missing_file_is_file_not_found_naming_it(tmp_path):
    missing = tmp_path / "nope.png"
    with pytest.raises(FileNotFoundError) as info:
        Image.load(missing)
    assert info.value.filename is missing  # the object passed, as open() gives it


@pytest.mark.parametrize(
    "name, content",
    [
        ("damaged.png", b"\x89PNG\r\n\x1a\n" + b"\0" * 40),
        ("text.jpg", b"not a jpeg at all"),
        ("empty.bmp", b""),
        ("short.qoi", b"qoif\0"),  # raylib reads byte 12 of QOI data before looking at its size
        ("image.xyz", b"whatever"),
        ("noextension", b"\x89PNG"),
        ("flac.flac", b"fLaC"),
    ],
)
def test_undecodable_file_is_value_error_naming_it(tmp_path, name, content):
    path = tmp_path / name
    path.write_bytes(content)
    with pytest.raises(ValueError, match=name):
        Image.load(str(path))


def test_directory_is_value_error_naming_it(tmp_path):
    with pytest.raises(ValueError, match="directory"):
        Image.load(tmp_path)


def huge_headers():
    """Valid-looking headers of each format claiming sizes beyond the limit (the data is absent)."""
    png = (
        b"\x89PNG\r\n\x1a\n"
        + struct.pack(">I4sII", 13, b"IHDR", 20000, 20000)
        + b"\x08\x06\0\0\0"
        + bytes(64)
    )
    bmp = b"BM" + bytes(12) + struct.pack("<IiiHH", 40, 9000, -9000, 1, 32) + bytes(64)
    return {
        "png": png,
        "bmp": bmp,
        "qoi": b"qoif" + struct.pack(">II", 16385, 1) + b"\x04\x00" + bytes(64),
        "gif": b"GIF89a" + struct.pack("<HH", 65535, 65535) + bytes(64),
        "tga": bytes(12) + struct.pack("<HH", 65535, 2000) + b"\x20\x00" + bytes(64),
        "dds": b"DDS " + struct.pack("<5I", 124, 0x1007, 100000, 100000, 0) + bytes(120),
        "jpg": b"\xff\xd8\xff\xe0\x00\x04ab\xff\xc0\x00\x11\x08"
        + struct.pack(">HH", 60000, 60000)
        + bytes(64),
    }


@pytest.mark.parametrize("ext", sorted(huge_headers()))
def test_claimed_size_beyond_the_limit_is_refused_before_decoding(tmp_path, ext):
    path = tmp_path / f"huge.{ext}"
    path.write_bytes(huge_headers()[ext])
    with pytest.raises(ValueError, match="claims") as info:
        Image.load(path)
    assert "huge" in str(info.value)


# ---------------------------------------------------------------------------------------------
# Making images
# ---------------------------------------------------------------------------------------------


def test_filled_image():
    img = Image(3, 2, (1, 2, 3))
    assert (img.width, img.height, img.format) == (3, 2, image_module.PIXELFORMAT_UNCOMPRESSED_R8G8B8A8)
    assert set(every_pixel(img)) == {(1, 2, 3, 255)}


@pytest.mark.parametrize(
    "width, height",
    [(0, 5), (5, 0), (-1, 5), (16385, 1), (1, 16385), (16384, 16384), (2**31 - 1, 2**31 - 1)],
)
def test_sizes_beyond_the_limit_are_refused(width, height):
    with pytest.raises(ValueError, match="16384"):
        Image(width, height, (0, 0, 0))
    with pytest.raises(ValueError, match="16384"):
        Image.from_buffer(b"", width, height)
    with pytest.raises(ValueError, match="16384"):
        Image(2, 2, (0, 0, 0)).resize_nn(width, height)


def test_largest_allowed_image():
    img = Image(16384, 4096, (9, 8, 7, 6))
    assert img.get_color(16383, 4095) == (9, 8, 7, 6)


@pytest.mark.parametrize(
    "data",
    [
        PIXELS,
        bytearray(PIXELS),
        array.array("B", PIXELS),
        array.array("I", PIXELS),
        memoryview(PIXELS),
        np.frombuffer(PIXELS, np.uint8).reshape(H, W, 4),
    ],
    ids=["bytes", "bytearray", "array-B", "array-I", "memoryview", "numpy"],
)
def test_from_buffer_copies_rgba_pixels(data):
    img = Image.from_buffer(data, W, H)
    assert every_pixel(img) == [colour_at(x, y) for y in range(H) for x in range(W)]
    if isinstance(data, bytearray):
        changed = bytearray(data)
        img = Image.from_buffer(changed, W, H)
        changed[0] ^= 0xFF
        assert img.get_color(0, 0) == colour_at(0, 0)  # a copy


@pytest.mark.parametrize("size", [0, 1, len(PIXELS) - 1, len(PIXELS) + 1, 3 * len(PIXELS)])
def test_from_buffer_of_the_wrong_size_says_the_size_it_needs(size):
    with pytest.raises(ValueError, match=f"{W * H * 4} bytes"):
        Image.from_buffer(bytes(size), W, H)


def test_from_buffer_refuses_non_contiguous_and_non_buffers():
    strided = np.zeros((H, 2 * W, 4), np.uint8)[:, ::2]
    with pytest.raises((BufferError, ValueError), match="contiguous"):
        Image.from_buffer(strided, W, H)
    with pytest.raises((BufferError, ValueError), match="contiguous"):
        Image.from_buffer(memoryview(bytes(2 * W * H * 4))[::2], W, H)
    with pytest.raises(TypeError):
        Image.from_buffer([0] * (W * H * 4), W, H)


# ---------------------------------------------------------------------------------------------
# The buffer protocol
# ---------------------------------------------------------------------------------------------


def test_buffer_is_a_writable_zero_copy_view():
    img = Image.from_buffer(PIXELS, W, H)
    view = memoryview(img)
    assert (view.format, view.shape, view.strides, view.readonly) == ("B", (H, W, 4), (W * 4, 4, 1), False)
    a = np.asarray(img)
    a[2, 3] = (1, 2, 3, 4)
    assert img.get_color(3, 2) == (1, 2, 3, 4)
    assert view[2, 3, 0] == 1
    view.release()


def test_unload_is_refused_while_a_view_is_held():
    img = Image(4, 4, (5, 5, 5))
    a = np.asarray(img)
    with pytest.raises(BufferError):
        img.unload()
    with pytest.raises(BufferError):
        img.__init__(2, 2, (0, 0, 0))
    assert img.valid and a[3, 3].tolist() == [5, 5, 5, 255]
    del a
    img.unload()
    assert not img.valid and (img.width, img.height) == (0, 0)
    img.unload()


def test_view_keeps_the_image_alive():
    a = np.asarray(Image(2, 2, (7, 8, 9)))
    assert a[1, 1].tolist() == [7, 8, 9, 255]


def test_compressed_image_has_no_buffer_and_no_pixel_operations(tmp_path):
    path = tmp_path / "c.dds"
    path.write_bytes(dds_bytes(4, 4, bytes(8), fourcc=b"DXT1"))
    img = Image.load(path)
    assert img.format == image_module.PIXELFORMAT_COMPRESSED_DXT1_RGB
    with pytest.raises(BufferError, match="PIXELFORMAT_COMPRESSED_DXT1_RGB"):
        memoryview(img)
    for op in [
        lambda: img.get_color(0, 0),
        img.flip_vertical,
        lambda: img.resize(2, 2),
        lambda: img.save(tmp_path / "c.png"),
    ]:
        with pytest.raises(ValueError, match="compressed"):
            op()
    assert img.copy().format == img.format


def test_unloaded_image_has_no_buffer_and_refuses_operations(tmp_path):
    img = Image(2, 2, (0, 0, 0))
    img.unload()
    with pytest.raises(BufferError):
        memoryview(img)
    for op in [
        img.copy,
        img.flip_horizontal,
        lambda: img.crop((0, 0, 1, 1)),
        lambda: img.save(tmp_path / "u.png"),
    ]:
        with pytest.raises(ValueError, match="no pixels"):
            op()


# ---------------------------------------------------------------------------------------------
# New images from an image
# ---------------------------------------------------------------------------------------------


@pytest.fixture
def known():
    return Image.from_buffer(PIXELS, W, H)


def test_operations_make_new_images_and_leave_this_one(known):
    before = every_pixel(known)
    flipped_v, flipped_h, copied = known.flip_vertical(), known.flip_horizontal(), known.copy()
    assert every_pixel(known) == before and every_pixel(copied) == before
    assert flipped_v.get_color(1, 0) == colour_at(1, H - 1)
    assert flipped_h.get_color(0, 1) == colour_at(W - 1, 1)
    np.asarray(copied)[0, 0] = 0
    assert known.get_color(0, 0) == colour_at(0, 0)


def test_resize_nn_repeats_pixels(known):
    big = known.resize_nn(2 * W, 3 * H)
    assert (big.width, big.height) == (2 * W, 3 * H)
    assert big.get_color(2 * 4 + 1, 3 * 2 + 2) == colour_at(4, 2)


def test_resize_of_a_flat_image_keeps_its_colour():
    img = Image(8, 8, (10, 200, 30, 255)).resize(3, 13)
    assert (img.width, img.height) == (3, 13) and set(every_pixel(img)) == {(10, 200, 30, 255)}


@pytest.mark.parametrize(
    "rec, box",
    [
        ((1, 2, 3, 2), (1, 2, 3, 2)),
        ((-2, -1, 4, 3), (0, 0, 2, 2)),  # clipped at the top left
        ((4, 3, 100, 100), (4, 3, 2, 2)),  # and at the bottom right
        ((0.5, 1.9, 2.2, 1.2), (0, 1, 2, 2)),  # whole pixels the rectangle touches from its corner
        ([0, 0, W, H], (0, 0, W, H)),
    ],
)
def test_crop(known, rec, box):
    x, y, w, h = box
    part = known.crop(rec)
    assert (part.width, part.height) == (w, h)
    assert every_pixel(part) == [colour_at(x + i, y + j) for j in range(h) for i in range(w)]


@pytest.mark.parametrize(
    "rec, error",
    [
        ((W, 0, 2, 2), ValueError),
        ((0, 0, 0, 3), ValueError),
        ((2, 2, -1, -1), ValueError),
        ((-5, -5, 3, 3), ValueError),
        ((float("nan"), 0, 2, 2), ValueError),
        ((0, 0, float("inf"), 2), ValueError),
        ((0, 0, 2), TypeError),
        ("abcd", TypeError),
    ],
)
def test_crop_refusals(known, rec, error):
    with pytest.raises(error):
        known.crop(rec)


@pytest.mark.parametrize("x, y", [(-1, 0), (0, -1), (W, 0), (0, H), (2**31 - 1, 0)])
def test_get_color_outside_is_index_error(known, x, y):
    with pytest.raises(IndexError):
        known.get_color(x, y)


# ---------------------------------------------------------------------------------------------
# Saving refusals, pickling
# ---------------------------------------------------------------------------------------------


def test_save_refusals(tmp_path, known):
    with pytest.raises(ValueError, match="out.gif"):
        known.save(tmp_path / "out.gif")
    missing = tmp_path / "no" / "such" / "dir.png"
    with pytest.raises(FileNotFoundError) as info:
        known.save(missing)
    assert str(missing) in str(info.value)
    (tmp_path / "d.png").mkdir()
    with pytest.raises(IsADirectoryError):
        known.save(tmp_path / "d.png")
    with pytest.raises(FileNotFoundError):
        known.save(tmp_path / "no" / "dir.bmp")
    with pytest.raises(ValueError, match="NUL"):
        known.save("a\0b.png")


@pytest.mark.parametrize("attempt", [pickle.dumps, copy.copy, copy.deepcopy])
def test_pickling_refused(known, attempt):
    with pytest.raises(TypeError):
        attempt(known)


def test_closed_class():
    with pytest.raises(TypeError):
        type("Sub", (Image,), {})


# ---------------------------------------------------------------------------------------------
# DDS headers raylib's loader trusted (mended by scripts/patches/raylib-6.0-dds-bounds.patch)
# ---------------------------------------------------------------------------------------------


def test_dds_claiming_more_data_than_it_holds_is_refused(tmp_path):
    """Each copied far past the file (or wrapped its size negative), and crashed the process."""
    cases = {
        "short.dds": dds_bytes(4, 4, bytes(64))[:100],  # the header cut short
        "rgba.dds": dds_bytes(64, 64, bytes(64)),  # 16 KiB of pixels claimed, 64 bytes there
        "dxt.dds": dds_bytes(8, 8, bytes(16), fourcc=b"DXT5", mipmaps=4, linear=0x7FFFFFFF),
    }
    for name, data in cases.items():
        (tmp_path / name).write_bytes(data)
    proc = run_python(
        REFUSED
        + f"""
from tarnel.image import Image
for name in {sorted(cases)!r}:
    refused(lambda: Image.load({str(tmp_path)!r} + "/" + name), ValueError, name)
print("ok")
"""
    )
    assert proc.stdout.split()[-1] == "ok"


def test_dds_mipmaps_are_cut_to_the_levels_its_data_holds(tmp_path):
    """Levels 8x8, 4x4, 2x2, 1x1 of DXT5 take 64, 16, 16, 16 bytes; raylib keeps 64 + 64/3 of them."""
    path = tmp_path / "mips.dds"
    path.write_bytes(dds_bytes(8, 8, bytes(112), fourcc=b"DXT5", mipmaps=4, linear=64))
    img = Image.load(path)
    assert (img.format, img.mipmaps) == (image_module.PIXELFORMAT_COMPRESSED_DXT5_RGBA, 2)
    assert img.copy().mipmaps == 2


def test_compressed_levels_not_in_whole_blocks_are_refused(tmp_path):
    """raylib sizes a 3x8 DXT1 image as 12 bytes, OpenGL reads two 8-byte blocks: the upload read
    past a copy of it. Such an image is refused, and mipmap levels of such sizes are not counted."""
    (tmp_path / "odd.dds").write_bytes(dds_bytes(3, 8, bytes(32), fourcc=b"DXT1"))
    with pytest.raises(ValueError, match="multiples of 4"):
        Image.load(tmp_path / "odd.dds")
    # 16x4, then 8x2 (half a block high): one level kept
    (tmp_path / "mips.dds").write_bytes(dds_bytes(16, 4, bytes(64), fourcc=b"DXT1", mipmaps=3, linear=32))
    assert Image.load(tmp_path / "mips.dds").mipmaps == 1


@pytest.mark.parametrize("suffix", [".png", ".bmp"])
def test_save_into_a_fifo_read_by_another_thread(tmp_path, suffix):
    """The file is written with the interpreter lock released: the thread reading the FIFO needs
    the lock to open it and to drain it, while save waits in the open and then in writes that fill
    the pipe (held, both hung for ever). raylib's BMP writer opens the file itself, after tarnel has
    made it: the reader keeps the FIFO open across both, so nothing written is lost between them."""
    proc = run_python(
        """
import faulthandler, os, sys, threading, time
faulthandler.dump_traceback_later(60, exit=True)  # a hang ends the child, with its stacks
from tarnel.image import Image
fifo = sys.argv[1]
os.mkfifo(fifo)
side = 256  # noise of 256 KB, in PNG too: several times what a pipe holds
image = Image.from_buffer(os.urandom(side * side * 4), side, side)
chunks = []
def drain():
    time.sleep(0.2)  # save is waiting by now, and this thread needs the lock to go on
    fd = os.open(fifo, os.O_RDONLY)
    while True:
        chunk = os.read(fd, 1 << 16)
        if chunk:
            chunks.append(chunk)
        elif chunks:
            break  # the writer that wrote the image has closed it
        else:
            time.sleep(0.01)  # between tarnel making the file and raylib's writer opening it
    os.close(fd)
reader = threading.Thread(target=drain)
reader.start()
image.save(fifo)
reader.join()
data = b"".join(chunks)
print(data[:2] in (b"BM", b"\\x89P"), len(data) > side * side * 3)
""",
        argv=[str(tmp_path / f"fifo{suffix}")],
    )
    assert proc.stdout.split()[-2:] == ["True", "True"], proc.stdout
