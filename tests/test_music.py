"""Music on raylib's real audio device with files written here (WAV, and XM and MOD modules from
tests/trackers.py): loading and its refusals, playback in real time (the headless runner's
PulseAudio null sink consumes the stream as a sound card does), seeking, looping, the cached
properties, the native method table, and the guards that keep raylib's players off released,
missing or hostile data, each proven in a child interpreter."""

import ctypes
import math
import os
import pathlib
import struct
import time
import wave

import pytest
import trackers

from helpers import (
    OPEN_DEVICE,
    PICKLING,
    PICKLING_REFUSED,
    assert_cached_property_refusals,
    assert_playback_controls,
    assert_refuses_arguments,
    native_table,
    run_python,
)
from tarnel.music import Music
from tarnel.music import music as music_module

pytestmark = pytest.mark.usefixtures("audio_device")

QUAL = "tarnel.music.music.Music"
paced = pytest.mark.skipif(
    "PULSE_SERVER" not in os.environ,
    reason="needs an audio device that plays in real time (scripts/headless.sh starts one)",
)


def write_tone(path, seconds, *, rate=22050, channels=1, width=2):
    """A WAV file of a 440 Hz tone."""
    frames = int(seconds * rate)
    peak = {1: 100, 2: 9000, 4: 1 << 28}[width]
    fmt = {1: "B", 2: "h", 4: "i"}[width]
    offset = 128 if width == 1 else 0
    one = [
        struct.pack("<" + fmt, offset + int(peak * math.sin(i * 2 * math.pi * 440 / rate)))
        for i in range(frames)
    ]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(b"".join(s * channels for s in one))
    return str(path)


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    tmp = tmp_path_factory.mktemp("music")
    (tmp / "song.xm").write_bytes(trackers.xm())
    (tmp / "song.mod").write_bytes(trackers.mod())
    return {
        "short": write_tone(tmp / "short.wav", 1.0),
        "long": write_tone(tmp / "long.wav", 6.0, rate=44100, channels=2),
        "xm": str(tmp / "song.xm"),
        "mod": str(tmp / "song.mod"),
        "dir": tmp,
    }


@pytest.fixture
def music(files):
    m = Music.load(files["long"])
    yield m
    m.unload()


