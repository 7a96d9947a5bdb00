"""tarnel.texture.Texture owning its GPU texture: loaded from files and Images with their pixels
(read back from the GPU), changed (filter, wrap, pixels, mipmaps), released once and only on its
window's thread, forgotten with its window; and every refusal: no window, a texture that holds
nothing, a view of a render texture, a buffer of the wrong size."""

import ctypes
import gc

import numpy as np
import pytest

import helpers
from helpers import REFUSED, gl_is, raised_on_thread, run_python, write_png
from tarnel import draw
from tarnel import texture as texture_module
from tarnel.drawtarget import RenderTexture
from tarnel.image import Image
from tarnel.texture import Texture


def colour_at(x, y):
    return (x * 30, y * 40, 100 + x + y, 255 - 20 * y)


W, H = 5, 4


def gpu_pixels(raylib, texture):
    """The (r, g, b, a) texels of a texture, row by row, read back from the GPU."""
    record = helpers.Texture(texture.id, texture.width, texture.height, texture.mipmaps, texture.format)
    image = raylib.LoadImageFromTexture(record)
    try:
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    return [tuple(data[i : i + 4]) for i in range(0, len(data), 4)]


EXPECTED = [colour_at(x, y) for y in range(H) for x in range(W)]


@pytest.fixture
def png(tmp_path):
    path = tmp_path / "t.png"
    write_png(path, W, H, colour_at)
    return path


@pytest.fixture
def loaded(window, png):
    t = Texture.load(png)
    yield t
    t.unload()


def test_load_and_from_image_hold_the_pixels(window, png):
    for t in [Texture.load(png), Texture.load(str(png).encode()), Texture.from_image(Image.load(png))]:
        assert (t.width, t.height, t.mipmaps, t.format, t.valid) == (W, H, 1, 7, True)
        assert gl_is(window, "Texture", t.id)
        assert gpu_pixels(window, t) == EXPECTED
        t.unload()


def test_unload_releases_once_and_drawing_then_refuses(window, loaded):
    name = loaded.id
    loaded.unload()
    assert (loaded.id, loaded.valid) == (0, False) and not gl_is(window, "Texture", name)
    loaded.unload()
    with pytest.raises(ValueError, match="holds no texture"):
        draw.draw_texture_v(loaded, (0, 0), draw.WHITE)
    with pytest.raises(ValueError, match="holds no texture"):
        loaded.set_filter(texture_module.TEXTURE_FILTER_POINT)


def test_dropping_releases(window, png):
    t = Texture.load(png)
    name = t.id
    del t
    gc.collect()
    assert not gl_is(window, "Texture", name)


@pytest.mark.parametrize(
    "call, error, text",
    [
        (lambda p: Texture.load(p.parent / "missing.png"), FileNotFoundError, "missing.png"),
        (lambda p: Texture.load(p.parent), ValueError, "directory"),
        (lambda p: Texture.load(p.with_suffix(".txt")), FileNotFoundError, "t.txt"),
        (lambda p: Texture.load(42), TypeError, "str, bytes or os.PathLike"),
        (lambda p: Texture.from_image(Image.__new__(Image)), ValueError, "no pixels"),
        (lambda p: Texture.from_image("image.png"), TypeError, "Image"),
    ],
)
def test_load_refusals(window, png, call, error, text):
    with pytest.raises(error, match=text):
        call(png)


def test_damaged_file_is_value_error_naming_it(window, png):
    png.write_bytes(png.read_bytes()[:30])
    with pytest.raises(ValueError, match="t.png"):
        Texture.load(png)


def test_update_replaces_the_pixels(window, loaded):
    pixels = np.arange(W * H * 4, dtype=np.uint8).reshape(H, W, 4)
    loaded.update(pixels)
    assert gpu_pixels(window, loaded) == [tuple(p) for p in pixels.reshape(-1, 4).tolist()]
    loaded.update(bytes(range(W * H * 4)))
    assert gpu_pixels(window, loaded)[1] == (4, 5, 6, 7)


@pytest.mark.parametrize(
    "data, error",
    [
        (bytes(W * H * 4 - 1), ValueError),
        (bytes(W * H * 4 + 4), ValueError),
        (b"", ValueError),
        (np.zeros((H, 2 * W, 4), np.uint8)[:, ::2], (ValueError, BufferError)),
        ([0] * (W * H * 4), TypeError),
    ],
)
def test_update_refuses_wrong_buffers(window, loaded, data, error):
    with pytest.raises(error):
        loaded.update(data)
    assert gpu_pixels(window, loaded) == EXPECTED


