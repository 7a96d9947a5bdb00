"""Every public callable, operator and property of every module, found by looking at the modules
(not listed here), called with a table of hostile values: wrong types, subclasses, objects whose
conversions raise, answer with the wrong type or change the very object being called, extreme
numbers, awkward buffers, wrong keywords and wrong argument counts. Each call either succeeds or
raises one of the exceptions the package documents; a call that raises leaves its object as it
was; and the interpreter survives it all. The number of calls made is printed at the end of the run."""

import ctypes
import itertools
import math
import operator
import re
import types

import pytest

import helpers
import tarnel.audio.audio as audio_module
import tarnel.camera.camera as camera_module
import tarnel.collision.collision as collision_module
import tarnel.draw.draw as draw_module
import tarnel.drawtarget.drawtarget as drawtarget_module
import tarnel.gamepad.gamepad as gamepad_module
import tarnel.image.image as image_module
import tarnel.key.key as key_module
import tarnel.mouse.mouse as mouse_module
import tarnel.pcmfeed.pcmfeed as pcmfeed_module
import tarnel.sound.sound as sound_module
import tarnel.texture.texture as texture_module
import tarnel.vector2.vector2 as vector2_module
import tarnel.vector3.vector3 as vector3_module
import tarnel.vector4.vector4 as vector4_module
import tarnel.window.window as window_module
from tarnel.drawtarget import RenderTexture
from tarnel.image import Image
from tarnel.pcmfeed import AudioStream
from tarnel.sound import Sound
from tarnel.texture import Texture

MODULES = [
    vector2_module,
    vector3_module,
    vector4_module,
    key_module,
    mouse_module,
    gamepad_module,
    pcmfeed_module,
    sound_module,
    drawtarget_module,
    window_module,
    draw_module,
    audio_module,
    collision_module,
    camera_module,
    image_module,
    texture_module,
]
FUNCTION_MODULES = [
    m for m in MODULES if not any(isinstance(v, type) for k, v in vars(m).items() if k[0] != "_")
]


class Hostile(Exception):
    """What the hostile conversions raise; it must come out of the call unchanged."""


class IntSub(int):
    pass


class FloatSub(float):
    pass


class StrSub(str):
    pass


class TupleSub(tuple):
    pass


class ListSub(list):
    pass


class Raising:
    def __float__(self):
        raise Hostile("__float__")

    def __index__(self):
        raise Hostile("__index__")

    def __int__(self):
        raise Hostile("__int__")

    def __buffer__(self, flags):
        raise Hostile("__buffer__")

    def __bool__(self):
        raise Hostile("__bool__")


class WrongType:
    def __float__(self):
        return "1.0"

    def __index__(self):
        return 1.5

    def __int__(self):
        return "1"

    def __buffer__(self, flags):
        return 42


class Mutating:
    """Converts validly, but first changes (or releases) the object being called."""

    def __init__(self, mutate):
        self.mutate = mutate

    def __float__(self):
        self.mutate()
        return 1.0

    def __index__(self):
        self.mutate()
        return 1

    def __int__(self):
        self.mutate()
        return 1

    def __buffer__(self, flags):
        self.mutate()
        return memoryview(bytes(1))


HOSTILE = [
    None,
    "1",
    b"\x00" * 8,
    bytearray(8),
    StrSub("1"),
    IntSub(3),
    FloatSub(2.5),
    TupleSub((1, 2)),
    ListSub([1, 2]),
    (1, 2, 3, 4),
    [1.0, 2.0, 3.0, 4.0],
    (),
    Raising(),
    WrongType(),
    object(),
    True,
    math.nan,
    math.inf,
    -math.inf,
    -0.0,
    2**31,
    -(2**31),
    2**31 - 1,
    2**63,
    -(2**63),
    10**400,
    1e300,
    memoryview(bytes(64))[::2],
    memoryview(bytes(64)),
    memoryview(bytearray(64)).toreadonly(),
]
FILLER = 1

# What a refused call may raise: argument binding and conversion, the members' own checks (a
# RuntimeError for the state of raylib's window: none open, one already open), and what a hostile
# conversion raises itself.
DOCUMENTED = (
    TypeError,
    ValueError,
    OverflowError,
    IndexError,
    ZeroDivisionError,
    AttributeError,
    BufferError,
    NotImplementedError,
    UnicodeError,
    RuntimeError,
    OSError,  # a file a loader or saver is given that cannot be read or written
    Hostile,
)


