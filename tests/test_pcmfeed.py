"""AudioStream on raylib's real audio device: construction, feeding, playback, cached properties,
ownership, the native method table, and the guards that keep raylib inside the caller's buffer."""

import array
import ctypes

import numpy as np
import pytest

from helpers import (
    AUDIO_STREAM_SLOTS,
    BAD_UPDATES,
    OPEN_DEVICE,
    PICKLING,
    PICKLING_REFUSED,
    STREAM_UNLOADED,
    AudioStreamInstance,
    AudioStreamRecord,
    OptionalInt,
    assert_cached_property_refusals,
    assert_playback_controls,
    assert_refuses_arguments,
    entries,
    fields,
    heap_in_use,
    native_table,
    optional,
    run_python,
    stream_releases,
    table_address,
)
from tarnel.pcmfeed import AudioStream
from tarnel.pcmfeed import pcmfeed as pcmfeed_module

pytestmark = pytest.mark.usefixtures("audio_device")

QUAL = "tarnel.pcmfeed.pcmfeed.AudioStream"


def record(stream):
    return AudioStreamInstance.of(stream)


@pytest.fixture
def stream():
    s = AudioStream(44100, 16, 2)
    yield s
    s.unload()


@pytest.fixture
def table():
    return native_table(AudioStream, AUDIO_STREAM_SLOTS)


# --- construction ----------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "make",
    [
        lambda: AudioStream(44100, 16, 2),
        lambda: AudioStream(sample_rate=44100, sample_size=16, channels=2),
        lambda: AudioStream(44100, channels=2, sample_size=16),
    ],
    ids=["positional", "keywords", "mixed"],
)
def test_construction_loads_an_owning_stream(make):
    s = make()
    r = record(s)
    assert (r.raw.sampleRate, r.raw.sampleSize, r.raw.channels) == (44100, 16, 2)
    assert r.raw.buffer and r.is_owner == 1
    assert s.valid is True
    assert (s.volume, s.pitch, s.pan) == (1.0, 1.0, 0.5)
    assert s.playing is False and s.processed is True
    s.unload()


def test_instance_record_is_the_native_layout():
    assert AudioStream.__basicsize__ == ctypes.sizeof(AudioStreamInstance)
    assert not hasattr(AudioStream(44100, 16, 1), "__dict__")


@pytest.mark.parametrize(
    "args, rate",
    [((44100.9, 16, 2), 44100), ((True, 16, 2), 1), ((-1, 16, 2), 4294967295), ((-(2**31), 16, 2), 2**31)],
)
def test_integer_arguments_reach_raylib_as_unsigned_bit_patterns(args, rate):
    s = AudioStream(*args)
    assert record(s).raw.sampleRate == rate
    s.unload()


@pytest.mark.parametrize(
    "args, kwargs, error",
    [
        ((44100, 16), {}, TypeError),
        ((44100, 16, 2, 1), {}, TypeError),
        ((44100, 16, 2), {"sample_rate": 1}, TypeError),
        ((44100, 16), {"channel": 2}, TypeError),
        (("44100", 16, 2), {}, TypeError),
        ((44100, None, 2), {}, TypeError),
        ((2**31, 16, 2), {}, OverflowError),
        ((44100, 16, -(2**31) - 1), {}, OverflowError),
    ],
)
def test_refused_construction_leaves_the_object_unchanged(stream, args, kwargs, error):
    stream.volume = 0.25
    before = fields(record(stream).raw), record(stream).is_owner, stream.volume
    with pytest.raises(error) as info:
        stream.__init__(*args, **kwargs)
    assert (fields(record(stream).raw), record(stream).is_owner, stream.volume) == before
    assert f"{QUAL}.__init__" in entries(info)
    with pytest.raises(error):
        AudioStream(*args, **kwargs)


def test_allocation_alone_holds_no_stream(raylib):
    s = AudioStream.__new__(AudioStream)
    r = record(s)
    assert (r.raw.buffer, r.is_owner, r.vtab) == (None, 0, table_address(AudioStream))
    assert s.valid is False and s.playing is False and s.processed is False
    assert (s.volume, s.pitch, s.pan) == (0.0, 0.0, 0.0)
    with stream_releases(raylib) as released:
        s.unload()
        del s
    assert released == []


def test_init_again_loads_a_second_stream_and_overwrites_the_record(raylib):
    s = AudioStream(44100, 16, 2)
    first = record(s).raw.buffer
    kept = AudioStreamRecord.from_buffer_copy(record(s).raw)
    s.__init__(22050, 8, 1)
    assert record(s).raw.buffer != first and record(s).raw.sampleRate == 22050
    with stream_releases(raylib) as released:
        del s
    assert len(released) == 1
    raylib.UnloadAudioStream(kept)  # the first stream is no longer this object's