def test_filter_wrap_and_mipmaps(window, tmp_path):
    path = tmp_path / "m.png"
    write_png(path, 16, 8, lambda x, y: (x * 16, y * 32, 0, 255))
    t = Texture.load(path)
    for f in range(6):
        t.set_filter(f)
    for w in range(4):
        t.set_wrap(w)
    t.gen_mipmaps()
    assert t.mipmaps == 5
    for bad in [lambda: t.set_filter(6), lambda: t.set_filter(-1), lambda: t.set_wrap(4)]:
        with pytest.raises(ValueError):
            bad()
    t.unload()


def test_views_of_render_textures_change_and_release_nothing(window):
    rt = RenderTexture(4, 4)
    view = rt.texture
    for change in [
        lambda: view.set_filter(0),
        lambda: view.set_wrap(0),
        lambda: view.update(bytes(64)),
        view.gen_mipmaps,
    ]:
        with pytest.raises(ValueError, match="view"):
            change()
    view.unload()
    assert gl_is(window, "Texture", view.id) and view.valid
    rt.unload()


def test_texture_is_made_only_by_its_loaders():
    with pytest.raises(TypeError):
        Texture()
    with pytest.raises(TypeError):
        type("Sub", (Texture,), {})


def test_constants_are_raylibs(raylib_header):
    assert {
        k: v for k, v in vars(texture_module).items() if k.startswith("TEXTURE_FILTER")
    } == raylib_header.enum("TextureFilter")
    assert {
        k: v for k, v in vars(texture_module).items() if k.startswith("TEXTURE_WRAP")
    } == raylib_header.enum("TextureWrap")


def test_image_constants_are_raylibs(raylib_header):
    import tarnel.image as image_module

    found = {k: v for k, v in vars(image_module).items() if k.startswith("PIXELFORMAT_")}
    assert found == raylib_header.enum("PixelFormat")


# ---------------------------------------------------------------------------------------------
# Threads
# ---------------------------------------------------------------------------------------------


def test_unload_on_another_thread_is_refused(window, loaded):
    error = raised_on_thread(loaded.unload)
    assert type(error) is RuntimeError and "thread" in str(error)
    assert loaded.valid and gl_is(window, "Texture", loaded.id)


def test_load_on_another_thread_is_refused(window, png):
    error = raised_on_thread(lambda: Texture.load(png))
    assert type(error) is RuntimeError and "thread" in str(error)


def test_dropped_on_another_thread_is_released_on_the_windows(window, png):
    holder = [Texture.load(png)]
    name = holder[0].id
    assert raised_on_thread(holder.clear) is None
    assert gl_is(window, "Texture", name)  # waiting for the window's thread
    with RenderTexture(2, 2):
        pass
    assert not gl_is(window, "Texture", name)


# ---------------------------------------------------------------------------------------------
# Without a window, and after it closed (child interpreters: the session's window stays open)
# ---------------------------------------------------------------------------------------------


def test_needs_a_window_and_dies_with_it(png):
    run_python(
        REFUSED
        + f"""
from tarnel import draw, window
from tarnel.image import Image
from tarnel.texture import Texture
refused(lambda: Texture.load({str(png)!r}), RuntimeError, "no window")
refused(lambda: Texture.from_image(Image(2, 2, (0, 0, 0))), RuntimeError, "no window")
window.set_trace_log_level(window.LOG_WARNING)
window.init_window(32, 32, "t")
t = Texture.load({str(png)!r})
assert t.valid and t.id
window.close_window()
assert not t.valid and t.id == 0
window.init_window(32, 32, "again")
stranger = Texture.from_image(Image(2, 2, (1, 2, 3)))  # may be given the old texture's name
refused(lambda: draw.draw_texture_v(t, (0, 0), draw.WHITE), ValueError, "holds no texture")
t.unload()
del t
import gc; gc.collect()
assert stranger.valid
class Closing:  # an exporter that closes the window while update takes its buffer
    def __buffer__(self, flags):
        window.close_window()
        return memoryview(bytes(16))
refused(lambda: Texture.from_image(Image(2, 2, (0, 0, 0))).update(Closing()), RuntimeError, "no window")
print("ok")
"""
    )


def test_update_whose_exporter_releases_the_texture_is_refused(window, loaded):
    class Releasing:
        def __buffer__(self, flags):
            loaded.unload()
            return memoryview(bytes(W * H * 4))

    with pytest.raises(ValueError, match="holds no texture"):
        loaded.update(Releasing())
