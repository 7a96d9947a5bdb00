"""raylib's audio records, ctypes views of the audio classes' instance records and native method
tables, and ways to see raylib release audio memory (its trace log for streams, the C heap for
sounds). conftest takes the records from here, so that every test module shares one class each."""

import contextlib
import copy
import ctypes
import pickle
import traceback

import pytest

LOG_INFO = 3
LOG_WARNING = 4
STREAM_UNLOADED = b"STREAM: Unloaded audio stream data from RAM"


# Opens raylib's audio device in a child interpreter (see conftest.run_python), through ctypes on
# the libraylib that the package's modules load.
OPEN_DEVICE = """
import ctypes
import tarnel.key.key
rl = ctypes.CDLL(next(l.split()[-1] for l in open("/proc/self/maps") if "/libraylib" in l))
rl.SetTraceLogLevel(5)
rl.InitAudioDevice()
assert rl.IsAudioDeviceReady()
"""


class AudioStreamRecord(ctypes.Structure):
    _fields_ = [
        ("buffer", ctypes.c_void_p),
        ("processor", ctypes.c_void_p),
        ("sampleRate", ctypes.c_uint),
        ("sampleSize", ctypes.c_uint),
        ("channels", ctypes.c_uint),
    ]


class SoundRecord(ctypes.Structure):
    _fields_ = [("stream", AudioStreamRecord), ("frameCount", ctypes.c_uint)]


TraceLogCallback = ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)


def fields(record):
    """The field values of a ctypes record (its padding left out)."""
    return [getattr(record, name) for name, _ in record._fields_]


class OptionalInt(ctypes.Structure):
    """The optional-argument record of one int: how many were supplied, then the value."""

    _fields_ = [("count", ctypes.c_int), ("value", ctypes.c_int)]


class _Instance(ctypes.Structure):
    @classmethod
    def of(cls, obj):
        """The instance record of `obj`, read in place."""
        return cls.from_address(id(obj))


class AudioStreamInstance(_Instance):
    _fields_ = [
        ("ob_refcnt", ctypes.c_ssize_t),
        ("ob_type", ctypes.c_void_p),
        ("vtab", ctypes.c_void_p),
        ("raw", AudioStreamRecord),
        ("is_owner", ctypes.c_int),
        ("volume", ctypes.c_float),
        ("pitch", ctypes.c_float),
        ("pan", ctypes.c_float),
    ]


class SoundInstance(_Instance):
    _fields_ = [
        ("ob_refcnt", ctypes.c_ssize_t),
        ("ob_type", ctypes.c_void_p),
        ("vtab", ctypes.c_void_p),
        ("raw", SoundRecord),
        ("is_alias", ctypes.c_int),
        ("volume", ctypes.c_float),
        ("pitch", ctypes.c_float),
        ("pan", ctypes.c_float),
        ("stream", ctypes.c_void_p),
    ]


# Native entries create Python objects, so they are called with the interpreter lock held
# (PYFUNCTYPE), each with its exact native signature.
AUDIO_STREAM_SLOTS = {
    "cfrom_struct": ctypes.PYFUNCTYPE(ctypes.py_object, AudioStreamRecord, ctypes.POINTER(OptionalInt)),
    "new": ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int, ctypes.c_int, ctypes.c_int),
    "c_unload": ctypes.PYFUNCTYPE(None, ctypes.py_object),
}
SOUND_SLOTS = {
    "new": ctypes.PYFUNCTYPE(ctypes.py_object, SoundRecord, ctypes.POINTER(OptionalInt)),
    "c_unload": ctypes.PYFUNCTYPE(None, ctypes.py_object),
}

_capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_capsule_pointer.restype = ctypes.c_void_p
_capsule_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]


def table_address(cls):
    return _capsule_pointer(cls.__dict__["__pyx_vtable__"], None)


def native_table(cls, slots):
    """The entries of `cls`'s native method table as callables, by slot name in slot order."""
    pointers = (ctypes.c_void_p * len(slots)).from_address(table_address(cls))
    return {name: proto(pointers[i]) for i, (name, proto) in enumerate(slots.items())}


def optional(*values):
    """A pointer to an optional-argument record holding `values` (at most one), or a given count."""
    record = OptionalInt(len(values), values[0] if values else 0)
    return ctypes.pointer(record)


@contextlib.contextmanager
def stream_releases(raylib):
    """Counts raylib's stream releases (UnloadAudioStream logs each) while the block runs."""
    released = []

    @TraceLogCallback
    def log(level, text, args):
        if text == STREAM_UNLOADED:
            released.append(text)

    raylib.SetTraceLogCallback(log)
    raylib.SetTraceLogLevel(LOG_INFO)
    try:
        yield released
    finally:
        raylib.SetTraceLogLevel(LOG_WARNING)
        raylib.SetTraceLogCallback(TraceLogCallback())


class Mallinfo2(ctypes.Structure):
    _fields_ = [
        (name, ctypes.c_size_t)
        for name in ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks", "fordblks",
                     "keepcost")
    ]


_mallinfo2 = ctypes.CDLL(None).mallinfo2
_mallinfo2.restype = Mallinfo2


def heap_in_use():
    """Bytes the C heap has handed out (ordinary and mapped chunks); None where malloc is not glibc's
    (under valgrind, for instance)."""
    info = _mallinfo2()
    in_use = info.uordblks + info.hblkhd
    return in_use or None


# --- behaviour the two audio classes share, checked the same way on both -----------------------


def entries(exc_info):
    """The names of the traceback entries of a caught exception."""
    return [frame.name for frame in traceback.extract_tb(exc_info.tb)]


def assert_playback_controls(obj):
    """play, pause, resume and stop, seen through raylib's `playing`."""
    obj.play()
    assert obj.playing is True
    obj.pause()
    assert obj.playing is False
    obj.resume()
    assert obj.playing is True
    obj.stop()
    assert obj.playing is False


def assert_cached_property_refusals(obj, qual, name):
    """A bad value and deletion are refused and leave the cached value."""
    setattr(obj, name, 0.75)
    with pytest.raises(TypeError) as info:
        setattr(obj, name, "loud")
    assert f"{qual}.{name}.__set__" in entries(info)
    with pytest.raises(OverflowError):
        setattr(obj, name, 10**400)
    with pytest.raises(NotImplementedError):
        delattr(obj, name)
    assert getattr(obj, name) == 0.75


def assert_refuses_arguments(obj, qual, name):
    """A method without parameters refuses a positional and a keyword argument."""
    method = getattr(obj, name)
    for call in (lambda: method(1), lambda: method(now=True)):
        with pytest.raises(TypeError) as info:
            call()
        assert f"{qual}.{name}" in entries(info)


PICKLING = [pickle.dumps, copy.copy, copy.deepcopy, lambda obj: obj.__setstate__(None)]
PICKLING_REFUSED = "^self._raw cannot be converted to a Python object for pickling$"

# (data, frame_count, exception) that `update` refuses before anything reaches raylib
BAD_UPDATES = [
    ("abcd", 1, TypeError),
    (None, 1, TypeError),
    (b"abcd", "1", TypeError),
    (memoryview(bytes(64))[::2], "1", TypeError),  # frame_count is converted before the buffer is asked for
    (memoryview(bytes(64))[::2], 1, BufferError),
    (b"abcd", 2**31, OverflowError),
]
