"""Plain helpers shared by the tests (the fixtures live in conftest.py, which nothing imports):
raylib itself through ctypes, the records and instance layouts of the package's classes, their
native method tables, the three vector classes described side by side, traceback entries, child
interpreters for sequences that would crash this one, PNG files read back and raylib.h's names."""

import contextlib
import copy
import ctypes
import importlib
import inspect
import itertools
import math
import os
import pickle
import re
import struct
import subprocess
import sys
import textwrap
import threading
import traceback
import zlib
from ctypes import c_double, c_float, c_int, c_void_p, py_object
from dataclasses import dataclass

import numpy as np
import pytest

from tarnel.vector2.vector2 import Vector2
from tarnel.vector3.vector3 import Vector3
from tarnel.vector4.vector4 import Vector4

# ---------------------------------------------------------------------------------------------
# raylib through ctypes: the very library the package's modules link
# ---------------------------------------------------------------------------------------------

LOG_INFO = 3
LOG_WARNING = 4
STREAM_UNLOADED = b"STREAM: Unloaded audio stream data from RAM"


def raylib_path():
    """The path of the libraylib loaded into this process by the package's modules."""
    importlib.import_module("tarnel.key.key")
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            # libraylib.so.600, or libraylib-<hash>.so.6.0.0 as a repaired wheel bundles it
            if os.path.basename(path).startswith("libraylib") and ".so" in path:
                return path
    raise RuntimeError("libraylib is not loaded")


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_ubyte), ("g", ctypes.c_ubyte), ("b", ctypes.c_ubyte), ("a", ctypes.c_ubyte)]


class Image(ctypes.Structure):
    _fields_ = [
        ("data", ctypes.c_void_p),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("mipmaps", ctypes.c_int),
        ("format", ctypes.c_int),
    ]


class Texture(ctypes.Structure):
    _fields_ = [
        ("id", ctypes.c_uint),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("mipmaps", ctypes.c_int),
        ("format", ctypes.c_int),
    ]


class RenderTexture(ctypes.Structure):
    _fields_ = [("id", ctypes.c_uint), ("texture", Texture), ("depth", Texture)]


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


def png_pixels(raylib, path):
    """The (width, height) and the (r, g, b, a) pixels, row by row, of a PNG file decoded by raylib."""
    load = raylib.lib.LoadImage
    load.restype, load.argtypes = Image, [ctypes.c_char_p]
    image = load(str(path).encode())
    try:
        assert image.format == 7, "not 8-bit RGBA"
        data = ctypes.string_at(image.data, image.width * image.height * 4)
    finally:
        raylib.UnloadImage(image)
    return (image.width, image.height), list(struct.iter_unpack("4B", data))


def write_png(path, width, height, colour_at, channels=4):
    """An 8-bit PNG file of the colours `colour_at(x, y)`, each a tuple of `channels` components
    (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA)."""
    raw = b"".join(b"\0" + bytes(c for x in range(width) for c in colour_at(x, y)) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    path.write_bytes(
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw))
        + chunk(b"IEND", b"")
    )


def dds_bytes(width, height, pixels=None, *, fourcc=None, mipmaps=0, linear=None):
    """A DDS file: 32-bit RGBA `pixels` (bytes, stored as DDS's B, G, R, A), or with `fourcc`
    (b"DXT1", ...) that many bytes of compressed blocks, `linear` of them its first level's."""
    if fourcc is None:
        body = bytes(
            b
            for i in range(0, len(pixels), 4)
            for b in (pixels[i + 2], pixels[i + 1], pixels[i], pixels[i + 3])
        )
        pf = struct.pack("<8I", 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
        linear = width * 4
    else:
        body = pixels
        pf = struct.pack("<2I4s5I", 32, 0x04, fourcc, 0, 0, 0, 0, 0)
        linear = linear or len(pixels)
    header = struct.pack("<7I", 124, 0x1007, height, width, linear, 0, mipmaps) + bytes(44) + pf + bytes(20)
    return b"DDS " + header + body


def gif_bytes(width, height, indices, palette):
    """A GIF file of one frame: palette `indices` (0-255) row by row, `palette` 256 (r, g, b). Its
    LZW codes stay 9 bits wide: a clear code every 254 pixels keeps the code table from growing."""
    codes = []
    for i, p in enumerate(indices):
        if i % 254 == 0:
            codes.append(256)
        codes.append(p)
    codes.append(257)
    bits = nbits = 0
    data = bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits)
    blocks = b"".join(bytes([len(data[i : i + 255])]) + data[i : i + 255] for i in range(0, len(data), 255))
    screen = struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    frame = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\x00"
    return b"GIF89a" + screen + bytes(c for rgb in palette for c in rgb) + frame + b"\x3b"