def is_function(value):
    """A method or module function of the package (each module has its own function type)."""
    return type(value).__name__ == "tarnel_function"


def arity(call):
    """How many positional arguments `call` takes, read from its refusal of too many."""
    try:
        call(*["x"] * 9)
    except TypeError as e:
        message = str(e)
    else:
        raise AssertionError(f"{call} took 9 arguments")
    if "takes no arguments" in message:
        return 0
    found = re.search(r"takes (?:at most |exactly )?(\d+)", message)
    assert found, message
    return int(found.group(1))


def state(obj):
    """The object's instance record after its reference count: what a refused call must not change."""
    if not isinstance(obj, (type, types.ModuleType)) and type(obj).__module__.startswith("tarnel."):
        header = ctypes.sizeof(ctypes.c_ssize_t)
        return ctypes.string_at(id(obj) + header, type(obj).__basicsize__ - header)
    return None


class Caller:
    """Makes the calls and checks each; counts them."""

    def __init__(self):
        self.calls = 0

    def __call__(self, target, call, *args, **kwargs):
        self.calls += 1
        before = state(target)
        try:
            call(*args, **kwargs)
        except DOCUMENTED as e:
            if not any(isinstance(a, Mutating) for a in itertools.chain(args, kwargs.values())):
                assert state(target) == before, f"{call} changed {target!r} and raised {e!r}"
        except Exception as e:  # noqa: BLE001 - anything else is a finding
            raise AssertionError(f"{call}{args} raised {type(e).__name__}: {e}") from e


@pytest.fixture(scope="module")
def caller(request):
    c = Caller()
    yield c
    request.config._tarnel_hostile_calls = getattr(request.config, "_tarnel_hostile_calls", 0) + c.calls


def call_with_values(caller, target, call, n, mutating):
    """`call` with n arguments: every one hostile, each one hostile among fillers, one too many
    and one too few, and an unknown keyword."""
    values = HOSTILE + [mutating]
    for h in values:
        caller(target, call, *[h] * n)
        for i in range(n):
            args = [FILLER] * n
            args[i] = h
            caller(target, call, *args)
    caller(target, call, *[1] * (n + 1))
    if n:
        caller(target, call, *[1] * (n - 1))
    caller(target, call, *[1] * n, bogus=1)


# --- the objects called ------------------------------------------------------------------------


def targets(path):
    """Instances in each state a caller can reach, by class."""
    stream = AudioStream(44100, 16, 2)
    released_stream = AudioStream(44100, 16, 2)
    released_stream.unload()
    sound = Sound.load(path)
    alias = Sound.load_alias(sound)
    released_sound = Sound.load(path)
    released_sound.unload()
    rt = RenderTexture(8, 8)
    released_rt = RenderTexture(8, 8)
    released_rt.unload()
    image = Image(4, 4, (1, 2, 3))
    released_image = Image(4, 4, (1, 2, 3))
    released_image.unload()
    texture = Texture.from_image(image)
    released_texture = Texture.from_image(image)
    released_texture.unload()
    made = {
        "Vector2": [vector2_module.Vector2(1, 2)],
        "Vector3": [vector3_module.Vector3(1, 2, 3)],
        "Vector4": [vector4_module.Vector4(1, 2, 3, 4)],
        "AudioStream": [
            stream,
            AudioStream(44100, 8, 1),
            released_stream,
            AudioStream.__new__(AudioStream),
            sound.stream,
        ],
        "Sound": [sound, alias, released_sound, Sound()],
        "RenderTexture": [rt, released_rt, RenderTexture.__new__(RenderTexture)],
        "Camera2D": [camera_module.Camera2D((1, 2), (3, 4), 5, 6), camera_module.Camera2D()],
        "Image": [image, released_image, Image.__new__(Image)],
        "Texture": [texture, released_texture, rt.texture],
    }
    return made, [sound, alias, stream, rt, image, texture]


