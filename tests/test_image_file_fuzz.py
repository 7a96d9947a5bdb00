"""Image.load on damaged files: valid PNG, BMP, GIF, QOI, DDS, JPEG and TGA files made here, then
mutated (header fields set to boundary values, bytes flipped, spans duplicated or removed, files
cut short), a few thousand in all, each loaded in a child interpreter with a window open. An image
that loads is then used (copied, flipped, scaled, read, exported, saved, made into a texture); a
file raylib cannot take raises ValueError naming it; none may crash the interpreter.

The mutations are made from fixed seeds, so a run repeats the last; TARNEL_FUZZ_SEED changes them."""

import pytest
from test_sound_file_fuzz import BOUNDARY_16, BOUNDARY_32, assert_batches_survive, mutated_files

from helpers import dds_bytes, gif_bytes, write_png
from tarnel.image import Image

MUTATIONS_PER_FORMAT = 500
BATCH = 250


def colour(x, y):
    return (x * 13 % 256, y * 29 % 256, (x * y) % 256, 255 - x)


@pytest.fixture(scope="module")
def seeds(tmp_path_factory):
    """Valid files of each format, with the header fields worth aiming at (offset, width, values;
    the mutation writes them little-endian, so big-endian fields get byte-swapped boundaries too)."""
    tmp = tmp_path_factory.mktemp("seeds")
    write_png(tmp / "rgba.png", 17, 9, colour)
    write_png(tmp / "grey.png", 8, 8, lambda x, y: (x * 30,), 1)
    image = Image.load(tmp / "rgba.png")
    for ext in ["bmp", "tga", "qoi", "jpg"]:
        image.save(tmp / f"rgba.{ext}")
    Image.load(tmp / "grey.png").save(tmp / "grey.tga")
    data = {p.name: p.read_bytes() for p in tmp.iterdir()}
    pixels = bytes(memoryview(image))
    swapped = BOUNDARY_32 + [int.from_bytes(v.to_bytes(4, "little"), "big") for v in BOUNDARY_32]
    png_fields = [
        (16, 4, swapped),
        (20, 4, swapped),
        (24, 1, [1, 2, 4, 8, 16, 0]),
        (25, 1, [0, 2, 3, 4, 6, 7]),
    ]
    bmp_fields = [
        (2, 4, BOUNDARY_32),
        (10, 4, BOUNDARY_32),
        (14, 4, [12, 40, 56, 108, 124, 0]),
        (18, 4, BOUNDARY_32),
        (22, 4, BOUNDARY_32),
        (28, 2, [0, 1, 4, 8, 16, 24, 32, 64]),
        (30, 4, [0, 1, 2, 3, 4, 5, 6]),
    ]
    tga_fields = [
        (0, 1, [0, 255]),
        (1, 1, [0, 1, 2]),
        (2, 1, [0, 1, 2, 3, 9, 10, 11]),
        (5, 2, BOUNDARY_16),
        (7, 1, [0, 8, 15, 16, 24, 32]),
        (12, 2, BOUNDARY_16),
        (14, 2, BOUNDARY_16),
        (16, 1, [0, 8, 15, 16, 24, 32]),
    ]
    qoi_fields = [(4, 4, swapped), (8, 4, swapped), (12, 1, [0, 1, 2, 3, 4, 5, 255])]
    gif_fields = [
        (6, 2, BOUNDARY_16),
        (8, 2, BOUNDARY_16),
        (10, 1, [0, 0x80, 0xF7, 0xFF]),
        (0x30D, 2, BOUNDARY_16),
        (0x30F, 2, BOUNDARY_16),
        (0x311, 1, [0, 0x40, 0x80, 0x87]),
        (0x312, 1, [0, 1, 2, 8, 11, 12, 255]),
    ]
    dds_fields = [
        (12, 4, BOUNDARY_32),
        (16, 4, BOUNDARY_32),
        (20, 4, BOUNDARY_32),
        (28, 4, [0, 1, 2, 3, 8, 32, 0xFFFFFFFF]),
        (80, 4, [0, 0x04, 0x05, 0x40, 0x41]),
        (84, 4, [0x31545844, 0x33545844, 0x35545844, 0]),
        (88, 4, [0, 16, 24, 32, 0xFFFFFFFF]),
        (104, 4, [0, 0x8000, 0xF000]),
    ]
    jpg = data["rgba.jpg"]
    sof = jpg.find(b"\xff\xc0")
    jpg_fields = (
        [(sof + 5, 2, BOUNDARY_16), (sof + 7, 2, BOUNDARY_16), (sof + 9, 1, [0, 1, 3, 4, 255])]
        if sof > 0
        else []
    )
    palette = [(i, 255 - i, i * 7 % 256) for i in range(256)]
    return {
        "png": [(data["rgba.png"], png_fields), (data["grey.png"], png_fields)],
        "bmp": [(data["rgba.bmp"], bmp_fields)],
        "tga": [(data["rgba.tga"], tga_fields), (data["grey.tga"], tga_fields)],
        "qoi": [(data["rgba.qoi"], qoi_fields)],
        "jpg": [(jpg, jpg_fields)],
        "gif": [
            (
                gif_bytes(20, 12, [(x + 3 * y) % 256 for y in range(12) for x in range(20)], palette),
                gif_fields,
            )
        ],
        "dds": [
            (dds_bytes(17, 9, pixels), dds_fields),
            (dds_bytes(8, 8, bytes(range(32)), fourcc=b"DXT1"), dds_fields),
            (dds_bytes(8, 8, bytes(range(112)), fourcc=b"DXT5", mipmaps=4, linear=64), dds_fields),
        ],
    }


LOADER = """
import sys
from tarnel import window
from tarnel.image import Image
from tarnel.texture import Texture
window.set_trace_log_level(window.LOG_NONE)
window.init_window(32, 32, "fuzz")
for path in paths:
    print(path, flush=True)
    try:
        image = Image.load(path)
    except ValueError as e:
        assert path in str(e), e
        continue
    assert image.valid and 1 <= image.width <= 16384 and 1 <= image.height <= 16384
    copy = image.copy()
    texture = Texture.from_image(copy) if copy.valid else None
    try:
        flipped = image.flip_vertical().resize_nn(3, 5).resize(4, 2)
        flipped.crop((1, 0, 2, 2)).get_color(0, 0)
        image.get_color(image.width - 1, image.height - 1)
        bytes(memoryview(image))
        flipped.save(out)
    except (ValueError, BufferError):
        pass
    if texture is not None:
        texture.unload()
    Texture.from_image(image).unload()
print("done", flush=True)
"""


@pytest.mark.parametrize("ext", ["png", "bmp", "gif", "qoi", "dds", "jpg", "tga"])
def test_damaged_images_never_crash_the_loader(ext, seeds, tmp_path):
    files = mutated_files(seeds[ext], ext, tmp_path, MUTATIONS_PER_FORMAT)
    for i, (data, _) in enumerate(seeds[ext]):
        (tmp_path / f"seed{i}.{ext}").write_bytes(data)
        assert Image.load(tmp_path / f"seed{i}.{ext}").valid
    out = str(tmp_path / "out.png")
    assert_batches_survive(files, BATCH, lambda batch: f"paths = {batch!r}\nout = {out!r}\n" + LOADER)