def play_until(m, condition, timeout=15.0):
    """Calls update() about 100 times a second until condition(m) holds; whether it did."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        m.update()
        if condition(m):
            return True
        time.sleep(0.01)
    return False


# --- loading ---------------------------------------------------------------------------------------


@pytest.mark.parametrize("kind", [str, os.fsencode, pathlib.Path])
def test_load_gives_music_from_a_str_bytes_or_path(files, kind):
    m = Music.load(kind(files["long"]))
    assert m.valid and not m.playing and m.looping
    assert m.length == pytest.approx(6.0, abs=1e-4)
    assert m.time_played == 0.0
    assert (m.volume, m.pitch, m.pan) == (1.0, 1.0, 0.5)
    m.unload()


@pytest.mark.parametrize("name, length", [("xm", 7.68), ("mod", 8.2)])
def test_modules_written_here_load(files, name, length):
    m = Music.load(files[name])
    assert m.valid
    assert m.length == pytest.approx(length, rel=0.02)
    m.unload()


def test_the_extension_is_read_in_any_case(files, tmp_path):
    upper = tmp_path / "SONG.Wav"
    upper.write_bytes(pathlib.Path(files["short"]).read_bytes())
    assert Music.load(upper).valid


def test_load_is_a_static_function_that_returns_music():
    assert isinstance(Music.__dict__["load"], staticmethod)
    assert Music.load.__annotations__["return"] == "Music"


def test_an_empty_music_holds_nothing():
    m = Music()
    assert not m.valid and not m.playing
    assert (m.length, m.time_played) == (0.0, 0.0)
    m.play(), m.update(), m.pause(), m.resume(), m.stop(), m.seek(1.0), m.unload()
    m.volume = 0.5
    assert not m.playing and m.volume == 0.5


def hostile_wav(*, tag=1, bits=16, channels=1, rate=22050, data=b"\0\0" * 100):
    """A WAV file whose header says what it is given (format tag 1: PCM)."""
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    size = len(data)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", size) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


REFUSED_FILES = {
    "empty.wav": b"",
    "noise.ogg": bytes(range(256)) * 8,
    "noise.mp3": b"\0" * 10,
    "song.flac": b"fLaC" + bytes(100),  # raylib is built without FLAC
    "song.txt": b"hello",
    "song": b"hello",
    # raylib streams WAV files of 16, 24 and 32-bit samples only
    "eight.wav": hostile_wav(bits=8, data=b"\x80" * 100),
    # frames but no sample rate, and a sample rate but no frames (GetMusicTimePlayed would divide
    # by zero)
    "silent.wav": hostile_wav(rate=0),
    "nothing.wav": hostile_wav(data=b""),
    # the mixer takes at most 254 channels
    "wide.wav": hostile_wav(channels=300, data=b"\0" * 600),
    "short.mod": trackers.mod()[:1000],
}


@pytest.mark.parametrize("name", REFUSED_FILES)
def test_files_raylib_cannot_play_are_refused_naming_them(tmp_path, name):
    path = tmp_path / name
    path.write_bytes(REFUSED_FILES[name])
    with pytest.raises(ValueError) as info:
        Music.load(path)
    assert repr(str(path)) in str(info.value)


@pytest.mark.parametrize("rate", [1, 2, 3])
def test_absurdly_low_sample_rates_stream_at_once(tmp_path, rate):
    # A Sound of such a file is converted whole to the device's rate (24,000 times as many frames
    # at 2 Hz); music is resampled a piece at a time by the mixer, which costs no more than usual.
    path = tmp_path / "slow.wav"
    path.write_bytes(hostile_wav(rate=rate))
    m = Music.load(path)
    assert m.length == pytest.approx(100 / rate)
    m.play()
    start = time.monotonic()
    for _ in range(10):
        m.update()
    m.seek(m.length / 2)
    m.update()
    assert time.monotonic() - start < 1.0
    assert 0.0 <= m.time_played <= m.length
    m.unload()


def test_a_missing_file_or_a_directory_is_refused_naming_it(tmp_path):
    with pytest.raises(FileNotFoundError) as info:
        Music.load(missing := tmp_path / "missing.ogg")
    assert info.value.filename is missing  # the object passed, as open() gives it
    with pytest.raises(ValueError, match="is a directory"):
        Music.load(tmp_path)


@pytest.mark.parametrize(
    "argument, error", [(None, TypeError), (3, TypeError), ("a\0b.wav", ValueError), (b"a\0.wav", ValueError)]
)
def test_load_refuses_what_is_not_a_file_name(argument, error):
    with pytest.raises(error):
        Music.load(argument)


def test_without_an_audio_device_load_is_refused(files):
    proc = run_python(
        f"""
from tarnel.music import Music
try:
    Music.load({files["short"]!r})
except RuntimeError as e:
    print(e)
