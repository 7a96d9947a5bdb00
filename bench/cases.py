"""The benchmark cases: every operation of every library as a timeit-style statement with its setup.

One table drives the pyperf timings (timing.py), the instruction counts (callgrind.py) and the fast
test (tests/test_bench_cases.py). A case whose library lacks the operation is simply absent, and the
report shows it as n/a.
"""

from __future__ import annotations

import ctypes
import functools
import importlib
import math
import os
import re
from collections.abc import Callable
from dataclasses import dataclass, field

LETTERS = "xyzw"
V_COMPONENTS = (1.5, 2.5, 3.5, 4.5)
W_COMPONENTS = (0.25, -1.0, 2.0, 0.5)
SWIZZLE = {2: "yx", 3: "zyx", 4: "wzyx"}

PARTICLES = 10_000
DT = 1 / 64
RADIUS = 30.0
CENTER = 50.0

# pygame prints a greeting on import unless told not to.
os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")

AUDIO_SAMPLE_RATE = 44100
AUDIO_SAMPLE_SIZE = 16
AUDIO_CHANNELS = 2
AUDIO_FRAMES = 1024
LOG_ERROR = 5  # raylib's TraceLogLevel LOG_ERROR: keeps its per-call warnings quiet


# ---------------------------------------------------------------------------------------------
# Libraries
# ---------------------------------------------------------------------------------------------


@dataclass(frozen=True)
class Lib:
    """How one library spells the operations. Statement templates are formatted with `n` (the
    dimension), `xs` (the component variables, "a, b"), `sw` (the swizzle) and `outs` (the unpacking
    targets); None means the library has no such operation."""

    key: str
    title: str
    modules: tuple[str, ...]  # importable when the library is installed (any one of them)
    dims: tuple[int, ...]
    prelude: str  # setup lines; defines the names the templates use
    make: str  # a vector from the expressions in {xs}
    ops: dict[str, str | None]
    components: Callable[[object], tuple[float, ...]] = tuple
    upd: str | None = "p += vel[i] * dt"  # the game frame's position update of `p`
    dist: str | None = None  # the game frame's distance of `p` to `center`
    notes: dict[str, str] = field(default_factory=dict)


GLM_IMPORT = "try:\n    from pyglm import glm\nexcept ImportError:\n    import glm\n"

LIBS: dict[str, Lib] = {}


def _lib(lib: Lib) -> None:
    LIBS[lib.key] = lib


# The spelling of the libraries whose vectors take Python's operators and attributes; each
# library below gives only what it adds or spells otherwise (None: it has no such operation).
OPERATORS = {
    "new": "V({xs})",
    "add": "v + w",
    "scale": "v * 2.0",
    "mul": "v * w",
    "iadd": "v += w",
    "neg": "-v",
    "eq": "v == u",
    "hash": "hash(v)",
    "get_x": "v.x",
    "set_x": "v.x = 1.0",
    "swizzle": "v.{sw}",
    "unpack": "{outs} = v",
    "repr": "repr(v)",
}

_lib(
    Lib(
        key="tarnel",
        title="tarnel",
        modules=("tarnel.vector2",),
        dims=(2, 3, 4),
        prelude="from tarnel.vector{n} import Vector{n} as V\n",
        make="V({xs})",
        ops=OPERATORS
        | {
            "length": "v.length",
            "get_normalized": "v.get_normalized()",
            "to_normalized": "v.to_normalized()",
            "dot": "v.dot(w)",
            "distance_to": "v.distance_to(w)",
            "cross": "v.cross(w)",
            "copy": "v.copy()",
        },
        dist="p.distance_to(center)",
    )
)

_lib(
    Lib(
        key="pyglm",
        title="PyGLM",
        modules=("pyglm", "glm"),
        dims=(2, 3, 4),
        # vec4 holds 32-bit floats; dvec4 holds doubles like tarnel's Vector4.
        prelude=GLM_IMPORT + "V = {{2: glm.vec2, 3: glm.vec3, 4: glm.dvec4}}[{n}]\n",
        make="V({xs})",
        ops=OPERATORS
        | {
            "length": "glm.length(v)",
            "get_normalized": "glm.normalize(v)",
            "dot": "glm.dot(v, w)",
            "distance_to": "glm.distance(v, w)",
            "cross": "glm.cross(v, w)",
            "copy": "V(v)",
        },
        dist="glm.distance(p, center)",
        notes={
            "new": "PyGLM: vec2 and vec3 (32-bit floats, as tarnel's Vector2 and Vector3) and dvec4 "
            "(doubles, as tarnel's Vector4); `v.copy()` is `V(v)`, its copy constructor",
        },
    )
)

_lib(
    Lib(
        key="pygame",
        title="pygame-ce",
        modules=("pygame.math",),
        dims=(2, 3),
        prelude="from pygame.math import Vector{n} as V\n",
        make="V({xs})",
        ops=OPERATORS
        | {
            "mul": "v.elementwise() * w",
            "hash": None,
            "length": "v.length()",
            "get_normalized": "v.normalize()",
            "to_normalized": "v.normalize_ip()",
            "dot": "v.dot(w)",
            "distance_to": "v.distance_to(w)",
            "cross": "v.cross(w)",
            "copy": "v.copy()",
        },
        dist="p.distance_to(center)",
        notes={"mul": "pygame-ce: `v * w` is `v.elementwise() * w` (its own `v * w` is the dot product)"},
    )
)

_lib(
    Lib(
        key="pyglet",
        title="pyglet",
        modules=("pyglet.math",),
        dims=(2, 3, 4),
        prelude="from pyglet.math import Vec{n} as V\n",
        make="V({xs})",
        ops=OPERATORS
        | {
            "set_x": None,
            "length": "v.length()",
            "get_normalized": "v.normalize()",
            "dot": "v.dot(w)",
            "distance_to": "v.distance(w)",
            "cross": "v.cross(w)",
        },
        dist="p.distance(center)",
        notes={"iadd": "pyglet, complex, float: immutable, so `v += w` binds a new object"},
    )
)