class RaylibHeader:
    """The raylib.h installed beside the libraylib this process loaded, or, for a library bundled in
    a wheel (which carries no header), the one TARNEL_RAYLIB_HEADER names."""

    def __init__(self, library):
        here = os.path.dirname(os.path.realpath(library))
        while True:
            candidate = os.path.join(here, "include", "raylib.h")
            if os.path.exists(candidate):
                break
            if here == os.path.dirname(here):
                candidate = os.environ.get("TARNEL_RAYLIB_HEADER")
                if candidate and os.path.exists(candidate):
                    break
                raise FileNotFoundError(f"no include/raylib.h above {library}")
            here = os.path.dirname(here)
        with open(candidate) as header:
            self.text = header.read()
        self.path = candidate

    def enum(self, name):
        """The constants of `typedef enum { ... } name;` with their values, counting up as C does."""
        body = re.search(r"typedef enum \{([^}]*)\}\s*" + name + ";", self.text).group(1)
        values, value = {}, -1
        for entry in re.sub(r"//[^\n]*", "", body).split(","):
            if not entry.strip():
                continue
            member, _, given = entry.partition("=")
            value = int(given.strip(), 0) if given.strip() else value + 1
            values[member.strip()] = value
        return values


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


# ---------------------------------------------------------------------------------------------
# Native method tables, read through their capsules
# ---------------------------------------------------------------------------------------------


def table_address(cls):
    """The address of the native method table that `cls` publishes under `__pyx_vtable__`."""
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    return get(cls.__dict__["__pyx_vtable__"], None)


def native_entry(cls, slot, restype, *argtypes):
    """Slot `slot` of the native method table of `cls`, callable with its C signature. PYFUNCTYPE
    keeps the interpreter lock held during the call and raises the exception the entry leaves
    pending; a `py_object` result takes over the new reference."""
    address = ctypes.c_void_p.from_address(table_address(cls) + slot * ctypes.sizeof(ctypes.c_void_p)).value
    return ctypes.PYFUNCTYPE(restype, *argtypes)(address)


def native_table(cls, slots):
    """The whole native method table of `cls` by entry name; `slots` lists (name, result type,
    argument types) in slot order."""
    return {
        name: native_entry(cls, i, restype, *argtypes) for i, (name, restype, argtypes) in enumerate(slots)
    }


def child_source(*functions):
    """The source of these helpers, for a child interpreter's script (see run_python)."""
    return "import ctypes, importlib, os, traceback\n" + "\n".join(inspect.getsource(f) for f in functions)


