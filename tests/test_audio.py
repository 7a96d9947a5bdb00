"""tarnel.audio: raylib's playback device opened and closed from Python (each sequence in a child
interpreter, since the session's fixtures share the one device), its refusals, and sounds and streams
that outlive it."""

import math
import os
import subprocess
import sys
import textwrap

import pytest

from helpers import REFUSED, child_source, died, raylib_path, run_python

PRELUDE = (
    """
import array, math, os, sys, wave
from tarnel import audio, window
from tarnel.pcmfeed import AudioStream
from tarnel.sound import Sound
window.set_trace_log_level(window.LOG_ERROR)
def write_wav(path, frames=4800):
    with wave.open(path, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
        w.writeframes(array.array("h", (int(8000 * math.sin(i / 8)) for i in range(frames))).tobytes())
    return path
"""
    + REFUSED
)


def child(body, **kwargs):
    return run_python(PRELUDE + textwrap.dedent(body), **kwargs)


def test_open_play_close_reopen():
    child("""
    assert not audio.is_audio_device_ready()
    audio.init_audio_device()
    assert audio.is_audio_device_ready()
    refused(audio.init_audio_device, RuntimeError, "already open")
    sound = Sound.load(write_wav(os.path.join(os.environ.get("TMPDIR", "/tmp"), f"t{os.getpid()}.wav")))
    assert sound.valid
    sound.play()
    audio.close_audio_device()
    assert not audio.is_audio_device_ready()
    audio.close_audio_device()  # with none open: nothing happens
    audio.init_audio_device()
    again = AudioStream(48000, 16, 1)
    again.update(bytes(9600), 4800)
    again.play()
    audio.close_audio_device()
    """)


@pytest.mark.parametrize("order", ["unload", "del", "exit"])
def test_sounds_and_streams_outlive_the_device(order, tmp_path):
    """Released after the device closed (explicitly, by reference counting, or at exit), nothing crashes."""
    release = {
        "unload": "for o in live: o.unload()\nprint(all(not o.valid for o in live))",
        "del": "del live, sound, alias, stream\nimport gc; gc.collect()\nprint('released')",
        "exit": "print('at exit')",
    }[order]
    proc = child(
        textwrap.dedent(f"""
    audio.init_audio_device()
    sound = Sound.load(write_wav({str(tmp_path / "s.wav")!r}))
    alias = Sound.load_alias(sound)
    stream = AudioStream(44100, 16, 2)
    stream.update(bytes(4096), 1024)
    for playing in (sound, alias, stream):
        playing.play()
    live = [alias, sound, stream]
    audio.close_audio_device()
    """)
        + release
    )
    assert proc.stdout.strip() in ("True", "released", "at exit")


@pytest.mark.parametrize("volume", [-0.01, 1.01, math.nan, math.inf, -math.inf])
def test_volume_outside_0_to_1_is_refused(volume):
    child(f"""
    audio.init_audio_device()
    audio.set_master_volume(0.25)
    refused(lambda: audio.set_master_volume(float({str(volume)!r})), ValueError, "between 0 and 1")
    assert audio.get_master_volume() == 0.25
    """)


def test_volume_bounds_and_no_device():
    child("""
    refused(lambda: audio.set_master_volume(0.5), RuntimeError, "no audio device is open")
    audio.init_audio_device()
    for v in (0, 1, 0.5, True):
        audio.set_master_volume(v)
        assert audio.get_master_volume() == float(v)
    refused(lambda: audio.set_master_volume("loud"), TypeError, "")
    audio.close_audio_device()
    """)


def test_device_that_cannot_open_gives_raylibs_reason(tmp_path):
    conf = tmp_path / "alsa.conf"
    conf.write_text("pcm.!default { type hw card 99 }\n")
    # and no PulseAudio server (the headless runner starts one, which miniaudio would try first)
    env = dict(os.environ, ALSA_CONFIG_PATH=str(conf), PULSE_SERVER="unix:" + str(tmp_path / "no-server"))
    code = PRELUDE + textwrap.dedent("""
    window.set_trace_log_level(window.LOG_WARNING)
    refused(audio.init_audio_device, RuntimeError, "raylib could not open the audio device: AUDIO: Failed")
    assert not audio.is_audio_device_ready()
    print("refused")
    """)
    assert "refused" in run_python(code, env=env).stdout


def test_second_open_where_raylib_crashes(tmp_path):
    raylib = (
        child_source(raylib_path)
        + """
import ctypes, time
from tarnel import audio
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(5)
"""
    )
    # The second init races the first device's mixing thread, so raylib does not die at every one:
    # the child opens twice and closes again and again, for up to 15 s, until it dies or hangs. On
    # ALSA's null device an idle machine dies at the first pair nearly always, and one with its
    # cores busy within 30 pairs (one pair in eight); through PulseAudio, which starts slowly, most
    # pairs survive, so it is kept out.
    env = dict(os.environ, PULSE_SERVER="unix:" + str(tmp_path / "no-server"))
    double_opens = """
deadline = time.monotonic() + 15
while time.monotonic() < deadline:
    rl.InitAudioDevice(); rl.InitAudioDevice(); time.sleep(0.05); rl.CloseAudioDevice()
"""

    def dies_or_hangs():
        try:
            proc = subprocess.run(
                [sys.executable, "-P", "-c", raylib + double_opens],
                capture_output=True,
                text=True,
                timeout=60,
                env=env,
            )
        except subprocess.TimeoutExpired:
            return True  # hung for good (seen on two busy cores: the child never ended)
        return died(proc)

    assert any(dies_or_hangs() for _ in range(3))
    child("""
    audio.init_audio_device()
    refused(audio.init_audio_device, RuntimeError, "already open")
    audio.close_audio_device()
    """)


def test_stream_buffer_size():
    """Each half of a new stream's buffer holds the frames set: two updates of that many fill it."""
    child("""
    audio.init_audio_device()
    refused(lambda: audio.set_audio_stream_buffer_size_default(-1), ValueError, "between 0 and")
    refused(lambda: audio.set_audio_stream_buffer_size_default(2**20 + 1), ValueError, "between 0 and")
    audio.set_audio_stream_buffer_size_default(2**20)
    audio.set_audio_stream_buffer_size_default(512)
    stream = AudioStream(44100, 16, 2)
    assert stream.valid and stream.processed
    stream.update(bytes(512 * 4), 512)
    stream.update(bytes(512 * 4), 512)
    assert not stream.processed  # both halves are full
    audio.set_audio_stream_buffer_size_default(0)
    stream.unload()
    audio.close_audio_device()
    """)