_lib(
    Lib(
        key="pyray",
        title="pyray",
        modules=("pyray",),
        dims=(2, 3, 4),
        prelude="import pyray\nV = pyray.Vector{n}\n",
        make="V({xs})",
        ops={
            "new": "V({xs})",
            "add": "pyray.vector{n}_add(v, w)",
            "scale": "pyray.vector{n}_scale(v, 2.0)",
            "mul": "pyray.vector{n}_multiply(v, w)",
            "iadd": None,
            "neg": "pyray.vector{n}_negate(v)",
            "eq": "pyray.vector{n}_equals(v, u)",
            "hash": None,
            "get_x": "v.x",
            "set_x": "v.x = 1.0",
            "swizzle": None,
            "length": "pyray.vector{n}_length(v)",
            "get_normalized": "pyray.vector{n}_normalize(v)",
            "to_normalized": None,
            "dot": "pyray.vector{n}_dot_product(v, w)",
            "distance_to": "pyray.vector{n}_distance(v, w)",
            "cross": "pyray.vector3_cross_product(v, w)",
            "unpack": None,
            "copy": None,
            "repr": None,
        },
        components=lambda r: tuple(getattr(r, c) for c in LETTERS[: _cdata_dim(r)]),
        upd="p = pyray.vector{n}_add(p, pyray.vector{n}_scale(vel[i], dt))",
        dist="pyray.vector{n}_distance(p, center)",
        notes={
            "eq": "pyray: `v == w` is `vectorN_equals`, raymath's equality within an epsilon; "
            "a cdata's repr does not show the components",
        },
    )
)

_lib(
    Lib(
        key="numpy",
        title="numpy",
        modules=("numpy",),
        dims=(2, 3, 4),
        prelude="import numpy as np\nswz = np.array({swz})\n",
        make="np.array(({xs},), dtype=np.float32)",
        ops=OPERATORS
        | {
            "new": "np.array(({xs},), dtype=np.float32)",
            "eq": "np.array_equal(v, u)",
            "hash": None,
            "get_x": "v[0]",
            "set_x": "v[0] = 1.0",
            "swizzle": "v[swz]",
            "length": "np.linalg.norm(v)",
            "get_normalized": "v / np.linalg.norm(v)",
            "to_normalized": "v /= np.linalg.norm(v)",
            "dot": "np.dot(v, w)",
            "distance_to": "np.linalg.norm(v - w)",
            "cross": "np.cross(v, w)",
            "copy": "v.copy()",
        },
        components=lambda r: tuple(float(x) for x in r),
        dist="np.linalg.norm(p - center)",
        notes={"eq": "numpy: `v == w` is `np.array_equal(v, w)`, a swizzle indexes with an index array"},
    )
)

_lib(
    Lib(
        key="tuple",
        title="tuple",
        modules=(),
        dims=(2, 3, 4),
        prelude="from math import dist, hypot, sumprod\n",
        make="({xs},)",
        ops={
            "new": "({xs},)",
            "eq": "v == u",
            "hash": "hash(v)",
            "get_x": "v[0]",
            "swizzle": "({swizzle_items},)",
            "length": "hypot(*v)",
            "dot": "sumprod(v, w)",
            "distance_to": "dist(v, w)",
            "unpack": "{outs} = v",
            "repr": "repr(v)",
        },
        upd="q = vel[i]\np = ({moved},)",
        dist="dist(p, center)",
        notes={"length": "tuple: `math.hypot(*v)`, `math.sumprod(v, w)`, `math.dist(v, w)`"},
    )
)

_lib(
    Lib(
        key="complex",
        title="complex",
        modules=(),
        dims=(2,),
        prelude="",
        make="complex({xs})",
        ops={
            "new": "complex({xs})",
            "add": "v + w",
            "scale": "v * 2.0",
            "iadd": "v += w",
            "neg": "-v",
            "eq": "v == u",
            "hash": "hash(v)",
            "get_x": "v.real",
            "length": "abs(v)",
            "repr": "repr(v)",
        },
        components=lambda r: (r.real, r.imag),
        dist="abs(p - center)",
    )
)

_lib(
    Lib(
        key="float",
        title="float",
        modules=(),
        dims=(2,),
        prelude="",
        make="{first}",
        ops={
            "add": "v + w",
            "scale": "v * 2.0",
            "mul": "v * w",
            "iadd": "v += w",
            "neg": "-v",
            "eq": "v == u",
            "hash": "hash(v)",
            "get_x": "v.real",
            "repr": "repr(v)",
        },
        components=lambda r: (r,),
        upd=None,
    )
)

AUDIO_LIBS = {
    "tarnel": ("tarnel", "tarnel.pcmfeed.pcmfeed"),
    "pyray": ("pyray", "pyray"),
    "rl": ("raylib (rl)", "raylib"),
}


def _cdata_dim(r) -> int:
    import pyray

    return len(pyray.ffi.typeof(r).fields)


# ---------------------------------------------------------------------------------------------
# Operations
# ---------------------------------------------------------------------------------------------

OPS = (
    "new",
    "add",
    "scale",
    "mul",
    "iadd",
    "neg",
    "eq",
    "hash",
    "get_x",
    "set_x",
    "swizzle",
    "length",
    "get_normalized",
    "to_normalized",
    "dot",
    "distance_to",
    "cross",
    "unpack",
    "copy",
    "repr",
    "frame",
    "frame_batched",
)
BINARY_OPS = ("add", "scale", "mul", "iadd", "eq")


