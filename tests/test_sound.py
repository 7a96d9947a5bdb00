"""Sound on raylib's real audio device with real WAV files: loading, aliases, the stream wrapper,
playback, cached properties, garbage collection, the native method table, the binding to
pcmfeed, and the guards that keep raylib off released or foreign memory."""

import ctypes
import gc
import struct
import weakref

import pytest

from helpers import (
    BAD_UPDATES,
    OPEN_DEVICE,
    PICKLING,
    PICKLING_REFUSED,
    SOUND_SLOTS,
    AudioStreamInstance,
    OptionalInt,
    SoundInstance,
    assert_cached_property_refusals,
    assert_playback_controls,
    assert_refuses_arguments,
    child_source,
    entries,
    fields,
    heap_in_use,
    native_table,
    run_python,
    stream_releases,
    table_address,
)
from tarnel.pcmfeed import AudioStream
from tarnel.sound import Sound
from tarnel.sound import sound as sound_module

pytestmark = pytest.mark.usefixtures("audio_device")

QUAL = "tarnel.sound.sound.Sound"
BYTES_PER_FRAME = 8  # raylib converts every sound to the device's format: stereo 32-bit float


@pytest.fixture(scope="module")
def device_rate(audio_device, tmp_path_factory):
    """The device's sample rate, which raylib converts every sound to."""
    import wave

    path = tmp_path_factory.mktemp("rate") / "one.wav"
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(bytes(2))
    raw = audio_device.LoadSound(str(path).encode())
    rate = raw.stream.sampleRate
    audio_device.UnloadSound(raw)
    return rate


@pytest.fixture
def path(write_wav, device_rate):
    """A one-second file at the device's rate."""
    return write_wav(device_rate, rate=device_rate)


@pytest.fixture
def long_path(write_wav, device_rate):
    """A file long enough to go on playing for a while on the null device (which runs faster than
    real time)."""
    return write_wav(30 * device_rate, rate=device_rate, sample_width=1)


@pytest.fixture
def sound(path):
    s = Sound.load(path)
    yield s
    s.unload()


# --- loading --------------------------------------------------------------------------------------


def test_load_gives_a_sound_and_its_non_owning_stream(path, device_rate):
    s = Sound.load(path)
    assert (s.valid, s.is_alias, s.frame_count) == (True, False, device_rate)
    assert (s.volume, s.pitch, s.pan) == (1.0, 1.0, 0.5)
    w = s.stream
    assert type(w) is AudioStream and w is s.stream
    assert (w.volume, w.pitch, w.pan) == (1.0, 1.0, 0.5)
    assert w.valid
    r, wr = SoundInstance.of(s), AudioStreamInstance.of(w)
    assert fields(wr.raw) == fields(r.raw.stream) and wr.is_owner == 0
    assert (r.raw.stream.sampleSize, r.raw.stream.channels, r.raw.stream.sampleRate) == (32, 2, device_rate)
    assert r.vtab == table_address(Sound) and r.stream == id(w)
    s.unload()


@pytest.mark.parametrize("rate, channels, width", [(22050, 1, 2), (8000, 2, 1), (96000, 2, 2)])
def test_frame_count_is_in_the_devices_format(raylib, write_wav, device_rate, rate, channels, width):
    path = write_wav(1000, rate=rate, channels=channels, sample_width=width)
    s = Sound.load(path)
    raw = raylib.LoadSound(path.encode())
    assert s.frame_count == raw.frameCount
    assert abs(s.frame_count - 1000 * device_rate / rate) < 2
    raylib.UnloadSound(raw)
    s.unload()


def test_load_by_keyword_on_the_class_or_an_instance(path):
    for s in (Sound.load(file_name=path), Sound().load(path)):
        assert type(s) is Sound and s.valid
        s.unload()


