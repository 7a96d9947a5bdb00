"""Shared fixtures: raylib itself through ctypes (the very library the modules link), its audio
device and a window, both opened once per test session on the headless display and sound."""

import ctypes
import importlib
import os
import subprocess
import sys
import textwrap
import wave

import pytest

from audio_records import AudioStreamRecord, SoundRecord, TraceLogCallback


def raylib_path():
    """The path of the libraylib loaded into this process by the package's modules."""
    importlib.import_module("tarnel.key.key")
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if "libraylib.so" in os.path.basename(path):
                return path
    raise RuntimeError("libraylib is not loaded")


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_ubyte), ("g", ctypes.c_ubyte), ("b", ctypes.c_ubyte), ("a", ctypes.c_ubyte)]


class Image(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("mipmaps", ctypes.c_int), ("format", ctypes.c_int)]


class Texture(ctypes.Structure):
    _fields_ = [("id", ctypes.c_uint), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("mipmaps", ctypes.c_int), ("format", ctypes.c_int)]


class RenderTexture(ctypes.Structure):
    _fields_ = [("id", ctypes.c_uint), ("texture", Texture), ("depth", Texture)]


class Raylib:
    """The few raylib calls the tests make directly, with their C signatures."""

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        signatures = {
            "LoadAudioStream": (AudioStreamRecord, [ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]),
            "UnloadAudioStream": (None, [AudioStreamRecord]),
            "IsAudioStreamValid": (ctypes.c_bool, [AudioStreamRecord]),
            "IsAudioStreamPlaying": (ctypes.c_bool, [AudioStreamRecord]),
            "LoadSound": (SoundRecord, [ctypes.c_char_p]),
            "LoadSoundAlias": (SoundRecord, [SoundRecord]),
            "UnloadSound": (None, [SoundRecord]),
            "UnloadSoundAlias": (None, [SoundRecord]),
            "IsSoundValid": (ctypes.c_bool, [SoundRecord]),
            "IsSoundPlaying": (ctypes.c_bool, [SoundRecord]),
            "SetTraceLogCallback": (None, [TraceLogCallback]),
            "InitAudioDevice": (None, []),
            "CloseAudioDevice": (None, []),
            "IsAudioDeviceReady": (ctypes.c_bool, []),
            "InitWindow": (None, [ctypes.c_int, ctypes.c_int, ctypes.c_char_p]),
            "CloseWindow": (None, []),
            "IsWindowReady": (ctypes.c_bool, []),
            "SetTraceLogLevel": (None, [ctypes.c_int]),
            "BeginDrawing": (None, []),
            "EndDrawing": (None, []),
            "ClearBackground": (None, [Color]),
            "LoadRenderTexture": (RenderTexture, [ctypes.c_int, ctypes.c_int]),
            "UnloadRenderTexture": (None, [RenderTexture]),
            "BeginTextureMode": (None, [RenderTexture]),
            "EndTextureMode": (None, []),
            "LoadImageFromTexture": (Image, [Texture]),
            "LoadImageFromScreen": (Image, []),
            "UnloadImage": (None, [Image]),
            "rlGetActiveFramebuffer": (ctypes.c_uint, []),
            "rlGetProcAddress": (ctypes.c_void_p, [ctypes.c_char_p]),
        }
        for name, (restype, argtypes) in signatures.items():
            fn = getattr(lib, name)
            fn.restype = restype
            fn.argtypes = argtypes
        self.lib = lib

    def __getattr__(self, name):
        return getattr(self.lib, name)


LOG_WARNING = 4


@pytest.fixture(scope="session")
def raylib():
    rl = Raylib(raylib_path())
    rl.SetTraceLogLevel(LOG_WARNING)
    return rl


@pytest.fixture(scope="session")
def audio_device(raylib):
    """raylib's audio device, open for the rest of the session (null ALSA device when headless)."""
    if not raylib.IsAudioDeviceReady():
        raylib.InitAudioDevice()
    assert raylib.IsAudioDeviceReady(), "raylib could not open an audio device"
    return raylib


@pytest.fixture(scope="session")
def window(raylib):
    """A raylib window, and so an OpenGL context, open for the rest of the session."""
    if not raylib.IsWindowReady():
        raylib.InitWindow(64, 64, b"tarnel tests")
    assert raylib.IsWindowReady(), "raylib could not open a window (is DISPLAY set?)"
    return raylib


@pytest.fixture
def write_wav(tmp_path):
    """Writes a WAV file of `frames` frames with Python's wave module; returns its path as a str."""
    count = iter(range(1_000_000))

    def write(frames, *, rate=48000, channels=1, sample_width=2):
        path = tmp_path / f"sound{next(count)}.wav"
        with wave.open(str(path), "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(sample_width)
            w.setframerate(rate)
            size = frames * channels * sample_width
            w.writeframes((bytes(range(1, 101)) * (size // 100 + 1))[:size])
        return str(path)

    return write


def png_pixels(raylib, path):
    """The (width, height) and the (r, g, b, a) pixels, row by row, of a PNG file decoded by raylib."""
    import struct

    load = raylib.lib.LoadImage
    load.restype, load.argtypes = Image, [ctypes.c_char_p]
    image = load(str(path).encode())
    try:
        assert image.format == 7, "not 8-bit RGBA"
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    return (image.width, image.height), list(struct.iter_unpack("4B", data))


# For child interpreters: `refused(call, error, text)` asserts that the call raises `error` saying `text`.
REFUSED = """
def refused(call, error, text):
    try:
        call()
    except error as e:
        assert text in str(e), e
    else:
        raise AssertionError(f"{call} was not refused")
"""


def run_python(code, *, check=True, argv=(), **options):
    """Runs `code` in a fresh interpreter (for sequences that would crash this one), with `argv`
    as its arguments and `options` (such as `env` or `cwd`) for subprocess.run; returns the
    completed process, whose returncode is negative when a signal killed it. `-P` keeps the
    working directory off sys.path, so the child imports the installed tarnel, not the sources."""
    proc = subprocess.run(
        [sys.executable, "-P", "-c", textwrap.dedent(code), *argv],
        capture_output=True,
        text=True,
        timeout=120,
        check=False,
        **options,
    )
    if check:
        assert proc.returncode == 0, f"exit {proc.returncode}\nstdout:\n{proc.stdout}\nstderr:\n{proc.stderr}"
    return proc


class RaylibHeader:
    """The raylib.h installed beside the libraylib this process loaded."""

    def __init__(self, library):
        here = os.path.dirname(os.path.realpath(library))
        while True:
            candidate = os.path.join(here, "include", "raylib.h")
            if os.path.exists(candidate):
                break
            if here == os.path.dirname(here):
                raise FileNotFoundError(f"no include/raylib.h above {library}")
            here = os.path.dirname(here)
        with open(candidate) as header:
            self.text = header.read()
        self.path = candidate

    def enum(self, name):
        """The constants of `typedef enum { ... } name;` with their values, counting up as C does."""
        import re

        body = re.search(r"typedef enum \{([^}]*)\}\s*" + name + ";", self.text).group(1)
        values, value = {}, -1
        for entry in re.sub(r"//[^\n]*", "", body).split(","):
            if not entry.strip():
                continue
            member, _, given = entry.partition("=")
            value = int(given.strip(), 0) if given.strip() else value + 1
            values[member.strip()] = value
        return values


@pytest.fixture(scope="session")
def raylib_header():
    return RaylibHeader(raylib_path())