def op_label(op: str, n: int) -> str:
    xs = ", ".join(LETTERS[:n])
    return {
        "new": f"Vector{n}({xs})",
        "add": "v + w",
        "scale": "v * 2.0",
        "mul": "v * w",
        "iadd": "v += w",
        "neg": "-v",
        "eq": "v == w",
        "hash": "hash(v)",
        "get_x": "v.x",
        "set_x": "v.x = 1.0",
        "swizzle": f"v.{SWIZZLE[n]}",
        "length": "v.length",
        "get_normalized": "v.get_normalized()",
        "to_normalized": "v.to_normalized()",
        "dot": "v.dot(w)",
        "distance_to": "v.distance_to(w)",
        "cross": "v.cross(w)",
        "unpack": f"{xs} = v",
        "copy": "v.copy()",
        "repr": "repr(v)",
        "frame": f"game frame ({PARTICLES:,} particles)",
        "frame_batched": f"game frame, one ({PARTICLES:,}, {n}) array",
        "update": f"update(buffer, {AUDIO_FRAMES} frames)",
        "music_update": f"Music.update() ({MUSIC_SECONDS} s WAV, 44.1 kHz stereo, looping)",
        "draw_circle_v": "draw_circle_v(Vector2, 10.0, colour)",
        "draw_text": f"draw_text({DRAW_TEXT!r}, 4, 4, 20, colour)",
        "clear_background": "clear_background(colour)",
        "get_position": "mouse.get_position()",
        "pressed": "mouse.pressed(MOUSE_BUTTON_LEFT)",
        "draw_texture_pro": "draw_texture_pro(sheet, cell, dest, Vector2, 45.0, colour)",
        "draw_texture_ex": "draw_texture_ex(sheet, Vector2, 45.0, 2.0, colour)",
        "camera_mode": "camera.begin(); camera.end()",
        "get_world_to_screen": "camera.get_world_to_screen(Vector2)",
        "load_texture": f"Texture.load({SPRITE_PNG_SIZE}x{SPRITE_PNG_SIZE} PNG), then unload",
        "draw_text_ex": f"draw_text_ex(font, {DRAW_TEXT!r}, Vector2, 20.0, 1.0, colour)",
    }[op]


# ---------------------------------------------------------------------------------------------
# Cases
# ---------------------------------------------------------------------------------------------


@dataclass(frozen=True)
class Case:
    group: str  # "v2", "v3", "v4", "audio", "draw" or "mouse"
    op: str
    lib: str
    setup: str
    stmt: str
    check: Callable[[dict], bool]  # given the namespace after one run of stmt ("_" holds its value)
    duplicate: int = 10  # copies of stmt in pyperf's loop body, so the loop costs little per copy
    iterations: int = 1000  # executions of stmt per instruction count

    @property
    def name(self) -> str:
        return f"{self.group}/{self.op}/{self.lib}"


def _near(got, want, rel=1e-5) -> bool:
    got = tuple(got)
    return len(got) == len(want) and all(
        math.isclose(g, e, rel_tol=rel, abs_tol=1e-6) for g, e in zip(got, want)
    )


def _fmt(lib: Lib, template: str, n: int, **extra) -> str:
    return template.format(
        n=n,
        xs=", ".join("abcd"[:n]),
        sw=SWIZZLE[n],
        outs=", ".join(f"o{k}" for k in range(n)),
        swz=[LETTERS.index(ch) for ch in SWIZZLE[n]],
        swizzle_items=", ".join(f"v[{LETTERS.index(ch)}]" for ch in SWIZZLE[n]),
        moved=", ".join(f"p[{k}] + q[{k}] * dt" for k in range(n)),
        first="a",
        **extra,
    )


def _setup(lib: Lib, n: int) -> str:
    vs = V_COMPONENTS[:n] if lib.key != "float" else V_COMPONENTS[:1]
    ws = W_COMPONENTS[:n] if lib.key != "float" else W_COMPONENTS[:1]
    names = "abcd"[: len(vs)]
    lines = [_fmt(lib, lib.prelude, n).rstrip("\n")] if lib.prelude else []
    lines.append(f"{', '.join(names)}, = {', '.join(map(repr, vs))},")
    # `u` equals `v` but is made of other float objects, so no comparison can stop at identity.
    lines.append(f"v = {_fmt(lib, lib.make, n)}")
    lines.append(f"w = {lib.make.format(xs=', '.join(map(repr, ws)), first=repr(ws[0]))}")
    lines.append(f"u = {lib.make.format(xs=', '.join(f'{x} + 0.0' for x in names), first='a + 0.0')}")
    return "\n".join(lines)


def _expected(op: str, v: tuple, w: tuple):
    """What a vector operation must give, as components (None: checked otherwise)."""
    if op == "new" or op == "copy":
        return v
    if op in ("add", "scale", "mul", "neg"):
        f = {
            "add": lambda x, y: x + y,
            "scale": lambda x, y: 2 * x,
            "mul": lambda x, y: x * y,
            "neg": lambda x, y: -x,
        }[op]
        return tuple(f(x, y) for x, y in zip(v, w))
    if op == "swizzle":
        return tuple(v[LETTERS.index(ch)] for ch in SWIZZLE[len(v)])
    if op == "get_normalized":
        return tuple(x / math.hypot(*v) for x in v)
    if op == "cross":
        return (v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2], v[0] * w[1] - v[1] * w[0])
    return None