def test_load_and_load_alias_are_annotated_static_functions():
    for name, parameter in (("load", {"file_name": "str"}), ("load_alias", {"source": "Sound"})):
        f = getattr(Sound, name)
        assert isinstance(Sound.__dict__[name], staticmethod)
        assert (f.__name__, f.__qualname__, f.__module__) == (name, f"Sound.{name}", "tarnel.sound.sound")
        assert f.__annotations__ == {**parameter, "return": "Sound"}


class Text(str):
    pass


@pytest.mark.parametrize(
    "argument, error",
    [
        (b"sound.wav", TypeError),
        (Text("sound.wav"), TypeError),
        (3, TypeError),
        (None, AttributeError),
        ("\udcff.wav", UnicodeEncodeError),
        ("sound.wav\0x.ogg", ValueError),  # raylib would load sound.wav
    ],
)
def test_load_refuses_what_is_not_a_str(argument, error):
    with pytest.raises(error) as info:
        Sound.load(argument)
    assert f"{QUAL}.load" in entries(info)


@pytest.mark.parametrize(
    "call", [lambda: Sound.load(), lambda: Sound.load("a", "b"), lambda: Sound.load(name="a")]
)
def test_load_binding_errors(call):
    with pytest.raises(TypeError):
        call()


def test_a_file_raylib_cannot_load_gives_an_invalid_sound(tmp_path):
    for name in ("missing.wav", "empty.wav"):
        (tmp_path / "empty.wav").write_bytes(b"")
        s = Sound.load(str(tmp_path / name))
        assert (s.valid, s.frame_count, s.stream.valid) == (False, 0, False)
        s.play()
        assert s.playing is False
        s.unload()


def test_allocation_alone_gives_an_empty_sound(raylib):
    class Sub(Sound):
        pass

    for s in (Sound(), Sound(1, x=2), Sound.__new__(Sound), Sub()):
        assert (s.valid, s.stream, s.is_alias, s.frame_count, s.playing) == (False, None, False, 0, False)
        assert (s.volume, s.pitch, s.pan) == (0.0, 0.0, 0.0)
        assert SoundInstance.of(s).vtab == table_address(Sound)
        s.unload()
        s.play()
        s.update(b"", 0)
        s.volume = 0.5
        assert s.volume == 0.5


# --- playback, update ---------------------------------------------------------------------------


def test_playback_controls_reach_raylib(long_path):
    s = Sound.load(long_path)
    assert_playback_controls(s)
    s.play()
    s.update(bytes(BYTES_PER_FRAME * 100), 100)  # raylib stops a sound it updates
    assert s.playing is False
    s.unload()


def test_update_by_keyword_and_with_the_whole_sound(sound):
    sound.update(frame_count=10, data=bytearray(BYTES_PER_FRAME * 10))
    sound.update(memoryview(bytes(BYTES_PER_FRAME * sound.frame_count)), sound.frame_count)
    assert sound.valid


@pytest.mark.parametrize("data, frame_count, error", BAD_UPDATES)
def test_update_refuses_bad_arguments(sound, data, frame_count, error):
    with pytest.raises(error) as info:
        sound.update(data, frame_count)
    assert f"{QUAL}.update" in entries(info)


def test_update_refuses_counts_beyond_the_data_or_the_sound(sound, device_rate):
    cases = [
        (bytes(80), -1, "frame_count must not be negative (got -1)"),
        (bytes(80), 11, "frame_count 11 is more than the 10 frames that data holds"),
        (bytes(87), 11, "frame_count 11 is more than the 10 frames that data holds"),
        (
            bytes(BYTES_PER_FRAME * (device_rate + 1)),
            device_rate + 1,
            f"frame_count {device_rate + 1} is more than the {device_rate} frames the sound holds",
        ),
    ]
    for data, frame_count, message in cases:
        with pytest.raises(ValueError) as info:
            sound.update(data, frame_count)
        assert str(info.value) == message


# --- properties, methods, pickling ---------------------------------------------------------------