"""
    )
    assert proc.stdout.startswith("no audio device is open")


# --- playback in real time -----------------------------------------------------------------------


@paced
def test_time_played_advances_with_update_and_seek_moves_it(music):
    music.play()
    assert music.playing
    assert play_until(music, lambda m: m.time_played > 0.3)
    music.seek(4.0)
    assert play_until(music, lambda m: 4.0 <= m.time_played < 4.8, timeout=3)
    assert play_until(music, lambda m: m.time_played > 4.5)
    music.seek(1.0)
    assert play_until(music, lambda m: 1.0 <= m.time_played < 1.8, timeout=3)


@paced
def test_without_looping_the_music_stops_at_its_end(files):
    m = Music.load(files["short"])
    m.looping = False
    m.play()
    start = time.monotonic()
    assert play_until(m, lambda m: not m.playing)
    # It played (the sink consumes in real time): not stopped at once.
    assert time.monotonic() - start > 0.5
    m.unload()


@paced
def test_with_looping_the_music_plays_on_past_its_end(files):
    m = Music.load(files["short"])
    m.play()
    assert play_until(m, lambda m: m.time_played > 0.5)
    assert play_until(m, lambda m: m.time_played < 0.5)  # it went round
    assert m.playing
    m.unload()


@paced
@pytest.mark.parametrize("name", ["xm", "mod"])
def test_modules_play(files, name):
    m = Music.load(files[name])
    m.play()
    assert play_until(m, lambda m: m.time_played > 0.5)
    assert m.playing
    m.unload()


def test_playback_controls_reach_raylib(music):
    assert_playback_controls(music)


@pytest.mark.parametrize("position", [float("nan"), -float("nan")])
def test_seek_refuses_nan(music, position):
    with pytest.raises(ValueError, match="position must be a number of seconds"):
        music.seek(position)


@pytest.mark.parametrize("position", [-1e300, -1.0, 0.0, 6.0, 6.5, 1e300, float("inf"), -float("inf")])
def test_seek_clamps_to_the_music(music, position):
    music.looping = False
    music.play()
    music.seek(position)
    music.update()
    assert 0.0 <= music.time_played <= music.length


def test_seek_refuses_what_is_not_a_number(music):
    with pytest.raises(TypeError):
        music.seek("1")


# --- properties ---------------------------------------------------------------------------------------


def test_cached_properties_are_the_musics_own(music):
    music.volume, music.pitch, music.pan = 0.25, 1.5, 0.0
    assert (music.volume, music.pitch, music.pan) == (0.25, 1.5, 0.0)
    assert (Music().volume, Music().pitch, Music().pan) == (0.0, 0.0, 0.0)


@pytest.mark.parametrize("name", ["volume", "pitch", "pan"])
def test_cached_properties_refuse_bad_values_and_deletion(music, name):
    assert_cached_property_refusals(music, QUAL, name)


def test_looping_is_a_bool(music):
    music.looping = False
    assert music.looping is False
    for value in (1, None, "yes"):
        with pytest.raises(TypeError, match="looping must be a bool"):
            music.looping = value
    with pytest.raises(NotImplementedError):
        del music.looping
    assert music.looping is False


@pytest.mark.parametrize("name", ["valid", "playing", "length", "time_played"])
def test_read_only_properties(music, name):
    with pytest.raises(AttributeError):
        setattr(music, name, 1)


@pytest.mark.parametrize("name", ["unload", "play", "stop", "pause", "resume", "update"])
def test_methods_without_parameters_refuse_arguments(music, name):
    assert_refuses_arguments(music, QUAL, name)


@pytest.mark.parametrize("action", PICKLING)
def test_pickling_and_copying_are_refused(music, action):
    with pytest.raises(TypeError, match=PICKLING_REFUSED):
        action(music)


def test_module_is_the_class_alone():
    assert [n for n in vars(music_module) if not n.startswith("__")] == ["Music"]
    assert Music.__module__ == "tarnel.music.music"


def test_every_public_name_has_a_docstring():
    for name in ["load", "play", "stop", "pause", "resume", "update", "seek", "unload"]:
        assert getattr(Music, name).__doc__, name
    for name in ["valid", "playing", "length", "time_played", "looping", "volume", "pitch", "pan"]:
        assert "\n\n" in Music.__dict__[name].__doc__, name
    assert Music.__doc__ and music_module.__doc__


# --- release and the native method table -----------------------------------------------------------


def test_unload_releases_once(music):
    music.unload()
    assert not music.valid and not music.playing
    assert (music.length, music.time_played) == (0.0, 0.0)
    music.unload()
    music.play(), music.update(), music.stop(), music.seek(1.0)


def test_a_subclass_instance_releases_once_when_it_goes(files):
    class Playlist(Music):
        pass

    m = Playlist.load(files["short"])  # load makes a Music, whatever the class it is called on
    assert type(m) is Music
    p = Playlist()
    p.extra = m
    assert not p.valid
    del p, m


MUSIC_SLOTS = [
    ("load", ctypes.py_object, [ctypes.py_object]),
    ("c_unload", None, [ctypes.py_object]),
]


def test_slot_0_loads_and_slot_1_releases(files):
    table = native_table(Music, MUSIC_SLOTS)
    load, unload = table["load"], table["c_unload"]
    m = load(files["short"])
    assert type(m) is Music and m.valid
    unload(m)
    assert not m.valid
    unload(m)
    with pytest.raises(FileNotFoundError):
        load(files["short"] + ".missing")


# --- guards proven in a child interpreter -------------------------------------------------------


def test_release_after_the_device_is_closed_does_not_crash(files):
    run_python(
        OPEN_DEVICE
        + f"""
from tarnel.music import Music
songs = [Music.load(p) for p in {[files["long"], files["xm"], files["mod"], files["short"]]!r}]
for m in songs[:3]:
    m.play(); m.update()
rl.CloseAudioDevice()
songs[0].unload()
songs[1].stop(); songs[1].update(); songs[1].seek(1.0)
songs[2].unload()
assert not songs[0].valid
"""
    )


@pytest.mark.parametrize(
    "reentry",
    ["m.unload()", "m.play(); m.update()", "m.stop()", "m.seek(1.0)", "m.volume = 0.5; m.time_played"],
)
def test_a_trace_log_callback_that_reaches_the_music_during_its_release(files, reentry):
    # UnloadMusicStream logs between freeing the stream and freeing the player; the log callback is
    # Python code that may use the object being released.
    proc = run_python(
        OPEN_DEVICE
        + f"""
from tarnel.music import Music
released = []
@ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
def log(level, text, args):
    if text.startswith(b"STREAM: Unloaded"):
        released.append(text)
        {reentry}