def _check(op: str, n: int, lib: Lib) -> Callable[[dict], bool]:
    comps = lib.components
    v, w = V_COMPONENTS[:n], W_COMPONENTS[:n]
    if lib.key == "float":
        v, w = v[:1], w[:1]
    want = _expected(op, v, w)
    if want is not None:
        if op == "copy":
            return lambda ns: _near(comps(ns["_"]), want) and ns["_"] is not ns["v"]
        return lambda ns: _near(comps(ns["_"]), want)
    scalar = {
        "length": math.sqrt(sum(x * x for x in v)),
        "dot": sum(x * y for x, y in zip(v, w)),
        "distance_to": math.sqrt(sum((x - y) ** 2 for x, y in zip(v, w))),
        "get_x": v[0],
    }
    if op in scalar:
        return lambda ns: math.isclose(float(ns["_"]), scalar[op], rel_tol=1e-5)
    if op == "iadd":
        return lambda ns: _near(comps(ns["v"]), tuple(x + y for x, y in zip(v, w)))
    if op == "set_x":
        return lambda ns: _near(comps(ns["v"]), (1.0,) + v[1:])
    if op == "to_normalized":
        length = math.sqrt(sum(x * x for x in v))
        return lambda ns: _near(comps(ns["v"]), tuple(x / length for x in v))
    if op == "eq":
        return lambda ns: bool(ns["_"]) is True
    if op == "hash":
        if lib.key in ("tarnel", "tuple", "pyglet"):
            return lambda ns: ns["_"] == hash(v)
        return lambda ns: isinstance(ns["_"], int)
    if op == "unpack":
        return lambda ns: _near(tuple(ns[f"o{k}"] for k in range(n)), v)
    if op == "repr":
        if lib.key == "tarnel":
            return lambda ns: ns["_"] == f"Vector{n}({', '.join(map(repr, v))})"
        return lambda ns: isinstance(ns["_"], str) and "1.5" in ns["_"]
    raise AssertionError(f"no check for {op}")


@functools.cache
def particles(n: int, count: int = PARTICLES):
    """Positions and velocities of the game frame's particles, as tuples of floats (the lists are
    shared: setups copy them into vectors and never change them)."""
    pos = [tuple(((i * (7919 + 104 * k)) % 1000) / 10 + 0.05 for k in range(n)) for i in range(count)]
    vel = [tuple((((i * (15485863 + 31 * k)) % 201) - 100) / 8 for k in range(n)) for i in range(count)]
    return pos, vel


@functools.cache
def frame_reference(n: int) -> tuple[int, tuple[float, ...]]:
    """Hits and the first particle's position after one frame, in double precision."""
    pos, vel = particles(n)
    hits = 0
    for p, q in zip(pos, vel):
        p = tuple(x + y * DT for x, y in zip(p, q))
        if math.dist(p, (CENTER,) * n) < RADIUS:
            hits += 1
    return hits, tuple(x + y * DT for x, y in zip(pos[0], vel[0]))


FRAME_STMT = """\
hits = 0
for i in idx:
    p = pos[i]
    {upd}
    pos[i] = p
    if {dist} < radius:
        hits += 1"""


def _frame_case(group: str, lib: Lib, n: int) -> Case:
    make_from = lib.make.format(xs="*_p", first="_p[0]")
    setup = "\n".join(
        filter(
            None,
            [
                _fmt(lib, lib.prelude, n).rstrip("\n"),
                f"_pos, _vel = particles({n})",
                f"pos = [{make_from} for _p in _pos]",
                f"vel = [{make_from} for _p in _vel]",
                f"center = {lib.make.format(xs=', '.join([repr(CENTER)] * n), first=repr(CENTER))}",
                f"dt = {DT!r}",
                f"radius = {RADIUS!r}",
                f"idx = range({PARTICLES})",
            ],
        )
    )
    upd = _fmt(lib, lib.upd, n).replace("\n", "\n    ")
    stmt = FRAME_STMT.format(upd=upd, dist=_fmt(lib, lib.dist, n))
    return Case(
        group,
        "frame",
        lib.key,
        setup,
        stmt,
        lambda ns: _frame_ok(n, ns["hits"], lib.components(ns["pos"][0])),
        duplicate=1,
        iterations=1,
    )


def _frame_ok(n: int, hits: int, first: tuple) -> bool:
    want_hits, want_first = frame_reference(n)
    # A float32 position may land on the other side of the radius than the double one.
    return abs(hits - want_hits) <= 2 and _near(first, want_first)


def _frame_batched_case(n: int) -> Case:
    setup = "\n".join(
        [
            "import numpy as np",
            f"_pos, _vel = particles({n})",
            "pos = np.array(_pos, dtype=np.float32)",
            "vel = np.array(_vel, dtype=np.float32)",
            f"center = np.full({n}, {CENTER!r}, dtype=np.float32)",
            f"dt = {DT!r}",
            f"radius = {RADIUS!r}",
        ]
    )
    stmt = "pos += vel * dt\nhits = int(np.count_nonzero(np.linalg.norm(pos - center, axis=1) < radius))"
    return Case(
        f"v{n}",
        "frame_batched",
        "numpy",
        setup,
        stmt,
        lambda ns: _frame_ok(n, ns["hits"], tuple(ns["pos"][0].tolist())),
        duplicate=1,
        iterations=1,
    )


# ---------------------------------------------------------------------------------------------
# Audio: AudioStream.update against raylib's CFFI UpdateAudioStream, on the same buffer
# ---------------------------------------------------------------------------------------------


def loaded_raylib() -> str:
    """The path of the libraylib mapped into this process (by the tarnel module that links it)."""
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            # libraylib.so.600, or libraylib-<hash>.so.6.0.0 as a repaired wheel bundles it
            if os.path.basename(path).startswith("libraylib") and ".so" in path:
                return path
    raise RuntimeError("libraylib is not loaded")


def open_tarnel_stream():
    """A playing tarnel AudioStream, the device opened through the libraylib the module links."""
    from tarnel.pcmfeed.pcmfeed import AudioStream

    rl = ctypes.CDLL(loaded_raylib())
    rl.IsAudioDeviceReady.restype = ctypes.c_bool
    rl.SetTraceLogLevel.argtypes = [ctypes.c_int]
    rl.SetTraceLogLevel(LOG_ERROR)
    if not rl.IsAudioDeviceReady():
        rl.InitAudioDevice()
    if not rl.IsAudioDeviceReady():
        raise RuntimeError("raylib could not open an audio device")
    stream = AudioStream(AUDIO_SAMPLE_RATE, AUDIO_SAMPLE_SIZE, AUDIO_CHANNELS)
    stream.play()
    return stream