def test_cached_properties_are_the_sounds_own(sound):
    sound.volume = 0.3
    sound.pitch = 2
    sound.pan = -7
    assert (sound.volume, sound.pitch, sound.pan) == (0.30000001192092896, 2.0, -7.0)
    assert (sound.stream.volume, sound.stream.pitch, sound.stream.pan) == (1.0, 1.0, 0.5)
    r = SoundInstance.of(sound)
    assert (r.volume, r.pitch, r.pan) == (0.30000001192092896, 2.0, -7.0)


@pytest.mark.parametrize("name", ["volume", "pitch", "pan"])
def test_cached_properties_refuse_bad_values_and_deletion(sound, name):
    assert_cached_property_refusals(sound, QUAL, name)


@pytest.mark.parametrize("name", ["valid", "is_alias", "frame_count", "stream", "playing"])
def test_read_only_properties(sound, name):
    with pytest.raises(AttributeError):
        setattr(sound, name, 1)


@pytest.mark.parametrize("name", ["unload", "play", "stop", "pause", "resume"])
def test_methods_without_parameters_refuse_arguments(sound, name):
    assert_refuses_arguments(sound, QUAL, name)
    assert sound.valid


@pytest.mark.parametrize("action", PICKLING)
def test_pickling_and_copying_are_refused(sound, action):
    with pytest.raises(TypeError, match=PICKLING_REFUSED):
        action(sound)


def test_module_is_the_class_alone():
    assert [n for n in vars(sound_module) if not n.startswith("__")] == ["Sound"]


# --- release and the stream wrapper --------------------------------------------------------------


def test_unload_releases_once_and_leaves_the_wrapper_without_a_stream(path, device_rate):
    s = Sound.load(path)
    w = s.stream
    s.unload()
    assert (s.valid, s.frame_count, s.stream is w) == (False, device_rate, True)
    assert w.valid is False and AudioStreamInstance.of(w).raw.buffer is None
    w.play()
    w.update(bytes(80), 10)
    w.volume = 0.5
    assert w.playing is False
    s.unload()
    assert SoundInstance.of(s).raw.frameCount == device_rate


def test_the_wrappers_unload_leaves_the_sound_playable(long_path):
    s = Sound.load(long_path)
    s.stream.unload()
    assert s.valid and s.stream.valid
    s.play()
    assert s.playing
    s.unload()


def test_a_wrapper_given_its_own_stream_is_left_alone(raylib, path):
    s = Sound.load(path)
    w = s.stream
    w.__init__(44100, 16, 2)
    s.unload()
    assert w.valid
    del s
    with stream_releases(raylib) as released:
        del w
    assert len(released) == 1


def test_the_last_reference_releases_once_while_the_wrapper_lives(long_path):
    s = Sound.load(long_path)
    w = s.stream
    size = s.frame_count * BYTES_PER_FRAME
    before = heap_in_use()
    del s
    after = heap_in_use()
    assert w.valid is False
    if before is not None:
        assert before - after >= size
    w.update(bytes(80), 10)


def test_a_released_wrapper_never_passes_the_buffer_on():
    """Without the guard, the wrapper would hand raylib the freed buffer (whose sample data was a
    mapping of its own, now unmapped)."""
    run_python(
        OPEN_DEVICE
        + BIG_SOUND
        + """
from tarnel.sound import Sound
for how in ("unload", "del"):
    s = Sound.load(path)
    w = s.stream
    s.unload() if how == "unload" else None
    del s
    w.update(bytes(8 * 4096), 4096)
    w.volume = 0.5
    w.play()
    assert not w.valid
"""
    )


# A sound whose samples (90 s converted to stereo float: 34.56 MB) are over glibc's largest mmap
# threshold, so they are always a mapping of their own and unmapped when raylib frees them: any
# later access to them is a SIGSEGV rather than a silent read of freed heap.
BIG_SOUND = """
import os, tempfile, wave
path = os.path.join(tempfile.mkdtemp(), "big.wav")
with wave.open(path, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(1)
    w.setframerate(48000)
    w.writeframes(bytes(90 * 48000))
"""


