"""Shared fixtures: raylib itself through ctypes (the very library the modules link), its audio
device and a window, both opened once per test session on the headless display and sound."""

import ctypes
import importlib
import os
import subprocess
import sys
import textwrap

import pytest


def raylib_path():
    """The path of the libraylib loaded into this process by the package's modules."""
    importlib.import_module("tarnel.key.key")
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if "libraylib.so" in os.path.basename(path):
                return path
    raise RuntimeError("libraylib is not loaded")


class Raylib:
    """The few raylib calls the tests make directly, with their C signatures."""

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        signatures = {
            "InitAudioDevice": (None, []),
            "CloseAudioDevice": (None, []),
            "IsAudioDeviceReady": (ctypes.c_bool, []),
            "InitWindow": (None, [ctypes.c_int, ctypes.c_int, ctypes.c_char_p]),
            "CloseWindow": (None, []),
            "IsWindowReady": (ctypes.c_bool, []),
            "SetTraceLogLevel": (None, [ctypes.c_int]),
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


def run_python(code, *, check=True):
    """Runs `code` in a fresh interpreter (for sequences that would crash this one); returns the
    completed process, whose returncode is negative when a signal killed it. `-P` keeps the
    working directory off sys.path, so the child imports the installed tarnel, not the sources."""
    proc = subprocess.run(
        [sys.executable, "-P", "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=120,
    )
    if check:
        assert proc.returncode == 0, f"exit {proc.returncode}\nstdout:\n{proc.stdout}\nstderr:\n{proc.stderr}"
    return proc