def open_raylib_stream():
    """A playing stream of raylib's CFFI bindings (their own, statically linked raylib)."""
    from raylib import rl

    rl.SetTraceLogLevel(LOG_ERROR)
    if not rl.IsAudioDeviceReady():
        rl.InitAudioDevice()
    if not rl.IsAudioDeviceReady():
        raise RuntimeError("raylib could not open an audio device")
    stream = rl.LoadAudioStream(AUDIO_SAMPLE_RATE, AUDIO_SAMPLE_SIZE, AUDIO_CHANNELS)
    rl.PlayAudioStream(stream)
    return stream


def _returned_none(ns: dict) -> bool:
    return ns["_"] is None


def _audio_cases() -> list[Case]:
    buf = f"buf = bytes({AUDIO_FRAMES * AUDIO_CHANNELS * AUDIO_SAMPLE_SIZE // 8})\nframes = {AUDIO_FRAMES}"
    return [
        Case(
            "audio",
            "update",
            "tarnel",
            "s = open_tarnel_stream()\n" + buf,
            "s.update(buf, frames)",
            _returned_none,
        ),
        # pyray's wrapper takes only cdata it made or cast, so the buffer goes through a cast.
        Case(
            "audio",
            "update",
            "pyray",
            "import pyray\nfrom raylib import ffi\ns = open_raylib_stream()\n" + buf,
            "pyray.update_audio_stream(s, ffi.cast('void *', ffi.from_buffer(buf)), frames)",
            _returned_none,
        ),
        Case(
            "audio",
            "update",
            "rl",
            "from raylib import rl, ffi\ns = open_raylib_stream()\n" + buf,
            "rl.UpdateAudioStream(s, ffi.from_buffer(buf), frames)",
            _returned_none,
        ),
    ]  # ---------------------------------------------------------------------------------------------


# Music: Music.update against raylib's CFFI UpdateMusicStream, on the same WAV file
# ---------------------------------------------------------------------------------------------

MUSIC_SECONDS = 10


def music_file() -> str:
    """A WAV file of a tone (written once, in the temporary folder) for the music cases."""
    import math
    import struct
    import tempfile
    import wave

    path = os.path.join(tempfile.gettempdir(), f"tarnel-bench-music-{MUSIC_SECONDS}s.wav")
    if not os.path.exists(path):
        one = b"".join(struct.pack("<hh", *(2 * [int(8000 * math.sin(i * 0.0627))])) for i in range(44100))
        with wave.open(path, "wb") as w:
            w.setnchannels(2), w.setsampwidth(2), w.setframerate(44100)
            w.writeframes(one * MUSIC_SECONDS)
    return path


def open_tarnel_music():
    """A playing tarnel Music, the device opened through the libraylib the module links."""
    from tarnel.music.music import Music

    open_tarnel_stream().unload()  # opens the device as the stream case does
    music = Music.load(music_file())
    music.play()
    return music


def open_raylib_music():
    """A playing music stream of raylib's CFFI bindings (their own raylib)."""
    from raylib import rl

    open_raylib_stream()
    music = rl.LoadMusicStream(music_file().encode())
    rl.PlayMusicStream(music)
    return music


def _music_cases() -> list[Case]:
    return [
        Case("audio", "music_update", "tarnel", "m = open_tarnel_music()", "m.update()", _returned_none),
        Case(
            "audio",
            "music_update",
            "pyray",
            "import pyray\nm = open_raylib_music()",
            "pyray.update_music_stream(m)",
            _returned_none,
        ),
        Case(
            "audio",
            "music_update",
            "rl",
            "from raylib import rl\nm = open_raylib_music()",
            "rl.UpdateMusicStream(m)",
            _returned_none,
        ),
    ]


# ---------------------------------------------------------------------------------------------


# Drawing: tarnel.draw against raylib's CFFI bindings, each on a window of its own raylib
# ---------------------------------------------------------------------------------------------

DRAW_LIBS = {
    "tarnel": ("tarnel", "tarnel.draw.draw"),
    "pyray": ("pyray", "pyray"),
    "rl": ("raylib (rl)", "raylib"),
}
DRAW_OPS = ("draw_circle_v", "draw_text", "clear_background")
# The raylib function behind each drawing call, whose inclusive instruction count is raylib's own
# share of the call.
RAYLIB_FUNCTIONS = {
    "draw_circle_v": "DrawCircleV",
    "draw_text": "DrawText",
    "clear_background": "ClearBackground",
}
DRAW_WINDOW = 64  # pixels a side: small, so that clearing costs little beside the call
DRAW_TEXT = "Score 1234"


def open_tarnel_window():
    """tarnel's window, open on the libraylib its modules link."""
    from tarnel import window

    window.set_trace_log_level(window.LOG_ERROR)
    if not window.is_window_ready():
        window.init_window(DRAW_WINDOW, DRAW_WINDOW, "tarnel bench")


def open_raylib_window():
    """A window of raylib's CFFI bindings (their own, statically linked raylib)."""
    from raylib import rl

    rl.SetTraceLogLevel(LOG_ERROR)
    if not rl.IsWindowReady():
        rl.InitWindow(DRAW_WINDOW, DRAW_WINDOW, b"raylib bench")
    if not rl.IsWindowReady():
        raise RuntimeError("raylib could not open a window")