# --- aliases --------------------------------------------------------------------------------------


def test_load_alias_shares_the_source(sound, device_rate):
    a = Sound.load_alias(source=sound)
    assert (a.is_alias, sound.is_alias, a.valid, a.frame_count) == (True, False, True, device_rate)
    assert (a.volume, a.pitch, a.pan) == (1.0, 1.0, 0.5)
    assert type(a.stream) is AudioStream and a.stream.valid and a.stream is not sound.stream
    b = sound.load_alias(a)  # an alias of an alias plays the same samples
    assert b.is_alias and b.valid and b.frame_count == device_rate
    b.unload()
    assert a.valid and sound.valid


@pytest.mark.parametrize("source", [None, 3, "sound.wav"])
def test_load_alias_refuses_what_is_not_a_sound(source):
    with pytest.raises(TypeError) as info:
        Sound.load_alias(source)
    assert f"{QUAL}.load_alias" in entries(info)


def test_load_alias_refuses_a_source_without_a_sound(tmp_path, path):
    released = Sound.load(path)
    released.unload()
    for source in (Sound(), Sound.load(str(tmp_path / "missing.wav")), released):
        with pytest.raises(ValueError, match="^source holds no sound") as info:
            Sound.load_alias(source)
        assert f"{QUAL}.load_alias" in entries(info)


def test_load_alias_of_a_source_without_samples_gives_an_invalid_alias(write_wav):
    s = Sound.load(write_wav(0))
    a = Sound.load_alias(s)
    assert a.is_alias and not a.valid
    a.unload()
    s.unload()


def test_an_alias_keeps_its_source_alive(path, device_rate):
    a = Sound.load_alias(Sound.load(path))
    gc.collect()
    assert a.valid and a.frame_count == device_rate
    a.update(bytes(BYTES_PER_FRAME * device_rate), device_rate)
    assert SoundInstance.of(a).raw.stream.buffer is not None
    a.unload()


def test_releasing_a_source_releases_its_aliases_first(sound):
    aliases = [Sound.load_alias(sound) for _ in range(3)]
    deeper = Sound.load_alias(aliases[1])
    wrappers = [a.stream for a in aliases + [deeper]]
    aliases[2].unload()
    sound.unload()
    assert [a.valid for a in aliases + [deeper]] == [False] * 4
    assert [w.valid for w in wrappers] == [False] * 4
    assert not sound.valid
    for a in aliases + [deeper]:
        a.play()
        a.update(bytes(80), 10)
        a.unload()


def test_releasing_an_alias_leaves_its_source(long_path):
    s = Sound.load(long_path)
    a = Sound.load_alias(s)
    del a
    s.play()
    assert s.valid and s.playing
    s.unload()


def test_the_source_is_freed_with_its_last_alias(long_path):
    s = Sound.load(long_path)
    size = s.frame_count * BYTES_PER_FRAME
    a = Sound.load_alias(s)
    source_ref = SoundInstance.of(s)
    del s
    assert source_ref.raw.stream.buffer is not None  # the alias holds it
    before = heap_in_use()
    del a
    after = heap_in_use()
    if before is not None:
        assert before - after >= size


def test_aliases_never_reach_released_samples():
    """Without the guard, each alias here writes into the unmapped samples of its source."""
    run_python(
        OPEN_DEVICE
        + BIG_SOUND
        + """
from tarnel.sound import Sound
frames = 4096
source = Sound.load(path)
alias = Sound.load_alias(source)
source.unload()
alias.update(bytes(8 * frames), frames)
alias.play()
assert not alias.valid

temporary = Sound.load_alias(Sound.load(path))
temporary.update(bytes(8 * frames), frames)
temporary.play()
assert temporary.valid

source = Sound.load(path)
alias = Sound.load_alias(source)
del source
alias.update(bytes(8 * frames), frames)
"""
    )