def test_subclass_gets_a_dict_and_the_same_behaviour():
    class Sub(AudioStream):
        pass

    s = Sub(44100, 16, 2)
    s.extra = 1
    assert s.valid and record(s).vtab == table_address(AudioStream)
    s.unload()
    assert not s.valid


# --- feeding and playback ------------------------------------------------------------------------


FRAMES = 1024


@pytest.mark.parametrize(
    "make",
    [
        lambda: bytes(FRAMES * 4),
        lambda: bytearray(FRAMES * 4),
        lambda: array.array("h", [0] * FRAMES * 2),
        lambda: np.zeros((FRAMES, 2), dtype=np.int16),
        lambda: memoryview(bytes(FRAMES * 8))[: FRAMES * 4],
    ],
    ids=["bytes", "bytearray", "array", "numpy", "memoryview"],
)
def test_fed_and_played_stream_plays(stream, make):
    stream.update(make(), FRAMES)
    assert stream.processed is True  # the second half of raylib's double buffer awaits frames
    assert_playback_controls(stream)


def test_update_by_keyword(stream):
    stream.update(frame_count=FRAMES, data=bytes(FRAMES * 4))
    stream.play()
    assert stream.playing


def test_update_hands_over_the_exporters_memory_without_copying(stream):
    # raylib reads the frames synchronously; the buffer is released before update returns, so
    # a bytearray can be resized straight afterwards.
    data = bytearray(FRAMES * 4)
    stream.update(data, FRAMES)
    data.extend(b"\0")
    assert len(data) == FRAMES * 4 + 1


def test_stream_on_a_sample_size_raylib_cannot_load_reads_invalid():
    s = AudioStream(44100, 16, 0)
    assert s.valid is False and record(s).raw.buffer is None
    s.update(b"", 0)
    s.play()
    assert s.playing is False


@pytest.mark.parametrize("data, frame_count, error", BAD_UPDATES)
def test_update_refuses_bad_arguments(stream, data, frame_count, error):
    with pytest.raises(error) as info:
        stream.update(data, frame_count)
    assert f"{QUAL}.update" in entries(info)