def _draw_cases() -> list[Case]:
    # The same arguments on every side: a vector object of the library's own, a colour tuple.
    setups = {
        "tarnel": "from tarnel import draw\nfrom tarnel.vector2 import Vector2\nopen_tarnel_window()\n"
        "center = Vector2(32.0, 32.0)",
        "pyray": "import pyray\nopen_raylib_window()\ncenter = pyray.Vector2(32.0, 32.0)",
        "rl": "from raylib import rl, ffi\nopen_raylib_window()\ncenter = ffi.new('Vector2 *', (32.0, 32.0))[0]",
    }
    stmts = {
        "tarnel": {
            "draw_circle_v": "draw.draw_circle_v(center, 10.0, colour)",
            "draw_text": "draw.draw_text(text, 4, 4, 20, colour)",
            "clear_background": "draw.clear_background(colour)",
        },
        "pyray": {
            "draw_circle_v": "pyray.draw_circle_v(center, 10.0, colour)",
            "draw_text": "pyray.draw_text(text, 4, 4, 20, colour)",
            "clear_background": "pyray.clear_background(colour)",
        },
        "rl": {
            "draw_circle_v": "rl.DrawCircleV(center, 10.0, colour)",
            "draw_text": "rl.DrawText(text, 4, 4, 20, colour)",
            "clear_background": "rl.ClearBackground(colour)",
        },
    }
    text = {"tarnel": repr(DRAW_TEXT), "pyray": repr(DRAW_TEXT), "rl": repr(DRAW_TEXT.encode())}
    return [
        Case(
            "draw",
            op,
            lib,
            f"{setups[lib]}\ncolour = (230, 41, 55, 255)\ntext = {text[lib]}",
            stmts[lib][op],
            _returned_none,
        )
        for op in stmts["tarnel"]
        for lib in setups  # the libraries of DRAW_LIBS that have the call
    ]


# Sprites: a 16x16 cell of a 32x32 sheet (each library's own render texture's colour attachment)
SPRITE_OPS = ("draw_texture_pro", "draw_texture_ex")
DRAW_OPS += SPRITE_OPS
RAYLIB_FUNCTIONS.update({"draw_texture_pro": "DrawTexturePro", "draw_texture_ex": "DrawTextureEx"})


def _sprite_cases() -> list[Case]:
    # The same arguments on every side: rectangles and vectors of the library's own (tarnel has no
    # rectangle type: a tuple), a colour tuple. The render texture is kept: a CFFI struct's field is
    # a view into the struct's memory, which goes with the struct.
    setups = {
        "tarnel": "from tarnel import draw\nfrom tarnel.drawtarget import RenderTexture\n"
        "from tarnel.vector2 import Vector2\nopen_tarnel_window()\nsheet_target = RenderTexture(32, 32)\n"
        "sheet = sheet_target.texture\nsource = (0.0, 0.0, 16.0, 16.0)\ndest = (32.0, 32.0, 32.0, 32.0)\n"
        "origin = Vector2(16.0, 16.0)\nposition = Vector2(8.0, 8.0)",
        "pyray": "import pyray\nopen_raylib_window()\nsheet_target = pyray.load_render_texture(32, 32)\n"
        "sheet = sheet_target.texture\n"
        "source = pyray.Rectangle(0.0, 0.0, 16.0, 16.0)\ndest = pyray.Rectangle(32.0, 32.0, 32.0, 32.0)\n"
        "origin = pyray.Vector2(16.0, 16.0)\nposition = pyray.Vector2(8.0, 8.0)",
        "rl": "from raylib import rl, ffi\nopen_raylib_window()\nsheet_target = rl.LoadRenderTexture(32, 32)\n"
        "sheet = sheet_target.texture\n"
        "source = ffi.new('Rectangle *', (0.0, 0.0, 16.0, 16.0))[0]\n"
        "dest = ffi.new('Rectangle *', (32.0, 32.0, 32.0, 32.0))[0]\n"
        "origin = ffi.new('Vector2 *', (16.0, 16.0))[0]\nposition = ffi.new('Vector2 *', (8.0, 8.0))[0]",
    }
    stmts = {
        "tarnel": {
            "draw_texture_pro": "draw.draw_texture_pro(sheet, source, dest, origin, 45.0, colour)",
            "draw_texture_ex": "draw.draw_texture_ex(sheet, position, 45.0, 2.0, colour)",
        },
        "pyray": {
            "draw_texture_pro": "pyray.draw_texture_pro(sheet, source, dest, origin, 45.0, colour)",
            "draw_texture_ex": "pyray.draw_texture_ex(sheet, position, 45.0, 2.0, colour)",
        },
        "rl": {
            "draw_texture_pro": "rl.DrawTexturePro(sheet, source, dest, origin, 45.0, colour)",
            "draw_texture_ex": "rl.DrawTextureEx(sheet, position, 45.0, 2.0, colour)",
        },
    }
    return [
        Case("draw", op, lib, f"{setups[lib]}\ncolour = (255, 255, 255, 255)", stmts[lib][op], _returned_none)
        for op in SPRITE_OPS
        for lib in setups  # the libraries of DRAW_LIBS that have the call
    ]


# Loading a sprite: Texture.load of a 256x256 PNG against raylib's own LoadTexture called from C on
# the same libraylib (through ctypes, whose call costs a microsecond beside a millisecond's load),
# and against raylib's CFFI bindings (their own raylib). Each load is released again at once.
DRAW_OPS += ("load_texture",)
DRAW_LIBS["c"] = ("C (tarnel's raylib)", "tarnel.draw.draw")
RAYLIB_FUNCTIONS["load_texture"] = "LoadTexture"
SPRITE_PNG_SIZE = 256