def test_a_long_chain_of_aliases_is_released_without_deep_native_recursion():
    proc = run_python(
        OPEN_DEVICE
        + """
import os, resource, tempfile, threading, wave
path = os.path.join(tempfile.mkdtemp(), "short.wav")
with wave.open(path, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000); w.writeframes(bytes(200))
from tarnel.sound import Sound

def chain():
    root = Sound.load(path)
    last = root
    for _ in range(2000):
        last = Sound.load_alias(last)
    root.unload()          # releases the whole chain, deepest first
    assert not last.valid
    root = Sound.load(path)
    last = root
    for _ in range(2000):
        last = Sound.load_alias(last)
    del root
    del last               # frees the whole chain
    print("ok")

threading.stack_size(64 * 1024)
t = threading.Thread(target=chain)
t.start()
t.join()
"""
    )
    assert proc.stdout.strip() == "ok"


# --- garbage collection ---------------------------------------------------------------------------


def test_sounds_take_part_in_garbage_collection(sound):
    assert gc.is_tracked(sound) and gc.is_tracked(Sound())
    assert sound.stream in gc.get_referents(sound)
    alias = Sound.load_alias(sound)
    assert sound in gc.get_referents(alias)
    alias.unload()
    assert sound not in gc.get_referents(alias)


def test_a_cycle_through_a_subclass_instance_is_collected_and_releases_once(long_path):
    class Holder(Sound):
        pass

    gc.collect()
    h = Holder()
    h.me = h
    h.sound = Sound.load(long_path)
    h.alias = Sound.load_alias(h.sound)
    size = h.sound.frame_count * BYTES_PER_FRAME
    wrappers = [h.sound.stream, h.alias.stream]
    gone = weakref.ref(h)
    before = heap_in_use()
    del h
    assert gone() is not None
    gc.collect()
    after = heap_in_use()
    assert gone() is None
    assert [w.valid for w in wrappers] == [False, False]
    if before is not None:
        assert before - after >= size


def test_a_cleared_sound_leaves_its_wrapper_without_a_stream():
    """Collection may clear a sound before freeing it; a wrapper kept elsewhere must not keep the
    buffer either way."""
    run_python(
        OPEN_DEVICE
        + BIG_SOUND
        + """
import gc
import struct
from tarnel.sound import Sound
class Holder(Sound):
    pass
for _ in range(3):
    h = Holder()
    h.me = h
    h.sound = Sound.load(path)
    w = h.sound.stream
    del h
    gc.collect()
    w.update(bytes(8 * 4096), 4096)
    assert not w.valid
"""
    )


# --- the native method table ----------------------------------------------------------------------


@pytest.fixture
def table():
    return native_table(Sound, SOUND_SLOTS)


@pytest.mark.parametrize(
    "count, value, is_alias",
    [(None, None, False), (0, 1, False), (-1, 1, False), (1, 0, False), (1, 1, True)],
)
def test_slot_0_new_takes_a_record_and_makes_its_stream(raylib, table, path, count, value, is_alias):
    raw = raylib.LoadSound(path.encode())
    opt = None if count is None else ctypes.pointer(OptionalInt(count, value))
    s = table["new"](raw, opt)
    assert type(s) is Sound and s.valid and s.is_alias is is_alias
    r = SoundInstance.of(s)
    assert fields(r.raw.stream) == fields(raw.stream) and r.raw.frameCount == raw.frameCount
    assert (s.volume, s.pitch, s.pan) == (1.0, 1.0, 0.5)
    w = AudioStreamInstance.of(s.stream)
    assert type(s.stream) is AudioStream and w.is_owner == 0 and fields(w.raw) == fields(raw.stream)
    if is_alias:
        SoundInstance.of(s).is_alias = 0  # this record is a whole sound: release it as one
    s.unload()