class Overwritten:
    """What `__init__` again on a live stream or render texture leaves behind: it overwrites the
    record it held without releasing it, so that raylib's stream or framebuffer becomes its
    caller's to release (here, the test's: else the growth check sees them pile up)."""

    def __init__(self, raylib):
        self.raylib = raylib
        self.noted = {}

    def note(self, obj):
        """Remembers the record `obj` holds now, before an `__init__` that may overwrite it."""
        if isinstance(obj, AudioStream):
            instance = helpers.AudioStreamInstance.of(obj)
            if instance.is_owner and instance.raw.buffer:
                raw = helpers.AudioStreamRecord.from_buffer_copy(instance.raw)
                self.noted[("stream", raw.buffer)] = (obj, raw)
        elif isinstance(obj, RenderTexture) and obj.id:
            raw = helpers.RenderTexture(obj.id, texture_record(obj.texture), texture_record(obj.depth))
            self.noted[("framebuffer", obj.id)] = (obj, raw)

    def calling_init(self, obj):
        def init(*args, **kwargs):
            # Noted again afterwards: a hostile argument of an enclosing `__init__` may call this
            # one, whose record the enclosing one then overwrites.
            self.note(obj)
            try:
                return obj.__init__(*args, **kwargs)
            finally:
                self.note(obj)

        return init

    def release(self):
        """Releases each noted record its object no longer holds (and nothing else released)."""
        for (kind, key), (obj, raw) in self.noted.items():
            if kind == "stream" and helpers.AudioStreamInstance.of(obj).raw.buffer != key:
                self.raylib.UnloadAudioStream(raw)
            # An unload between the two released it already; its name may then be the new one's.
            elif kind == "framebuffer" and obj.id != key and helpers.gl_is(self.raylib, "Framebuffer", key):
                self.raylib.UnloadRenderTexture(raw)
        self.noted.clear()


def texture_record(texture):
    return helpers.Texture(texture.id, texture.width, texture.height, texture.mipmaps, texture.format)


def mutation(obj, overwritten):
    """What a hostile conversion does to the object being called."""
    if isinstance(obj, AudioStream):
        return lambda: overwritten.calling_init(obj)(44100, 32, 2)
    if isinstance(obj, RenderTexture):
        return obj.unload
    if isinstance(obj, (Sound, Texture)):
        return obj.unload
    if isinstance(obj, camera_module.Camera2D):
        return lambda: setattr(obj, "zoom", 3.0)
    if isinstance(obj, Image):
        return lambda: obj.__init__(2, 2, (0, 0, 0))
    return lambda: obj.__setitem__(0, 99.0)


BINARY = [
    operator.add,
    operator.sub,
    operator.mul,
    operator.truediv,
    operator.floordiv,
    operator.mod,
    operator.pow,
    operator.matmul,
    operator.eq,
    operator.ne,
    operator.lt,
    operator.ge,
]
INPLACE = [operator.iadd, operator.isub, operator.imul, operator.itruediv, operator.ifloordiv]


def classes():
    for module in MODULES:
        for name, value in vars(module).items():
            if isinstance(value, type) and not name.startswith("_"):
                yield module, value


