"""Lifetimes as Hypothesis state machines: random sequences of making, using, releasing and
dropping sounds, aliases, their stream wrappers, audio streams and music, with garbage collection and the
audio device closed and opened again; and of render textures, their attachment views and drawing,
with the window closed and opened again. Nothing may crash (nor, under `make test-asan`, draw a
report), and every resource is released exactly once: raylib's own log counts the streams and
framebuffers made and released, and the C heap shows the sounds' samples returned."""

import gc
import os
import struct
import zlib

import pytest
from hypothesis import HealthCheck, settings
from hypothesis import strategies as st
from hypothesis.stateful import (
    Bundle,
    RuleBasedStateMachine,
    consumes,
    invariant,
    precondition,
    rule,
    run_state_machine_as_test,
)

from helpers import (
    LOG_INFO,
    LOG_WARNING,
    STREAM_UNLOADED,
    AudioStreamInstance,
    TraceLogCallback,
    heap_in_use,
)
from tarnel import draw
from tarnel.drawtarget import RenderTexture
from tarnel.font import Font
from tarnel.image import Image
from tarnel.music import Music
from tarnel.pcmfeed import AudioStream
from tarnel.sound import Sound
from tarnel.texture import Texture

STREAM_MADE = b"STREAM: Initialized successfully (%i Hz, %i bit, %s)"
FBO_MADE = b"FBO: [ID %i] Framebuffer object created successfully"
FBO_RELEASED = b"FBO: [ID %i] Unloaded framebuffer from VRAM (GPU)"

# Windows a sequence of the window machines may close (and open again). One process can open only
# so many windows: after about 250, Mesa's GLX (seen on Xvfb) finds no framebuffer configuration
# for the next, and every machine runs in the test session's process.
WINDOW_CLOSES_PER_SEQUENCE = 2

MACHINE_SETTINGS = settings(
    # New sequences on every run, also under the growth check (which counts only GPU objects here).
    derandomize=False,
    max_examples=25,
    stateful_step_count=30,
    deadline=None,
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.filter_too_much],
)


class Lifetimes(RuleBasedStateMachine):
    """Hypothesis keeps every value a rule made by name, for printing; dropping one, or all at the
    end, drops those names too, so that the object's last reference really goes."""

    def forget(self, obj):
        """After a rule consumed `obj` from its bundle: drops the names no bundle refers to."""
        referred = {ref.name for bundle in self.bundles.values() for ref in bundle}
        for name in [n for n in self.names_to_values if n not in referred]:
            del self.names_to_values[name]

    def forget_all(self):
        for bundle in self.bundles.values():
            bundle.clear()
        self.names_to_values.clear()


class WindowLifetimes(Lifetimes):
    """A machine of objects that live in the window, which it closes now and then (at most
    WINDOW_CLOSES_PER_SEQUENCE times a sequence) and opens again; each test sets `raylib` to its
    handle on the library. A machine keeps its books in the hooks: the window about to close,
    closed, and opened."""

    raylib = None

    def __init__(self):
        super().__init__()
        self.windows_closed = 0
        if not self.raylib.IsWindowReady():
            self.open_window()

    def window_closing(self):
        pass

    def window_closed(self):
        pass

    def window_opened(self):
        pass

    @rule()
    def collect(self):
        gc.collect()

    @precondition(
        lambda self: self.raylib.IsWindowReady() and self.windows_closed < WINDOW_CLOSES_PER_SEQUENCE
    )
    @rule()
    def close_window(self):
        self.windows_closed += 1
        self.window_closing()
        self.raylib.CloseWindow()
        self.window_closed()

    @precondition(lambda self: not self.raylib.IsWindowReady())
    @rule()
    def open_window(self):
        self.raylib.InitWindow(64, 64, b"tarnel tests")
        assert self.raylib.IsWindowReady(), "raylib could not open the window again"
        self.window_opened()

    def teardown(self):
        self.forget_all()
        gc.collect()
        if not self.raylib.IsWindowReady():
            self.open_window()


class RaylibLog:
    """Counts the raylib log lines named by `texts` while installed."""

    def __init__(self, raylib, *texts):
        self.raylib = raylib
        self.counts = dict.fromkeys(texts, 0)
        self.callback = TraceLogCallback(self.log)
        raylib.SetTraceLogCallback(self.callback)
        raylib.SetTraceLogLevel(LOG_INFO)

    def log(self, level, text, args):
        if text in self.counts:
            self.counts[text] += 1

    def close(self):
        self.raylib.SetTraceLogLevel(LOG_WARNING)
        self.raylib.SetTraceLogCallback(TraceLogCallback())


@pytest.fixture
def sound_path(write_wav):
    """Ten seconds: 3.8 MB of samples once converted, so that one sound never released shows."""
    return write_wav(480_000, rate=48000)