def test_slot_0_new_takes_an_alias_record(raylib, table, path):
    source = raylib.LoadSound(path.encode())
    alias = table["new"](raylib.LoadSoundAlias(source), ctypes.pointer(OptionalInt(1, 1)))
    assert alias.is_alias and alias.valid
    alias.unload()  # UnloadSoundAlias: the samples stay with the source
    assert raylib.IsSoundValid(source)
    raylib.UnloadSound(source)


def test_slot_0_new_accepts_a_record_without_a_sound(table):
    from helpers import SoundRecord

    s = table["new"](SoundRecord(), None)
    assert not s.valid and type(s.stream) is AudioStream and not s.stream.valid
    s.unload()


def test_slot_1_c_unload_releases_once(table, path):
    s = Sound.load(path)
    a = Sound.load_alias(s)
    table["c_unload"](s)
    assert not s.valid and not a.valid and not s.stream.valid
    table["c_unload"](s)
    table["c_unload"](Sound())


# --- guards proven in a child interpreter -------------------------------------------------------


@pytest.mark.parametrize(
    "code, message",
    [
        ("Sound.load_alias(Sound())", "source holds no sound"),
        ("s = Sound.load(path); s.unload(); Sound.load_alias(s)", "source holds no sound"),
        # raylib copies frame_count * 8 bytes into the sound's samples unchecked: far past them ...
        ("Sound.load(small).update(bytes(8 * 8_000_000), 8_000_000)", "frame_count 8000000 is more than"),
        # ... or, for a negative count, about 4 GiB.
        ("Sound.load(small).update(bytes(8), -1)", "frame_count must not be negative"),
        # and reads them from the data without knowing its length
        ("Sound.load(path).update(page_end(64), 4096)", "frame_count 4096 is more than the 8 frames"),
    ],
    ids=["empty source", "released source", "past the sound", "negative", "past the data"],
)
def test_guards_against_crashes_in_raylib(code, message):
    proc = run_python(
        OPEN_DEVICE
        + BIG_SOUND
        + f"""
import mmap
area = mmap.mmap(-1, 2 * mmap.PAGESIZE)
start = ctypes.addressof(ctypes.c_char.from_buffer(area))
assert ctypes.CDLL(None).mprotect(ctypes.c_void_p(start + mmap.PAGESIZE), mmap.PAGESIZE, 0) == 0
def page_end(nbytes):
    return memoryview(area)[mmap.PAGESIZE - nbytes : mmap.PAGESIZE]
small = os.path.join(os.path.dirname(path), "small.wav")
with wave.open(small, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000); w.writeframes(bytes(2))
from tarnel.sound import Sound
try:
    {code}
except ValueError as e:
    print(e)
else:
    raise SystemExit("not refused")
"""
    )
    assert proc.stdout.startswith(message)


def adpcm_wav(*, bits=16, block_align=2, channels=1, rate=8000):
    """A 108-byte WAV that claims MS-ADPCM; raylib's decoder makes 4294967176 frames of it."""
    coefficients = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    extra = struct.pack("<HH", 2, len(coefficients)) + b"".join(struct.pack("<hh", *c) for c in coefficients)
    fmt = (
        struct.pack("<HHIIHHH", 2, channels, rate, rate * block_align, block_align, bits, len(extra)) + extra
    )
    data = bytes(range(30))
    body = (
        b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    )
    return b"RIFF" + struct.pack("<I", len(body)) + body


def test_a_file_whose_wave_raylib_cannot_convert_gives_an_invalid_sound(tmp_path):
    hostile = tmp_path / "adpcm.wav"
    hostile.write_bytes(adpcm_wav())
    assert hostile.stat().st_size == 108
    proc = run_python(
        OPEN_DEVICE
        + f"""
from tarnel.sound import Sound
s = Sound.load({str(hostile)!r})
print(s.valid, s.frame_count, s.stream.valid)
s.unload()
"""
    )
    assert proc.stdout.split() == ["False", "0", "False"]