@pytest.mark.parametrize(
    "size, channels, nbytes, frame_count, message",
    [
        (16, 2, 4 * 10, -1, "frame_count must not be negative (got -1)"),
        (16, 2, 4 * 10, 11, "frame_count 11 is more than the 10 frames that data holds"),
        (16, 2, 4 * 10 + 3, 11, "frame_count 11 is more than the 10 frames that data holds"),
        (8, 1, 5, 6, "frame_count 6 is more than the 5 frames that data holds"),
        (32, 2, 7, 1, "frame_count 1 is more than the 0 frames that data holds"),
    ],
)
def test_update_refuses_counts_beyond_the_data(size, channels, nbytes, frame_count, message):
    s = AudioStream(44100, size, channels)
    with pytest.raises(ValueError) as info:
        s.update(bytes(nbytes), frame_count)
    assert str(info.value) == message
    assert f"{QUAL}.update" in entries(info)
    # Each update that reaches raylib fills one half of its double buffer; one more leaves
    # a half still awaiting frames only if the refused call filled nothing.
    s.update(bytes(nbytes), nbytes // (channels * size // 8))
    assert s.processed is True
    s.unload()


# raylib copies frame_count * channels * sampleSize/8 bytes from the start of the data: data that
# ends at the end of a readable page, with an unreadable page after it, shows whether anything was
# read past it (the process dies of SIGSEGV if so).
PAGE_END = (
    OPEN_DEVICE
    + """
import mmap
area = mmap.mmap(-1, 2 * mmap.PAGESIZE)
start = ctypes.addressof(ctypes.c_char.from_buffer(area))
libc = ctypes.CDLL(None)
assert libc.mprotect(ctypes.c_void_p(start + mmap.PAGESIZE), mmap.PAGESIZE, 0) == 0
def page_end(nbytes):
    return memoryview(area)[mmap.PAGESIZE - nbytes : mmap.PAGESIZE]
"""
)


def test_update_never_reads_past_the_data():
    run_python(
        PAGE_END
        + """
from tarnel.pcmfeed import AudioStream
s = AudioStream(44100, 16, 2)
data = page_end(16)
s.update(data, 4)
try:
    s.update(data, 4096)
except ValueError as e:
    print(e)
else:
    raise SystemExit("not refused")
"""
    )


@pytest.mark.parametrize("channels", [255, 10**6, -1, -(2**31)])
def test_more_channels_than_the_mixer_handles_load_nothing(channels):
    # raylib would size its converter by the count: gigabytes and seconds for -1.
    s = AudioStream(44100, 16, channels)
    assert s.valid is False
    assert (s.volume, s.pitch, s.pan) == (1.0, 1.0, 0.5)
    raw = AudioStreamInstance.of(s).raw
    assert (raw.buffer, raw.sampleRate, raw.sampleSize, raw.channels) == (None, 44100, 16, channels % 2**32)
    s.update(bytes(8), 0)
    s.unload()


@pytest.mark.parametrize("args", [(0, 16, 2), (44100, 16, 0), (0, 8, 0)])
def test_a_format_the_converter_refuses_loads_nothing_and_keeps_no_memory(args):
    # raylib allocates the stream's samples, then drops them without freeing when miniaudio
    # refuses the converter (100 KB a stream at the default buffer size).
    heap = heap_in_use()
    for _ in range(100):
        s = AudioStream(*args)
        assert s.valid is False and AudioStreamInstance.of(s).raw.buffer is None
        s.update(bytes(8), 0)
        del s
    if heap is not None:
        assert heap_in_use() - heap < 1_000_000


def test_update_sizes_frames_by_the_format_the_stream_has_once_the_data_is_held():
    # The exporter's __buffer__ turns the 8-bit mono stream into a 32-bit stereo one: 1000
    # frames are then 8000 bytes, not the 1000 the data holds.
    proc = run_python(
        PAGE_END
        + """
from tarnel.pcmfeed import AudioStream
s = AudioStream(44100, 8, 1)
class Reinitialising:
    def __buffer__(self, flags):
        s.__init__(44100, 32, 2)
        return page_end(1000)
try:
    s.update(Reinitialising(), 1000)
except ValueError as e:
    print(e)
s.update(Reinitialising(), 125)
"""
    )
    assert proc.stdout.startswith("frame_count 1000 is more than the 125 frames that data holds")


@pytest.mark.parametrize(
    "reentry",
    ["s.unload()", "s.play()", "s.volume = 0.5", "s.update(bytes(4000), 1000)", "s.stop(); s.playing"],
)
def test_a_trace_log_callback_that_reaches_the_stream_during_its_release(reentry):
    # raylib's UnloadAudioStream frees the stream's buffer, then logs; the log callback is Python
    # code that may use the object being released.
    proc = run_python(
        OPEN_DEVICE
        + f"""
from tarnel.pcmfeed import AudioStream
released = []
@ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
def log(level, text, args):
    if text == {STREAM_UNLOADED!r}:
        released.append(text)
        {reentry}
rl.SetTraceLogCallback(log)
rl.SetTraceLogLevel(3)
s = AudioStream(44100, 16, 2)
s.unload()
assert s.valid is False
s.unload()
print(len(released))
"""
    )
    assert proc.stdout.strip() == "1"


def test_update_refuses_a_sample_size_raylib_would_write_past_its_buffer_with():
    # raylib stores samples of any size but 8 and 16 bits as 32-bit floats, yet copies
    # sampleSize/8 bytes per sample into that storage.
    proc = run_python(
        OPEN_DEVICE
        + """
from tarnel.pcmfeed import AudioStream
s = AudioStream(44100, 8 * 255, 2)
assert s.valid
try:
    s.update(bytes(4096 * 2 * 255), 4096)
except ValueError as e:
    print(e)
for size in (24, 32, 39):
    ok = AudioStream(44100, size, 2)
    ok.update(bytes(4096 * 2 * 4), 4096)
"""
    )
    assert proc.stdout.strip() == "sample size 2040 is more than raylib stores per sample (32 bits)"


# --- cached properties ---------------------------------------------------------------------------


@pytest.mark.parametrize(
    "name, value, read",
    [
        ("volume", 0.1, 0.10000000149011612),
        ("pitch", 2, 2.0),
        ("pan", 2, 2.0),
        ("pan", -5.5, -5.5),
        ("volume", True, 1.0),
        ("volume", 1e300, float("inf")),
        ("pitch", np.float32(0.25), 0.25),
    ],
)
def test_cached_properties_keep_the_float32_value_set(stream, name, value, read):
    setattr(stream, name, value)
    assert getattr(stream, name) == read
    assert getattr(record(stream), name) == read


@pytest.mark.parametrize("name", ["volume", "pitch", "pan"])
def test_cached_properties_refuse_bad_values_and_deletion(stream, name):
    assert_cached_property_refusals(stream, QUAL, name)


@pytest.mark.parametrize("name", ["valid", "processed", "playing"])
def test_state_properties_are_read_only(stream, name):
    with pytest.raises(AttributeError):
        setattr(stream, name, True)


# --- methods, pickling ----------------------------------------------------------------------------


@pytest.mark.parametrize("name", ["unload", "play", "pause", "resume", "stop"])
def test_methods_without_parameters_refuse_arguments(stream, name):
    assert_refuses_arguments(stream, QUAL, name)
    assert stream.valid


def test_methods_are_function_objects_of_the_class():
    for name in ["unload", "update", "play", "pause", "resume", "stop"]:
        f = AudioStream.__dict__[name]
        assert (f.__name__, f.__qualname__, f.__module__) == (
            name,
            f"AudioStream.{name}",
            "tarnel.pcmfeed.pcmfeed",
        )
    with pytest.raises(TypeError):
        AudioStream.play(object())


@pytest.mark.parametrize("action", PICKLING)
def test_pickling_and_copying_are_refused(stream, action):
    with pytest.raises(TypeError, match=PICKLING_REFUSED):
        action(stream)


# --- ownership ------------------------------------------------------------------------------------


def test_an_owner_releases_once(raylib):
    s = AudioStream(44100, 16, 2)
    with stream_releases(raylib) as released:
        s.unload()
        assert s.valid is False and record(s).raw.buffer is None
        assert record(s).raw.sampleRate == 44100  # the rest of the record stays
        s.unload()
        del s
    assert len(released) == 1


def test_an_owner_releases_at_deallocation(raylib):
    with stream_releases(raylib) as released:
        AudioStream(44100, 16, 2)
    assert len(released) == 1


def test_module_is_the_class_alone():
    assert [n for n in vars(pcmfeed_module) if not n.startswith("__")] == ["AudioStream"]


# --- the native method table ----------------------------------------------------------------------


@pytest.mark.parametrize(
    "count, value, owner", [(None, None, 1), (0, 0, 1), (-1, 0, 1), (0, 5, 1), (1, 0, 0), (1, 7, 7)]
)
def test_slot_0_cfrom_struct_wraps_a_record_as_given(raylib, table, count, value, owner):
    raw = raylib.LoadAudioStream(22050, 8, 1)
    opt = None if count is None else ctypes.pointer(OptionalInt(count, value))
    w = table["cfrom_struct"](raw, opt)
    assert type(w) is AudioStream
    r = record(w)
    assert fields(r.raw) == fields(raw) and r.is_owner == owner
    assert r.vtab == table_address(AudioStream)
    assert (w.volume, w.pitch, w.pan) == (1.0, 1.0, 0.5)
    assert w.valid
    table["c_unload"](w)


def test_a_non_owning_stream_never_releases(raylib, table):
    raw = raylib.LoadAudioStream(22050, 16, 2)
    with stream_releases(raylib) as released:
        w = table["cfrom_struct"](raw, optional(0))
        w.unload()
        assert w.valid
        w.update(bytes(400), 100)
        w.play()
        assert w.playing and raylib.IsAudioStreamPlaying(raw)
        w.stop()
        del w
    assert released == []
    with stream_releases(raylib) as released:
        owner = table["cfrom_struct"](raw, None)
        del owner
    assert len(released) == 1


def test_slot_1_new_loads_an_owning_stream(raylib, table):
    s = table["new"](48000, 32, 2)
    assert type(s) is AudioStream and s.valid
    r = record(s)
    assert (r.raw.sampleRate, r.raw.sampleSize, r.raw.channels, r.is_owner) == (48000, 32, 2, 1)
    assert (s.volume, s.pitch, s.pan) == (1.0, 1.0, 0.5)
    assert table["new"](-1, 16, 2) is not None  # passed on as 4294967295
    with stream_releases(raylib) as released:
        del s
    assert len(released) == 1


def test_slot_2_c_unload_releases_whoever_owns(raylib, table):
    raw = raylib.LoadAudioStream(22050, 16, 2)
    w = table["cfrom_struct"](raw, optional(0))
    with stream_releases(raylib) as released:
        table["c_unload"](w)
        assert w.valid is False
        table["c_unload"](w)
        table["c_unload"](AudioStream.__new__(AudioStream))
    assert len(released) == 1


def test_release_after_the_device_is_closed_does_not_crash():
    # CloseAudioDevice destroys the mutex that UnloadAudioStream then locks; glibc answers EINVAL
    # and nothing is touched (the mixing thread is gone). Streams released explicitly and at exit.
    run_python(
        OPEN_DEVICE
        + """
from tarnel.pcmfeed import AudioStream
streams = [AudioStream(44100, 16, 2) for _ in range(4)]
streams[0].update(bytes(4000), 1000)
streams[0].play()
rl.CloseAudioDevice()
streams[1].unload()
assert not streams[1].valid
streams[2].play()
streams[2].update(bytes(4000), 1000)
late = AudioStream(44100, 16, 2)
"""
    )


def test_subclass_instances_collected_with_their_class_are_released_once(raylib, audio_device):
    """The collector may clear a class before the instance in its cycle; the release reads
    nothing through the class."""
    import gc

    with stream_releases(raylib) as released:
        for _ in range(20):

            class Sub(AudioStream):
                pass

            s = Sub(44100, 16, 1)
            s.me = s
        del Sub, s
        gc.collect()
    assert len(released) == 20