@pytest.mark.parametrize("cls", [c for _, c in classes()], ids=lambda c: c.__name__)
def test_class_members(cls, caller, window, audio_device, write_wav, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # Image.save writes where it is told
    made, keep = targets(write_wav(4800))
    instances = made[cls.__name__]
    fresh = instances[0]
    overwritten = Overwritten(audio_device)
    for instance in instances:
        mutating = Mutating(mutation(instance, overwritten))
        for name, member in vars(cls).items():
            if isinstance(member, staticmethod):
                call = getattr(cls, name)
                call_with_values(caller, instance, call, arity(call), mutating)
            elif is_function(member):
                call = getattr(instance, name)
                n = arity(call)
                if n:  # a method without parameters is called only with wrong arguments
                    call_with_values(caller, instance, call, n, mutating)
                else:
                    caller(instance, call, 1)
                    caller(instance, call, bogus=1)
            elif isinstance(member, types.GetSetDescriptorType):
                caller(instance, getattr, instance, name)
                for h in HOSTILE + [mutating]:
                    caller(instance, setattr, instance, name, h)
                caller(instance, delattr, instance, name)
            elif name.startswith("__") and isinstance(
                member, (types.WrapperDescriptorType, types.MethodDescriptorType)
            ):
                if name in ("__init__", "__new__", "__init_subclass__", "__subclasshook__", "__dealloc__"):
                    continue
                call = getattr(instance, name)
                try:
                    n = arity(call)
                except AssertionError:
                    n = 1
                call_with_values(caller, instance, call, n, mutating)
        for h in HOSTILE + [mutating]:
            for op in BINARY:
                caller(instance, op, instance, h)
                caller(instance, op, h, instance)
            for op in INPLACE:
                caller(instance, op, instance, h)
            caller(instance, operator.getitem, instance, h)
            caller(instance, operator.setitem, instance, h, 1.0)
            caller(instance, operator.setitem, instance, 0, h)
            caller(instance, operator.delitem, instance, h)
            caller(instance, operator.contains, instance, h)
        for op in (operator.neg, operator.pos, abs, hash, repr, bool, len, list, operator.index, int, float):
            caller(instance, op, instance)
    # the constructor itself, and its __init__ again on a live object
    mutating = Mutating(mutation(fresh, overwritten))
    init_arity = arity(cls) if cls.__init__ is not object.__init__ else 0
    call_with_values(caller, fresh, cls, init_arity, mutating)
    if init_arity:
        call_with_values(caller, fresh, overwritten.calling_init(fresh), init_arity, mutating)
    overwritten.release()
    del keep


# Closing the window makes the test open raylib's window again, and every window raylib opens
# keeps some 10-30 KB of C heap in GLFW and the GL driver (raylib's own calls alone do the same):
# the growth check counts only GPU objects there.
REOPENS_THE_WINDOW = {(window_module, "close_window")}


@pytest.mark.parametrize(
    "module, name",
    [
        pytest.param(m, n, marks=[pytest.mark.growth_gpu_only] if (m, n) in REOPENS_THE_WINDOW else [])
        for m in FUNCTION_MODULES
        for n, v in vars(m).items()
        if is_function(v)
    ],
    ids=lambda x: x if isinstance(x, str) else x.__name__.rsplit(".", 1)[1],
)
def test_module_functions(module, name, caller, window, audio_device, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # save_screenshot writes where it is told
    call = getattr(module, name)
    try:
        call_with_values(caller, None, call, arity(call), Mutating(lambda: None))
    finally:
        # Leave raylib as the session's fixtures opened it: a window, drawing to the screen, the
        # audio device, quiet logs; and nothing left in raylib's batch by the calls that drew (such
        # as draw_fps, whose arguments are plain ints) to turn up in a later test's frame.
        if not window.IsWindowReady():
            window.InitWindow(64, 64, b"tarnel tests")
        if not audio_device.IsAudioDeviceReady():
            audio_device.InitAudioDevice()
        window.SetTraceLogLevel(4)
        window.SetTargetFPS(0)
        if module is mouse_module:
            # The session window's mouse and cursor as raylib sets them up.
            mouse_module.set_offset(0, 0)
            mouse_module.set_scale(1.0, 1.0)
            mouse_module.enable_cursor()
            mouse_module.set_cursor(0)
        # A frame, whose poll takes in the pointer events the mouse's warps queued (Xlib holds
        # them until then), and which draws what the drawing calls left in the batch.
        window.BeginDrawing()
        window.EndDrawing()


# --- window sizes, title lengths and threads, each in a child interpreter -----------------------
# Beyond the limits X11 and the GL driver end the process inside Xlib or xcb, and a call that needs
# the window's OpenGL context does nothing (or crashes) on a thread where it is not current: these
# run where a failure cannot take the suite down.

SIDES = [16385, 32767, 32768, 40000, 65535, 65536, 2**31 - 1]


def test_window_sizes_and_titles_beyond_the_limits():
    sizes = [(w, h) for w in SIDES for h in (1, 640, 16384)] + [(w, w) for w in SIDES]
    sizes += [(h, w) for w, h in sizes]
    proc = helpers.run_python(
        helpers.REFUSED
        + f"""
from tarnel import window
for width, height in {sizes!r}:
    refused(lambda: window.init_window(width, height, "big"), ValueError, f"(got {{width}}x{{height}})")
for length in (4097, 2**16, 2**20, 2**26):
    refused(lambda: window.init_window(64, 64, "t" * length), ValueError, f"(got {{length}})")
    refused(lambda: window.init_window(64, 64, "\\u00e9" * (length // 2 + 1)), ValueError, "bytes of UTF-8")
assert not window.is_window_ready()
window.init_window(16384, 1, "t" * 4096)  # the limits themselves are taken
window.close_window()
print(len({sizes!r}))
"""
    )
    assert int(proc.stdout.split()[-1]) == len(sizes)


# Plausible arguments by annotation, so that each call gets as far as its window check; a new
# annotation must be added here.
PLAUSIBLE = {
    "Sequence[int]": (1, 2, 3, 255),
    "Vector2 | Sequence[float]": (1.0, 2.0),
    "float": 1.0,
    "int": 1,
    "str": "a",
    "Texture": "rt.texture",
    "RenderTexture": "rt",
    "Font": "font",
    "Sequence[float]": (0.0, 0.0, 4.0, 4.0),
    "Sequence[Vector2 | Sequence[float]]": [(0.0, 0.0), (4.0, 4.0)],
    "Buffer | Sequence[Vector2 | Sequence[float]]": [(0.0, 0.0)],
    "float | Buffer | Sequence[float]": 1.0,
    "Sequence[int] | Buffer | Sequence[Sequence[int]]": (1, 2, 3, 255),
    "Buffer | Sequence[Sequence[float]]": [(0.0, 0.0, 4.0, 4.0)],
    "Buffer | Sequence[Sequence[Vector2 | Sequence[float]]]": [[(0.0, 0.0), (4.0, 0.0), (0.0, 4.0)]],
    "str | bytes | os.PathLike[str] | os.PathLike[bytes]": "shot.png",
}
PLAUSIBLE_FOR = {("draw_lines", "segments"): [[(0.0, 0.0), (4.0, 4.0)]]}
OPTIONAL = " | None"


def plausible_calls():
    """`module.function(arguments)` source for every function of the modules that act on the
    window, with arguments that reach its window check."""
    calls = []
    for module in (window_module, draw_module, mouse_module, gamepad_module):
        for name, f in vars(module).items():
            if not is_function(f) or name == "init_window":
                continue
            args = []
            for parameter, annotation in f.__annotations__.items():
                if parameter == "return" or annotation.endswith(OPTIONAL):
                    continue
                value = PLAUSIBLE_FOR.get((name, parameter), PLAUSIBLE[annotation])
                args.append(value if value in ("rt", "rt.texture", "font") else repr(value))
            calls.append(f"{module.__name__}.{name}({', '.join(args)})")
    return calls


THREAD_RULE = "can be called only on the thread that opened the window"


@pytest.mark.parametrize("window_on", ["main", "worker"])
def test_calls_off_the_windows_thread(tmp_path, window_on):
    """Every call that needs the window (it refuses while none is open) refuses on any thread but
    the window's, with the window open on the main thread and with it open on a worker."""
    proc = helpers.run_python(
        f"""
import threading, queue
import tarnel.window.window, tarnel.draw.draw, tarnel.mouse.mouse, tarnel.gamepad.gamepad
from tarnel.drawtarget import RenderTexture
from tarnel.font import Font
window = tarnel.window.window
CALLS = {plausible_calls()!r}
rt = RenderTexture(8, 8)  # without a window: an empty record, with its (empty) texture views
font = Font()  # an empty font
def outcome(call):
    try:
        eval(call)
    except RuntimeError as e:
        return str(e)
    return None
needing = [c for c in CALLS if "no window is open" in (outcome(c) or "")]
work, done = queue.Queue(), queue.Queue()
def worker():
    while (job := work.get()) is not None:
        done.put(job())
threading.Thread(target=worker).start()
def on_worker(job):
    work.put(job)
    return done.get()
on_window = (lambda job: job()) if {window_on!r} == "main" else on_worker
elsewhere = on_worker if {window_on!r} == "main" else (lambda job: job())
on_window(lambda: window.init_window(64, 64, "threads"))
rt = on_window(lambda: RenderTexture(8, 8))
font = on_window(Font.default)
for call in needing + ["window.close_window()", "RenderTexture(8, 8)", "rt.begin()", "rt.end()"]:
    text = elsewhere(lambda: outcome(call))
    assert text and ("thread" in text), (call, text)
assert window.is_window_ready() and on_window(lambda: rt.valid)
on_window(lambda: (rt.unload(), window.close_window()))
work.put(None)
print(len(needing), "calls need the window")
""",
        cwd=tmp_path,
    )
    assert int(re.search(r"(\d+) calls need the window", proc.stdout)[1]) >= 40
    assert not (tmp_path / "shot.png").exists()