@functools.cache
def sprite_png() -> str:
    """A 256x256 RGBA PNG of smooth gradients and a few hard edges, as a sprite sheet has, written
    once to a temporary folder; its path."""
    import struct
    import tempfile
    import zlib

    n = SPRITE_PNG_SIZE
    rows = b"".join(
        b"\0"
        + bytes(c for x in range(n) for c in (x, y, (x ^ y) & 0xF0, 255 if (x // 32 + y // 32) % 2 else 128))
        for y in range(n)
    )

    def chunk(tag: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    path = os.path.join(tempfile.mkdtemp(prefix="tarnel-bench-"), "sprite.png")
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
    return path


class _TextureRecord(ctypes.Structure):
    _fields_ = [
        (name, ctypes.c_uint if name == "id" else ctypes.c_int)
        for name in ("id", "width", "height", "mipmaps", "format")
    ]


def tarnel_raylib_loader():
    """raylib's LoadTexture and UnloadTexture of the libraylib tarnel links, called through ctypes."""
    rl = ctypes.CDLL(loaded_raylib())
    rl.LoadTexture.restype, rl.LoadTexture.argtypes = _TextureRecord, [ctypes.c_char_p]
    rl.UnloadTexture.restype, rl.UnloadTexture.argtypes = None, [_TextureRecord]
    return rl


def _load_texture_cases() -> list[Case]:
    setups = {
        "tarnel": "from tarnel.texture import Texture\nopen_tarnel_window()\npath = sprite_png()",
        "c": "open_tarnel_window()\nc = tarnel_raylib_loader()\npath = sprite_png().encode()",
        "pyray": "import pyray\nopen_raylib_window()\npath = sprite_png()",
        "rl": "from raylib import rl\nopen_raylib_window()\npath = sprite_png().encode()",
    }
    stmts = {
        "tarnel": "Texture.load(path).unload()",
        "c": "c.UnloadTexture(c.LoadTexture(path))",
        "pyray": "pyray.unload_texture(pyray.load_texture(path))",
        "rl": "rl.UnloadTexture(rl.LoadTexture(path))",
    }
    return [
        Case("draw", "load_texture", lib, setups[lib], stmts[lib], _returned_none, duplicate=1, iterations=20)
        for lib in ("tarnel", "c", "pyray", "rl")
    ]


# Camera: a 2D camera's mode begun and ended (BeginMode2D + EndMode2D, both counted as raylib's
# share) and its world-to-screen mapping, each library with a camera of its own on its own window
CAMERA_OPS = ("camera_mode", "get_world_to_screen")
DRAW_OPS += CAMERA_OPS
RAYLIB_FUNCTIONS.update({"camera_mode": "BeginMode2D+EndMode2D", "get_world_to_screen": "GetWorldToScreen2D"})


def _camera_cases() -> list[Case]:
    setups = {
        "tarnel": "from tarnel.camera import Camera2D\nfrom tarnel.vector2 import Vector2\nopen_tarnel_window()\n"
        "camera = Camera2D((32.0, 32.0), (10.0, 5.0), 90.0, 2.0)\npoint = Vector2(12.0, 6.0)",
        "pyray": "import pyray\nopen_raylib_window()\n"
        "camera = pyray.Camera2D((32.0, 32.0), (10.0, 5.0), 90.0, 2.0)\npoint = pyray.Vector2(12.0, 6.0)",
        "rl": "from raylib import rl, ffi\nopen_raylib_window()\n"
        "camera = ffi.new('Camera2D *', ((32.0, 32.0), (10.0, 5.0), 90.0, 2.0))[0]\n"
        "point = ffi.new('Vector2 *', (12.0, 6.0))[0]",
    }
    stmts = {
        "tarnel": {
            "camera_mode": "(camera.begin(), camera.end())",
            "get_world_to_screen": "camera.get_world_to_screen(point)",
        },
        "pyray": {
            "camera_mode": "(pyray.begin_mode_2d(camera), pyray.end_mode_2d())",
            "get_world_to_screen": "pyray.get_world_to_screen_2d(point, camera)",
        },
        "rl": {
            "camera_mode": "(rl.BeginMode2D(camera), rl.EndMode2D())",
            "get_world_to_screen": "rl.GetWorldToScreen2D(point, camera)",
        },
    }
    checks = {"camera_mode": lambda ns: ns["_"] == (None, None), "get_world_to_screen": _returned_a_point}
    return [
        Case("draw", op, lib, setups[lib], stmts[lib][op], checks[op]) for op in CAMERA_OPS for lib in setups
    ]


# Text in a TrueType font: DejaVu Sans rasterised at 20 pixels by each library's own raylib
# (raylib's built-in font where DejaVu is not installed)
TEXT_OPS = ("draw_text_ex",)
DRAW_OPS += TEXT_OPS
RAYLIB_FUNCTIONS.update({"draw_text_ex": "DrawTextEx"})
TEXT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def _text_cases() -> list[Case]:
    import os

    found = os.path.exists(TEXT_FONT)
    setups = {
        "tarnel": "from tarnel import draw\nfrom tarnel.font import Font\nfrom tarnel.vector2 import Vector2\n"
        "open_tarnel_window()\n"
        + (f"font = Font.load({TEXT_FONT!r}, 20)" if found else "font = Font.default()")
        + "\nposition = Vector2(4.0, 4.0)",
        "pyray": "import pyray\nopen_raylib_window()\n"
        + (
            f"font = pyray.load_font_ex({TEXT_FONT!r}, 20, None, 0)"
            if found
            else "font = pyray.get_font_default()"
        )
        + "\nposition = pyray.Vector2(4.0, 4.0)",
        "rl": "from raylib import rl, ffi\nopen_raylib_window()\n"
        + (
            f"font = rl.LoadFontEx({TEXT_FONT.encode()!r}, 20, ffi.NULL, 0)"
            if found
            else "font = rl.GetFontDefault()"
        )
        + "\nposition = ffi.new('Vector2 *', (4.0, 4.0))[0]",
    }
    stmts = {
        "tarnel": "draw.draw_text_ex(font, text, position, 20.0, 1.0, colour)",
        "pyray": "pyray.draw_text_ex(font, text, position, 20.0, 1.0, colour)",
        "rl": "rl.DrawTextEx(font, text, position, 20.0, 1.0, colour)",
    }
    text = {"tarnel": repr(DRAW_TEXT), "pyray": repr(DRAW_TEXT), "rl": repr(DRAW_TEXT.encode())}
    return [
        Case(
            "draw",
            "draw_text_ex",
            lib,
            f"{setups[lib]}\ncolour = (230, 41, 55, 255)\ntext = {text[lib]}",
            stmts[lib],
            _returned_none,
        )
        for lib in setups
    ]


# ---------------------------------------------------------------------------------------------
# Mouse queries: tarnel.mouse against raylib's CFFI bindings, each asking its own raylib (with its
# window open, as in a game)
# ---------------------------------------------------------------------------------------------

MOUSE_LIBS = {
    "tarnel": ("tarnel", "tarnel.mouse.mouse"),
    "pyray": ("pyray", "pyray"),
    "rl": ("raylib (rl)", "raylib"),
}
MOUSE_OPS = ("get_position", "pressed")
# The raylib function behind each mouse query, as RAYLIB_FUNCTIONS for the drawing calls.
MOUSE_RAYLIB_FUNCTIONS = {"get_position": "GetMousePosition", "pressed": "IsMouseButtonPressed"}


def _returned_a_point(ns: dict) -> bool:
    p = ns["_"]
    return math.isfinite(p.x) and math.isfinite(p.y)


def _returned_false(ns: dict) -> bool:
    return ns["_"] is False or ns["_"] == 0


def _mouse_cases() -> list[Case]:
    setups = {
        "tarnel": "from tarnel import mouse\nopen_tarnel_window()",
        "pyray": "import pyray\nopen_raylib_window()",
        "rl": "from raylib import rl\nopen_raylib_window()",
    }
    stmts = {
        "tarnel": {"get_position": "mouse.get_position()", "pressed": "mouse.pressed(button)"},
        "pyray": {
            "get_position": "pyray.get_mouse_position()",
            "pressed": "pyray.is_mouse_button_pressed(button)",
        },
        "rl": {"get_position": "rl.GetMousePosition()", "pressed": "rl.IsMouseButtonPressed(button)"},
    }
    checks = {"get_position": _returned_a_point, "pressed": _returned_false}
    return [
        Case("mouse", op, lib, f"{setups[lib]}\nbutton = 0", stmts[lib][op], checks[op])
        for op in MOUSE_OPS
        for lib in MOUSE_LIBS
    ]


def all_cases() -> list[Case]:
    """Every case, operation by operation, so that all libraries are measured close in time."""
    cases = []
    for op in OPS:
        for n in (2, 3, 4):
            for lib in LIBS.values():
                if n not in lib.dims:
                    continue
                if op == "frame":
                    if lib.upd and lib.dist:
                        cases.append(_frame_case(f"v{n}", lib, n))
                    continue
                if op == "frame_batched":
                    if lib.key == "numpy":
                        cases.append(_frame_batched_case(n))
                    continue
                template = lib.ops.get(op)
                if template is None or (op == "cross" and n != 3):
                    continue
                cases.append(
                    Case(f"v{n}", op, lib.key, _setup(lib, n), _fmt(lib, template, n), _check(op, n, lib))
                )
    return (
        cases
        + _audio_cases()
        + _music_cases()
        + _draw_cases()
        + _sprite_cases()
        + _load_texture_cases()
        + _mouse_cases()
        + _camera_cases()
        + _text_cases()
    )


def namespace() -> dict:
    """The globals every case's setup and statement run with."""
    return {
        "particles": particles,
        "open_tarnel_stream": open_tarnel_stream,
        "open_raylib_stream": open_raylib_stream,
        "open_tarnel_music": open_tarnel_music,
        "open_raylib_music": open_raylib_music,
        "open_tarnel_window": open_tarnel_window,
        "open_raylib_window": open_raylib_window,
        "sprite_png": sprite_png,
        "tarnel_raylib_loader": tarnel_raylib_loader,
    }


DEVICE_GROUPS = ("audio", "draw", "mouse")  # measured on a device or a window of each side's own


def library_key(case: Case) -> str:
    """The installable library a case needs ("audio-", "draw-" and "mouse-" cases need a device or a
    window of their own)."""
    return f"{case.group}-{case.lib}" if case.group in DEVICE_GROUPS else case.lib


def availability() -> dict[str, str | None]:
    """For every library key: None when it can be measured here, else why not."""
    result: dict[str, str | None] = {}
    for lib in LIBS.values():
        result[lib.key] = (
            None if not lib.modules or any(_importable(m) for m in lib.modules) else "not installed"
        )
    for key, (_, module) in AUDIO_LIBS.items():
        ok = _importable(module)
        result[f"audio-{key}"] = (
            None if ok else ("tarnel.pcmfeed not built" if key == "tarnel" else "not installed")
        )
    for key, (_, module) in DRAW_LIBS.items():
        ok = _importable(module)
        result[f"draw-{key}"] = (
            None if ok else ("tarnel.draw not built" if key == "tarnel" else "not installed")
        )
    for key, (_, module) in MOUSE_LIBS.items():
        ok = _importable(module)
        result[f"mouse-{key}"] = (
            None if ok else ("tarnel.mouse not built" if key == "tarnel" else "not installed")
        )
    return result


def _importable(module: str) -> bool:
    try:
        importlib.import_module(module)
    except ImportError:
        return False
    return True


def select(libs: list[str] | None = None, only: str = "", skip=()) -> list[Case]:
    """The cases of the given library keys (all by default) whose name matches `only`, less those
    named in `skip`."""
    pattern = re.compile(only) if only else None
    return [
        c
        for c in all_cases()
        if (libs is None or library_key(c) in libs)
        and (pattern is None or pattern.search(c.name))
        and c.name not in skip
    ]


def run_once(case: Case) -> dict:
    """Runs a case's setup and its statement once, inside a function as pyperf and callgrind.py
    do; returns the function's local names ("_" holds the value of an expression statement)."""
    try:
        compile(case.stmt, case.name, "eval")
    except SyntaxError:
        body = case.stmt
    else:
        body = f"_ = {case.stmt}"
    src = "def _case():\n    {}\n    {}\n    return locals()\n".format(
        case.setup.replace("\n", "\n    "), body.replace("\n", "\n    ")
    )
    ns = namespace()
    exec(compile(src, f"<{case.name}>", "exec"), ns)
    return ns["_case"]()