AUDIO_STREAM_SLOTS = [
    ("cfrom_struct", ctypes.py_object, [AudioStreamRecord, ctypes.POINTER(OptionalInt)]),
    ("new", ctypes.py_object, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    ("c_unload", None, [ctypes.py_object]),
]
SOUND_SLOTS = [
    ("new", ctypes.py_object, [SoundRecord, ctypes.POINTER(OptionalInt)]),
    ("c_unload", None, [ctypes.py_object]),
]


api = ctypes.pythonapi
api.PyCapsule_GetName.restype = ctypes.c_char_p
api.PyCapsule_GetName.argtypes = [py_object]
api.PyErr_Occurred.restype = c_void_p
api.PyErr_Occurred.argtypes = []


class CVector2(ctypes.Structure):
    """raylib's Vector2 record."""

    _fields_ = [("x", c_float), ("y", c_float)]


PYOBJ = py_object


def shared_slots(kind):
    """The slots every vector table holds, from `cfrom_list` to `dot`, in table order."""
    n = kind.n
    flagged = [PYOBJ, c_int]
    return [
        ("cfrom_list", PYOBJ, [PYOBJ]),
        ("cfrom_ints", PYOBJ, [c_int] * n),
        ("cfrom_floats", PYOBJ, [c_float] * n),
        ("cfrom_tuple", PYOBJ, [PYOBJ]),
        ("c" + kind.copy_ctor, PYOBJ, [PYOBJ]),
        ("c" + kind.components_ctor, PYOBJ, [c_double] * n),
        ("_add", PYOBJ, [PYOBJ, PYOBJ]),
        ("_sub", PYOBJ, [PYOBJ, PYOBJ]),
        ("_iadd", None, [PYOBJ, PYOBJ]),
        ("_isub", None, [PYOBJ, PYOBJ]),
        ("_imul", None, [PYOBJ, PYOBJ]),
        ("_sadd", None, [PYOBJ, PYOBJ, PYOBJ]),
        ("sadd", None, [PYOBJ, PYOBJ, PYOBJ, c_int]),
        ("get_tuple", PYOBJ, flagged),
        ("c_get_tuple", PYOBJ, [PYOBJ]),
        ("to_round", PYOBJ, flagged),
        ("get_round", PYOBJ, flagged),
        ("to_abs", PYOBJ, flagged),
        ("get_abs", PYOBJ, flagged),
        ("to_neg", PYOBJ, flagged),
        ("get_neg", PYOBJ, flagged),
        ("get_int_tuple", PYOBJ, flagged),
        ("get_rounded_tuple", PYOBJ, flagged),
        ("copy", PYOBJ, flagged),
        ("to_normalized", PYOBJ, flagged),
        ("get_normalized", PYOBJ, flagged),
        ("distance_to", c_double, [PYOBJ, PYOBJ, c_int]),
        ("distance_squared_to", c_double, [PYOBJ, PYOBJ, c_int]),
        ("dot", c_double, [PYOBJ, PYOBJ, c_int]),
    ]


def slots(kind):
    """The whole table of a class, slot by slot: (entry name, result type, argument types)."""
    new = ("new", PYOBJ, [c_double] * kind.n)
    if kind.name == "Vector2":
        return [new, ("cfrom_struct", PYOBJ, [CVector2])] + shared_slots(kind)
    if kind.name == "Vector3":
        return [new] + shared_slots(kind) + [("cross", PYOBJ, [PYOBJ, PYOBJ, c_int])]
    return [new] + shared_slots(kind)


def capsule(cls):
    return cls.__dict__["__pyx_vtable__"]


class Table:
    """A vector class's native method table; each entry is an attribute named as in the table."""

    def __init__(self, kind):
        self.__dict__.update(native_table(kind.cls, slots(kind)))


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
        for name in (
            "arena",
            "ordblks",
            "smblks",
            "hblks",
            "hblkhd",
            "usmblks",
            "fsmblks",
            "uordblks",
            "fordblks",
            "keepcost",
        )
    ]


_process = ctypes.CDLL(None)
_mallinfo2 = _process.mallinfo2
_mallinfo2.restype = Mallinfo2
# AddressSanitizer's allocator replaces glibc's (and answers mallinfo2 with zeros); it counts the
# bytes it has handed out itself.
_sanitizer_in_use = getattr(_process, "__sanitizer_get_current_allocated_bytes", None)
if _sanitizer_in_use is not None:
    _sanitizer_in_use.restype = ctypes.c_size_t


def heap_in_use():
    """Bytes the C heap has handed out (ordinary and mapped chunks); None where that cannot be
    told (under valgrind, whose allocator glibc's mallinfo2 does not see)."""
    if _sanitizer_in_use is not None:
        return _sanitizer_in_use()
    info = _mallinfo2()
    in_use = info.uordblks + info.hblkhd
    return in_use or None


def gl_is(raylib, kind, name):
    """glIsFramebuffer / glIsTexture / glIsRenderbuffer in the window's context."""
    fn = ctypes.CFUNCTYPE(ctypes.c_ubyte, ctypes.c_uint)(raylib.rlGetProcAddress(f"glIs{kind}".encode()))
    return bool(fn(name))


# `make test-asan` runs the suite against modules built with AddressSanitizer and
# UndefinedBehaviorSanitizer and without the vectors' free lists.
SANITIZED = os.environ.get("TARNEL_SANITIZED") == "1"
needs_free_lists = pytest.mark.skipif(SANITIZED, reason="the sanitizer build keeps no free lists")


def died(proc):
    """Whether a child interpreter crashed: killed by a signal, or, under the sanitizers, stopped
    by a report of theirs (AddressSanitizer turns SIGSEGV into a report and exit status 1)."""
    if proc.returncode < 0:
        return True
    return SANITIZED and proc.returncode != 0 and "Sanitizer" in proc.stderr


# For the growth check (tests/growth.py): the raylib the session's fixtures opened, and how many
# child interpreters the tests have started.
OPEN_RAYLIB = {}
CHILDREN = [0]