def test_aliases_made_and_released_keep_no_c_heap(sound):
    # raylib 6.0's UnloadSoundAlias left each alias's converter residual (64 bytes) behind.
    for _ in range(100):
        Sound.load_alias(sound).unload()
    before = heap_in_use()
    if before is None:
        pytest.skip("the C heap cannot be measured under this allocator")
    for _ in range(10_000):
        Sound.load_alias(sound).unload()
    assert heap_in_use() - before < 64 * 10_000 // 10


def test_release_after_the_device_is_closed_does_not_crash():
    # CloseAudioDevice destroys the mutex that the releases then lock; glibc answers EINVAL and
    # nothing is touched (the mixing thread is gone). Released explicitly and at exit.
    run_python(
        OPEN_DEVICE
        + BIG_SOUND
        + """
from tarnel.sound import Sound
sounds = [Sound.load(path) for _ in range(3)]
aliases = [Sound.load_alias(s) for s in sounds]
wrappers = [s.stream for s in sounds + aliases]
sounds[0].play()
aliases[1].play()
rl.CloseAudioDevice()
sounds[0].unload()
aliases[1].unload()
assert not aliases[0].valid and not wrappers[0].valid
sounds[2].stop()
sounds[2].update(bytes(80), 10)
late = Sound.load(path)
"""
    )


# --- binding to pcmfeed ---------------------------------------------------------------------------


def test_a_class_left_by_a_failed_import_refuses_to_be_made():
    # The class is readied before the binding to pcmfeed fails, and stays reachable.
    proc = run_python(
        """
import ctypes, sys
sys.modules["tarnel.pcmfeed.pcmfeed"] = None
try:
    import tarnel.sound.sound
except ImportError:
    pass
[cls] = [c for c in object.__subclasses__() if c.__name__ == "Sound"]
get = ctypes.pythonapi.PyCapsule_GetPointer
get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
table = get(cls.__dict__["__pyx_vtable__"], None)
class Record(ctypes.Structure):
    _fields_ = [("buffer", ctypes.c_void_p), ("processor", ctypes.c_void_p), ("rate", ctypes.c_uint),
                ("size", ctypes.c_uint), ("channels", ctypes.c_uint), ("frames", ctypes.c_uint)]
native_new = ctypes.PYFUNCTYPE(ctypes.py_object, Record, ctypes.c_void_p)(ctypes.c_void_p.from_address(table).value)
for make in (lambda: cls(), lambda: cls.__new__(cls), lambda: type("Sub", (cls,), {})(), lambda: native_new(Record(), None)):
    try:
        make()
    except ImportError as e:
        print(e)
    else:
        print("made")
"""
    )
    assert (
        proc.stdout.splitlines()
        == ["tarnel.sound.sound did not finish loading (its import failed): Sound cannot be used"] * 4
    )


def test_a_failed_import_of_pcmfeed_fails_the_import_and_a_later_one_retries():
    proc = run_python(
        child_source(entries)
        + """
import sys

class Block:
    def find_spec(self, name, path=None, target=None):
        if name == "tarnel.pcmfeed.pcmfeed":
            raise ImportError("pcmfeed blocked")

blocker = Block()
sys.meta_path.insert(0, blocker)
try:
    import tarnel.sound.sound
except ImportError as e:
    assert "pcmfeed blocked" in str(e)
    assert "init tarnel.sound.sound" in entries(e)
else:
    raise SystemExit("imported")
sys.meta_path.remove(blocker)
import tarnel.sound.sound
from tarnel.sound import Sound
from tarnel.pcmfeed import AudioStream
assert tarnel.sound.sound.Sound is Sound
print("ok")
"""
    )
    assert proc.stdout.strip() == "ok"


FAKE_PCMFEED = """
import sys, types, warnings
import tarnel.pcmfeed.pcmfeed as real
fake = types.ModuleType("tarnel.pcmfeed.pcmfeed")
sys.modules["tarnel.pcmfeed.pcmfeed"] = fake
capsule = real.AudioStream.__dict__["__pyx_vtable__"]
def cls(slots, **namespace):
    return type("AudioStream", (), {"__slots__": tuple(f"s{i}" for i in range(slots)), **namespace})
"""