# Objects of the classes that other tests left alive; held, so that their ids stay theirs.
EARLIER = []


def live(cls):
    """The instances of `cls` itself alive in this process that the machines made (both classes
    take part in collection, so the collector lists them)."""
    earlier = {id(o) for o in EARLIER}
    return [o for o in gc.get_objects() if type(o) is cls and id(o) not in earlier]


# The books are balanced once all the examples have run, when Hypothesis holds nothing more: it
# keeps the value of the last step of an example until the next begins.


# Hypothesis's state machines keep what each run made (the machine class is new on every run, and
# Hypothesis caches per class), so that the growth check cannot read this process's memory across
# runs; the test itself counts every stream and framebuffer made and released.
@pytest.mark.growth_gpu_only
def test_audio_lifetimes(audio_device, sound_path):
    raylib = audio_device

    class AudioLifetimes(Lifetimes):
        sounds = Bundle("sounds")
        streams = Bundle("streams")

        def __init__(self):
            super().__init__()
            if not raylib.IsAudioDeviceReady():
                raylib.InitAudioDevice()

        @rule(target=sounds)
        def load(self):
            return Sound.load(sound_path)

        @rule(target=sounds, source=sounds)
        def alias(self, source):
            if not source.valid:
                with pytest.raises(ValueError):
                    Sound.load_alias(source)
                return source
            alias = Sound.load_alias(source)
            assert alias.valid == raylib.IsAudioDeviceReady()
            return alias

        @rule(target=streams, sound=sounds)
        def stream_of(self, sound):
            return sound.stream

        @rule(target=streams)
        def make_stream(self):
            return AudioStream(44100, 16, 2)

        @rule(obj=st.one_of(sounds, streams), frames=st.integers(-2, 3000))
        def update(self, obj, frames):
            try:
                obj.update(bytes(8 * 3000), frames)
            except ValueError:
                pass

        @rule(obj=st.one_of(sounds, streams), action=st.sampled_from(["play", "stop", "pause", "resume"]))
        def control(self, obj, action):
            getattr(obj, action)()
            obj.volume = 0.5
            obj.playing

        @rule(obj=st.one_of(sounds, streams))
        def unload(self, obj):
            obj.unload()
            if isinstance(obj, Sound) or AudioStreamInstance.of(obj).is_owner:
                assert obj.valid is False

        @rule(obj=st.one_of(consumes(sounds), consumes(streams)))
        def drop(self, obj):
            self.forget(obj)

        # Music streamed from the same file: its stream is counted in raylib's log with the others.
        musics = Bundle("musics")

        @rule(target=musics)
        def load_music(self):
            if not raylib.IsAudioDeviceReady():
                with pytest.raises(RuntimeError):
                    Music.load(sound_path)
                return Music()
            return Music.load(sound_path)

        @rule(
            music=musics,
            action=st.sampled_from(["play", "stop", "pause", "resume", "update"]),
            position=st.floats(-1.0, 20.0),
        )
        def control_music(self, music, action, position):
            getattr(music, action)()
            music.seek(position)
            music.volume = 0.5
            assert 0.0 <= music.time_played <= max(music.length, 0.0)

        @rule(music=musics)
        def unload_music(self, music):
            music.unload()
            assert music.valid is False

        @rule(music=consumes(musics))
        def drop_music(self, music):
            self.forget(music)

        @rule()
        def collect(self):
            gc.collect()

        @precondition(lambda self: raylib.IsAudioDeviceReady())
        @rule()
        def close_device(self):
            raylib.CloseAudioDevice()

        @precondition(lambda self: not raylib.IsAudioDeviceReady())
        @rule()
        def open_device(self):
            raylib.InitAudioDevice()

        def teardown(self):
            self.forget_all()
            if not raylib.IsAudioDeviceReady():
                raylib.InitAudioDevice()

    gc.collect()
    EARLIER[:] = live(Sound)
    heap = heap_in_use()
    log = RaylibLog(raylib, STREAM_MADE, STREAM_UNLOADED)
    try:
        run_state_machine_as_test(AudioLifetimes, settings=MACHINE_SETTINGS)
        gc.collect()
    finally:
        log.close()
    assert log.counts[STREAM_UNLOADED] == log.counts[STREAM_MADE] > 0, log.counts
    assert live(Sound) == []
    if heap is not None:
        # Less than one sound's samples (3.8 MB); the sanitizer build counts Python's own blocks too.
        assert heap_in_use() - heap < 3_000_000