# ---------------------------------------------------------------------------------------------
# Traceback entries and child interpreters
# ---------------------------------------------------------------------------------------------


def entries(error):
    """The names of the traceback entries of an exception, or of one caught by pytest.raises."""
    tb = error.tb if hasattr(error, "tb") else error.__traceback__
    # Frames only: reading their source lines could import, which a test may be refusing.
    return [frame.f_code.co_name for frame, _ in traceback.walk_tb(tb)]


def run_python(code, *, check=True, argv=(), **options):
    """Runs `code` in a fresh interpreter (for sequences that would crash this one), with `argv`
    as its arguments and `options` (such as `env` or `cwd`) for subprocess.run; returns the
    completed process, whose returncode is negative when a signal killed it. `-P` keeps the
    working directory off sys.path, so the child imports the installed tarnel, not the sources."""
    CHILDREN[0] += 1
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


def raised_on_thread(call):
    """What `call` raises on a thread of its own (an Exception), or None."""
    caught = []

    def run():
        try:
            call()
        except Exception as e:  # noqa: BLE001 - handed back to the test
            caught.append(e)

    t = threading.Thread(target=run)
    t.start()
    t.join()
    return caught[0] if caught else None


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


# Opens raylib's audio device in a child interpreter (see run_python), through ctypes on the
# libraylib that the package's modules load.
OPEN_DEVICE = (
    child_source(raylib_path)
    + """
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(5)
rl.InitAudioDevice()
assert rl.IsAudioDeviceReady()
"""
)


# --- behaviour the two audio classes share, checked the same way on both -----------------------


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


# ---------------------------------------------------------------------------------------------
# The three vector classes side by side
# ---------------------------------------------------------------------------------------------


@dataclass(frozen=True)
class Kind:
    cls: type
    letters: str
    dtype: type  # numpy type of a component: float32 or float64
    swizzles: tuple  # swizzle names in property-table order

    @property
    def n(self):
        return len(self.letters)

    @property
    def name(self):
        return self.cls.__name__

    @property
    def module(self):
        return self.cls.__module__

    @property
    def short(self):
        return self.module.rsplit(".", 1)[1]

    @property
    def copy_ctor(self):
        """`from_vector2`, `from_vector3`, `from_vector4`."""
        return "from_" + self.short

    @property
    def components_ctor(self):
        """`from_xy`, `from_xyz`, `from_xyzw`."""
        return "from_" + self.letters

    @property
    def single(self):
        return self.dtype is np.float32

    def qual(self, member):
        return f"{self.module}.{self.name}.{member}"

    def stored(self, x):
        """The value a component holds after `x` (a number) is stored: rounded to the component type."""
        with np.errstate(over="ignore"):
            return float(self.dtype(float(x)))

    def values(self, start=1.0):
        """N distinct, exactly representable components: start, start + 1, ..."""
        return [start + i for i in range(self.n)]

    def make(self, start=1.0):
        return self.cls(*self.values(start))


def _lexicographic(letters, length):
    return tuple("".join(p) for p in itertools.product(letters, repeat=length))


def _vector3_swizzles():
    order = list(_lexicographic("xyz", 3))
    i, j = order.index("xzx"), order.index("xzy")
    order[i], order[j] = order[j], order[i]
    return tuple(order)


V2 = Kind(Vector2, "xy", np.float32, ("xx", "yy", "xy", "yx"))
V3 = Kind(Vector3, "xyz", np.float32, _vector3_swizzles())
V4 = Kind(Vector4, "xyzw", np.float64, _lexicographic("xyzw", 4))
KINDS = (V2, V3, V4)


def components(v):
    """The components of a vector as Python floats, read through the item protocol."""
    return tuple(v[i] for i in range(len(v)))


def bits(x, dtype=np.float64):
    """The bit pattern of x as a float of `dtype`."""
    return np.array(x, dtype=dtype).view(np.uint64 if dtype is np.float64 else np.uint32).item()


def same(a, b, dtype=np.float64):
    """Bit-for-bit equality of two floats (so -0.0 differs from 0.0); any two NaNs count as equal."""
    if isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b):
        return True
    return bits(a, dtype) == bits(b, dtype)


def same_all(xs, ys, dtype=np.float64):
    return len(xs) == len(ys) and all(same(float(a), float(b), dtype) for a, b in zip(xs, ys))