rl.SetTraceLogCallback(log)
rl.SetTraceLogLevel(3)
m = Music.load({files["long"]!r})
m.play(); m.update()
m.unload()
assert m.valid is False
print(len(released))
"""
    )
    assert proc.stdout.strip() == "1"


def xm_with(**fields):
    data = bytearray(trackers.xm())
    offsets = {"length": (64, 2), "restart": (66, 2), "order0": (80, 1), "rows": (60 + 276 + 5, 2)}
    for name, value in fields.items():
        at, width = offsets[name]
        data[at : at + width] = value.to_bytes(width, "little")
    return bytes(data)


def mod_with(at, value):
    data = bytearray(trackers.mod())
    data[at : at + len(value)] = value
    return bytes(data)


def many_patterns(count, order):
    """The module written here with `count` copies of its pattern and the song `order`."""
    data = trackers.mod()
    header = bytearray(data[:1084])
    header[950] = len(order)
    header[952 : 952 + len(order)] = bytes(order)
    return bytes(header) + data[1084 : 1084 + 1024] * count + data[1084 + 1024 :]


# Files that crashed or hung raylib's players: each is refused (ValueError) or plays as it can.
HOSTILE = {
    # jar_xm frees its context when the song names a pattern that is not there, and raylib frees it
    # again (glibc aborts on the double free)
    "missing-pattern.xm": xm_with(order0=5),
    # the order table's check counts in 8 bits: a song of 256 positions never ends it
    "long-song.xm": xm_with(length=256),
    # a pattern break to row 99 (D99) reads past the patterns
    "break.mod": mod_with(1084 + 4, bytes([0, 0, 0x0D, 0x99])),
    # an order entry of 200 (with the 201 patterns it needs) loads pattern pointers past jar_mod's
    # 128, over its own state: the player then never finishes measuring the song
    "order.mod": many_patterns(201, order=[0, 200]),
    # a loop starting past its sample's end makes the loop length wrap
    "loop.mod": mod_with(20 + 26, bytes([0x7F, 0xFF])),
}
PLAYS = {
    # a format dr_wav opens but cannot decode (tag 0x1234): UpdateMusicStream's loop rewound and
    # read nothing forever, holding the audio lock
    "unknown.wav": hostile_wav(tag=0x1234, bits=24, channels=2, data=bytes(6000)),
    # a pattern of 255 rows: jar_xm's estimate of its memory left out the alignment of its parts,
    # and its table of row loops ended past the allocation (glibc aborts on freeing it)
    "255-rows.xm": xm_with(rows=255),
    "256-rows.xm": xm_with(rows=256),
    # a jump back to the first position at the end of the song: it never comes back to its start
    # as jar_mod counts it, and measuring its length never ended
    "jump.mod": mod_with(1084 + 63 * 16 + 8, bytes([0, 0, 0x0B, 0x00])),
    # a QOA file whose header claims 2^24 samples: qoaplay read frames on past the data
    "claims.qoa": None,
}


@pytest.mark.parametrize("name", HOSTILE)
def test_hostile_modules_are_refused(tmp_path, name):
    path = tmp_path / name
    path.write_bytes(HOSTILE[name])
    proc = run_python(
        OPEN_DEVICE
        + f"""
from tarnel.music import Music
try:
    m = Music.load({str(path)!r})
except ValueError as e:
    print(e)
else:
    m.play(); m.update(); m.unload()
"""
    )
    assert proc.stdout.startswith("cannot decode music file")


@pytest.fixture
def qoa_file(raylib, files, tmp_path):
    """A QOA file written by raylib from a WAV file."""
    from test_sound_file_fuzz import qoa

    return qoa(raylib, tmp_path, pathlib.Path(files["short"]).read_bytes())


@pytest.mark.parametrize("name", PLAYS)
def test_damaged_files_that_hung_or_crashed_the_player_play(tmp_path, qoa_file, name):
    path = tmp_path / name
    path.write_bytes(
        PLAYS[name] if PLAYS[name] is not None else qoa_file[:4] + (1 << 24).to_bytes(4, "big") + qoa_file[8:]
    )
    proc = run_python(
        OPEN_DEVICE
        + f"""
from tarnel.music import Music
m = Music.load({str(path)!r})
m.play()
for _ in range(3):
    m.update(); m.seek(m.length / 2); m.update(); m.stop(); m.play()
m.unload()
print("played")
""",
        check=False,
    )
    assert proc.stdout.strip() == "played", proc.stderr[-2000:]