# The growth check runs this machine once: it closes and reopens the window dozens of times a run,
# and one process can open only about 200 windows on Mesa's GLX (glfw/glfw#2134: window creation
# then fails with "GLX: Failed to find a suitable GLXFBConfig", with glfw alone as well). The test
# counts every framebuffer made and released itself.
@pytest.mark.growth_once
def test_render_texture_lifetimes(window):
    raylib = window

    class RenderTextureLifetimes(WindowLifetimes):
        targets = Bundle("targets")
        views = Bundle("views")

        @rule(target=targets, width=st.integers(-2, 64), height=st.integers(-2, 64))
        def make(self, width, height):
            rt = RenderTexture(width, height)
            assert rt.valid == (width > 0 and height > 0 and raylib.IsWindowReady())
            return rt

        @rule(target=views, rt=targets, which=st.sampled_from(["texture", "depth"]))
        def view(self, rt, which):
            return getattr(rt, which)

        @precondition(lambda self: raylib.IsWindowReady())
        @rule(rt=targets, style=st.sampled_from(["begin/end", "with"]))
        def draw(self, rt, style):
            if style == "with":
                with rt:
                    raylib.ClearBackground(raylib.ClearBackground.argtypes[0](1, 2, 3, 255))
            else:
                rt.begin()
                rt.end()

        @rule(rt=targets)
        def unload(self, rt):
            try:
                rt.unload()
            except RuntimeError:
                raise AssertionError("released on the window's own thread, yet refused")
            assert rt.valid is False and rt.id == 0

        @rule(obj=st.one_of(consumes(targets), consumes(views)))
        def drop(self, obj):
            self.forget(obj)

        def window_closing(self):
            forgotten[0] += sum(1 for rt in live(RenderTexture) if rt.valid)

        @invariant()
        def closed_windows_leave_nothing_valid(self):
            if not raylib.IsWindowReady():
                assert not any(rt.valid for rt in live(RenderTexture))

    RenderTextureLifetimes.raylib = raylib
    forgotten = [0]  # framebuffers that went with a closed window
    gc.collect()
    EARLIER[:] = live(RenderTexture)
    log = RaylibLog(raylib, FBO_MADE, FBO_RELEASED)
    try:
        run_state_machine_as_test(RenderTextureLifetimes, settings=MACHINE_SETTINGS)
        gc.collect()
    finally:
        log.close()
    assert log.counts[FBO_MADE] == log.counts[FBO_RELEASED] + forgotten[0] > 0, (log.counts, forgotten)
    assert live(RenderTexture) == []


TEXTURE_RELEASED = b"TEXTURE: [ID %i] Unloaded texture data from VRAM (GPU)"


# Run once by the growth check, as the render-texture machine, for the same reason: it closes and
# reopens the window. The test counts every texture made and released itself: textures take no
# part in collection, so the log's books are the count of them.
@pytest.mark.growth_once
def test_texture_lifetimes(window, tmp_path):
    raylib = window
    path = tmp_path / "sprite.png"
    Image(4, 4, (1, 2, 3, 255)).save(path)

    class TextureLifetimes(WindowLifetimes):
        textures = Bundle("textures")
        images = Bundle("images")

        def __init__(self):
            super().__init__()
            self.window_opened()

        @rule(target=images, width=st.integers(1, 8))
        def image(self, width):
            return Image(width, 3, (9, 9, 9))

        @precondition(lambda self: raylib.IsWindowReady())
        @rule(target=textures)
        def load(self):
            t = Texture.load(path)
            assert t.valid
            books["made"] += 1
            return t

        @precondition(lambda self: raylib.IsWindowReady())
        @rule(target=textures, source=images)
        def from_image(self, source):
            try:
                t = Texture.from_image(source)
            except ValueError:
                assert not source.valid
                t = Texture.load(path)
            books["made"] += 1
            return t

        @precondition(lambda self: not raylib.IsWindowReady())
        @rule(source=images)
        def without_window(self, source):
            with pytest.raises(RuntimeError):
                Texture.from_image(source)

        @rule(image=images)
        def unload_image(self, image):
            image.unload()

        @precondition(lambda self: raylib.IsWindowReady())
        @rule(t=textures)
        def draw(self, t):
            raylib.BeginDrawing()
            try:
                draw.draw_texture_v(t, (0, 0), draw.WHITE)
                assert t.valid
            except ValueError:
                assert not t.valid
            raylib.EndDrawing()

        @rule(t=textures)
        def unload(self, t):
            t.unload()
            assert not t.valid and t.id == 0

        @rule(obj=st.one_of(consumes(textures), consumes(images)))
        def drop(self, obj):
            self.forget(obj)

        def window_closing(self):
            # What this window made and did not release goes with it.
            made, released = books["opened"]
            books["forgotten"] += (books["made"] - made) - (log.counts[TEXTURE_RELEASED] - released)

        def window_closed(self):
            books["closed"] += 1
            textures = [v for v in self.names_to_values.values() if isinstance(v, Texture)]
            assert not any(t.valid or t.id for t in textures)

        def window_opened(self):
            books["opened"] = (books["made"], log.counts[TEXTURE_RELEASED])

    # The textures the machine made, those gone with a window, and the windows closed.
    TextureLifetimes.raylib = raylib
    books = {"made": 0, "forgotten": 0, "closed": 0}
    gc.collect()
    log = RaylibLog(raylib, TEXTURE_RELEASED)
    try:
        run_state_machine_as_test(TextureLifetimes, settings=MACHINE_SETTINGS)
        gc.collect()
    finally:
        log.close()
    # Every texture made was released exactly once, or went with the window it was made in. (Each
    # window closed released its default font's texture too.)
    released = log.counts[TEXTURE_RELEASED] - books["closed"]
    assert books["made"] == released + books["forgotten"] > 0, (log.counts, books)