@pytest.mark.parametrize(
    "setup, error",
    [
        ("fake.AudioStream = 3", "TypeError"),
        ("pass", "AttributeError"),
        ("fake.AudioStream = cls(3, __pyx_vtable__=capsule)", "ValueError"),
        ("fake.AudioStream = cls(7)", "KeyError"),
        ("fake.AudioStream = cls(7, __pyx_vtable__=3)", "ValueError"),
        (
            "fake.AudioStream = cls(8, __pyx_vtable__=capsule); warnings.simplefilter('error')",
            "RuntimeWarning",
        ),
    ],
    ids=["not a class", "no class", "smaller", "no table", "not a capsule", "larger, warning as error"],
)
def test_the_imported_class_check(setup, error):
    proc = run_python(
        FAKE_PCMFEED
        + f"""
{setup}
try:
    import tarnel.sound.sound
except Exception as e:
    print(type(e).__name__)
else:
    print("imported")
"""
    )
    assert proc.stdout.strip() == error


def test_a_larger_imported_class_only_warns():
    proc = run_python(
        FAKE_PCMFEED
        + OPEN_DEVICE
        + """
fake.AudioStream = cls(8, __pyx_vtable__=capsule)
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    from tarnel.sound import Sound
assert [w.category for w in caught] == [RuntimeWarning]
assert Sound.load("missing.wav").stream.__class__ is real.AudioStream
print("ok")
"""
    )
    assert proc.stdout.strip() == "ok"


def test_without_an_audio_device_everything_reads_invalid(tmp_path):
    run_python(
        BIG_SOUND.replace("90 * 48000", "4800")
        + """
from tarnel.sound import Sound
from tarnel.pcmfeed import AudioStream
s = Sound.load(path)
assert not s.valid and not s.stream.valid
s.play()
s.update(b"", 0)
assert not s.playing
stream = AudioStream(44100, 16, 2)
stream.update(bytes(400), 100)
stream.play()
assert not stream.valid and not stream.playing
"""
    )


@pytest.mark.parametrize("rate, loads", [(2, False), (999, False), (1000, True), (8000, True)])
def test_sample_rates_below_the_floor_give_an_invalid_sound(write_wav, rate, loads):
    """Below 1 kHz a file is refused, as any file raylib cannot load: converted to the device's
    rate, the 44 KB of a file claiming 2 Hz would become 4 GB."""
    s = Sound.load(write_wav(22050 if rate == 2 else 500, rate=rate))
    assert s.valid is loads and (s.frame_count > 0) is loads
    s.unload()


FIFO_READER = """
import faulthandler, os, sys, threading, time
faulthandler.dump_traceback_later(60, exit=True)  # a hang ends the child, with its stacks
fifo = sys.argv[1]
os.mkfifo(fifo)
"""


def test_load_from_a_fifo_fed_by_another_thread(tmp_path, write_wav):
    """The file is read with the interpreter lock released: a FIFO whose writer is a thread of the
    same program needs that thread to run while the load waits (held, both hung for ever)."""
    path = write_wav(4800, rate=48000)
    data = open(path, "rb").read()
    proc = run_python(
        OPEN_DEVICE
        + FIFO_READER
        + f"""
from tarnel.sound import Sound
def feed():
    time.sleep(0.2)  # Sound.load is waiting by now, and this thread needs the lock to go on
    with open(fifo, "wb") as f:
        f.write({data!r})
writer = threading.Thread(target=feed)
writer.start()
s = Sound.load(fifo)
writer.join()
# the same samples as from the plain file (at the device's rate)
print(s.valid, s.frame_count == Sound.load({str(path)!r}).frame_count > 0)
""",
        argv=[str(tmp_path / "fifo.wav")],
    )
    assert proc.stdout.split()[-2:] == ["True", "True"]
