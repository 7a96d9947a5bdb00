"""The tests' fixtures: raylib itself through ctypes (the very library the modules link), its audio
device and a window, both opened once per test session on the headless display and sound; WAV
files; raylib.h; and the vector class a shared vector test runs on. Plain helpers live in helpers.py."""

import wave

import pytest
from growth import (  # noqa: F401
    pytest_addoption,
    pytest_configure,
    pytest_runtest_call,
    pytest_runtest_protocol,
)

from helpers import KINDS, LOG_WARNING, OPEN_RAYLIB, Raylib, RaylibHeader, raylib_path


@pytest.fixture(scope="session")
def raylib():
    rl = Raylib(raylib_path())
    rl.SetTraceLogLevel(LOG_WARNING)
    OPEN_RAYLIB["lib"] = rl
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


@pytest.fixture(scope="session")
def raylib_header():
    """The raylib.h of the libraylib the modules load."""
    return RaylibHeader(raylib_path())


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


@pytest.fixture(params=KINDS, ids=lambda k: k.name)
def kind(request):
    """Each vector class in turn, described by its Kind."""
    return request.param


def pytest_terminal_summary(terminalreporter, config):
    calls = getattr(config, "_tarnel_hostile_calls", 0)
    if calls:
        terminalreporter.write_line(f"hostile-argument suite: {calls} calls")