TEXTURE_MADE = b"TEXTURE: [ID %i] Texture loaded successfully (%ix%i | %s | %i mipmaps)"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


# Run once by the growth check, as the render textures' machine is (it reopens the window). The
# test counts every atlas texture made and released itself, from raylib's log.
@pytest.mark.growth_once
def test_font_lifetimes(window, tmp_path):
    raylib = window
    # An image font of three 4x6 glyphs on raylib's magenta grid.
    magenta, white = (255, 0, 255, 255), (255, 255, 255, 255)
    pixels = [[magenta if x % 5 == 0 or y % 7 == 0 else white for x in range(16)] for y in range(8)]
    rows = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    image_font = tmp_path / "font.png"
    image_font.write_bytes(
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 8, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(rows))
        + chunk(b"IEND", b"")
    )
    sources = [str(image_font)] + ([DEJAVU] if os.path.exists(DEJAVU) else [])
    windows = {"opened": 0, "closed": 0}

    class FontLifetimes(WindowLifetimes):
        fonts = Bundle("fonts")
        views = Bundle("views")

        @rule(target=fonts, source=st.sampled_from(sources), size=st.integers(-1, 24))
        def load(self, source, size):
            if not raylib.IsWindowReady():
                with pytest.raises(RuntimeError, match="no window is open"):
                    Font.load(source, max(size, 1))
                return None
            if size < 1:
                with pytest.raises(ValueError, match="at least 1"):
                    Font.load(source, size)
                return None
            font = Font.load(source, size)
            assert font.valid
            return font

        @precondition(lambda self: raylib.IsWindowReady())
        @rule(target=fonts)
        def default(self):
            return Font.default()

        @rule(target=views, font=fonts)
        def view(self, font):
            return font.texture if font is not None else None

        @precondition(lambda self: raylib.IsWindowReady())
        @rule(font=fonts)
        def draw(self, font):
            if font is None:
                return
            if font.valid:
                draw.draw_text_ex(font, "Hi\n!", (1, 2), 12, 1, draw.WHITE)
                assert draw.measure_text_ex(font, "Hi", 12, 1).x > 0
            else:
                with pytest.raises(ValueError, match="holds no glyphs"):
                    draw.draw_text_ex(font, "Hi", (1, 2), 12, 1, draw.WHITE)

        @rule(font=fonts)
        def unload(self, font):
            if font is not None:
                font.unload()
                assert font.valid is False

        @rule(obj=st.one_of(consumes(fonts), consumes(views)))
        def drop(self, obj):
            self.forget(obj)

        def window_closing(self):
            forgotten[0] += sum(1 for f in live(Font) if f.valid and not f.is_default)

        def window_closed(self):
            windows["closed"] += 1

        def window_opened(self):
            windows["opened"] += 1

        @invariant()
        def closed_windows_leave_nothing_valid(self):
            if not raylib.IsWindowReady():
                assert not any(f.valid for f in live(Font))

    FontLifetimes.raylib = raylib
    forgotten = [0]  # atlases that went with a closed window
    gc.collect()
    EARLIER[:] = live(Font)
    log = RaylibLog(raylib, TEXTURE_MADE, TEXTURE_RELEASED)
    try:
        run_state_machine_as_test(FontLifetimes, settings=MACHINE_SETTINGS)
        gc.collect()
    finally:
        log.close()
    # Each window opened makes two textures (rlgl's white one and the built-in font's atlas), and
    # each closed releases the atlas with the same line (rlgl's texture with a line of its own).
    made = log.counts[TEXTURE_MADE] - 2 * windows["opened"]
    released = log.counts[TEXTURE_RELEASED] - windows["closed"]
    assert made == released + forgotten[0] > 0, (log.counts, windows, forgotten)
    assert live(Font) == []
