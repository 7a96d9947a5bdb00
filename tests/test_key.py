"""Key state functions: argument binding and conversion, and raylib's answers for any code."""

import ctypes
import shutil
import textwrap

import pytest

import tarnel.key
from helpers import child_source, entries, raylib_path, run_python
from tarnel.key import key as key_module

NAMES = ["pressed", "released", "pressed_repeat", "down", "up"]
FUNCTIONS = [getattr(key_module, n) for n in NAMES]
QUEUES = ["get_key_pressed", "get_char_pressed"]


def test_module_holds_its_functions():
    own = [n for n in vars(key_module) if not n.startswith("__")]
    assert own == NAMES + QUEUES
    for name in NAMES + QUEUES:
        f = getattr(key_module, name)
        assert (f.__name__, f.__qualname__, f.__module__) == (name, name, "tarnel.key.key")
        assert getattr(tarnel.key, name) is f and f.__doc__


# raylib 6.0 answers only for 0 < key < 512 (rcore.c range-checks before indexing its tables);
# with no window and no input, every key is up and nothing was pressed or released.
CODES = [-(2**31), -1, 0, 1, 32, 65, 511, 512, 100000, 2**31 - 1]


@pytest.mark.parametrize("code", CODES)
def test_any_code_answers_a_bool(code):
    in_range = 0 < code < 512
    answers = {name: getattr(key_module, name)(code) for name in NAMES}
    assert all(type(a) is bool for a in answers.values())
    assert answers == {
        "pressed": False,
        "released": False,
        "pressed_repeat": False,
        "down": False,
        "up": in_range,
    }


WINDOW = (
    child_source(raylib_path)
    + """
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(4)
rl.InitWindow(64, 64, b"keys")
assert rl.IsWindowReady()
rl.PollInputEvents()
"""
)


@pytest.mark.parametrize("with_window", [False, True], ids=["no window", "window"])
def test_out_of_range_codes_never_crash(with_window):
    code = "from tarnel.key import key\n"
    code += WINDOW if with_window else ""
    code += f"""
for code in {CODES!r} + list(range(-600, 1200)):
    for f in (key.pressed, key.released, key.pressed_repeat, key.down, key.up):
        assert type(f(code)) is bool
"""
    run_python(code)


@pytest.mark.parametrize("f", FUNCTIONS, ids=NAMES)
def test_keyword_is_the_same_call(f):
    assert f(key=32) is f(32)
    assert f(key=1) is f(1)


class Index:
    def __index__(self):
        return 65


class IntSub(int):
    pass


class ReturnsIntSub:
    def __int__(self):
        return IntSub(1)


class ReturnsFloat:
    def __int__(self):
        return 1.0


@pytest.mark.parametrize(
    "argument, code",
    [(True, 1), (False, 0), (1.9, 1), (0.9, 0), (-0.5, 0), (511.9, 511), (512.1, 512), (IntSub(1), 1)],
)
def test_conversion_reaches_raylib_as_truncated_code(argument, code):
    # `up` is True exactly for the codes raylib keeps (1 to 511), so it shows the code that arrived.
    assert key_module.up(argument) is (0 < code < 512)


def test_int_returning_an_int_subclass_is_accepted_with_a_warning():
    with pytest.warns(DeprecationWarning):
        assert key_module.up(ReturnsIntSub()) is True


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda f: f(), TypeError),
        (lambda f: f(1, 2), TypeError),
        (lambda f: f(32, key=32), TypeError),
        (lambda f: f(code=32), TypeError),
        (lambda f: f(**{"key": 32, "other": 1}), TypeError),
        (lambda f: f("A"), TypeError),
        (lambda f: f(None), TypeError),
        (lambda f: f(Index()), TypeError),
        (lambda f: f(ReturnsFloat()), TypeError),
        (lambda f: f(2**31), OverflowError),
        (lambda f: f(-(2**31) - 1), OverflowError),
        (lambda f: f(1e10), OverflowError),
        (lambda f: f(float("nan")), ValueError),
        (lambda f: f(float("inf")), OverflowError),
    ],
)
@pytest.mark.parametrize("f", FUNCTIONS, ids=NAMES)
def test_refused_arguments(f, call, error):
    with pytest.raises(error) as info:
        call(f)
    assert f"tarnel.key.key.{f.__name__}" in entries(info)


# --- the queues of keys pressed and characters typed --------------------------------------------


def test_queues_are_empty_before_any_window():
    run_python("""
from tarnel.key import key
for _ in range(40):
    assert key.get_key_pressed() == 0 and key.get_char_pressed() is None
""")


@pytest.mark.skipif(shutil.which("xdotool") is None, reason="xdotool missing (apt-get install xdotool)")
def test_typed_text_arrives_in_order_frame_by_frame():
    """xdotool types while the frames run; each frame's queues are drained in that frame (raylib
    empties them at the next poll, and holds at most 16 of each)."""
    text = "Hello, World 42! [x] ~ok?"
    proc = run_python(
        child_source(raylib_path)
        + textwrap.dedent(f"""
        import subprocess, time
        from tarnel import key, window
        window.set_trace_log_level(window.LOG_WARNING)
        window.set_target_fps(0)
        window.init_window(120, 80, "tarnel typing")
        for _ in range(3):
            with window.drawing():
                pass
        subprocess.run(["xdotool", "search", "--sync", "--name", "tarnel typing", "windowfocus", "--sync"],
                       check=True)
        typing = subprocess.Popen(["xdotool", "type", "--delay", "4", {text!r}])
        chars, keys, frames = [], [], 0
        while typing.poll() is None or frames < 5:
            if typing.poll() is not None:
                frames += 1
            with window.drawing():
                pass
            while (c := key.get_char_pressed()) is not None:
                assert type(c) is str and len(c) == 1
                chars.append(c)
            while (k := key.get_key_pressed()) != 0:
                keys.append(k)
            time.sleep(0.002)
        assert typing.returncode == 0
        print(repr("".join(chars)))
        print(keys)
        """)
    )
    chars, keys = proc.stdout.splitlines()[-2:]
    assert eval(chars) == text
    k = tarnel.key
    shifts = (k.KEY_LEFT_SHIFT, k.KEY_RIGHT_SHIFT)
    # The keys of a US keyboard that type the text, shifted or not.
    on_keys = {
        ",": k.KEY_COMMA,
        " ": k.KEY_SPACE,
        "!": k.KEY_ONE,
        "[": k.KEY_LEFT_BRACKET,
        "]": k.KEY_RIGHT_BRACKET,
        "~": k.KEY_GRAVE,
        "?": k.KEY_SLASH,
    }
    expected = [
        on_keys.get(c) or (k.KEY_ZERO + int(c) if c.isdigit() else k.KEY_A + ord(c.upper()) - ord("A"))
        for c in text
    ]
    assert [code for code in eval(keys) if code not in shifts] == expected


class CharCallback:
    """raylib's own glfw character callback, called as glfw calls it: the way to hand raylib any
    codepoint (xdotool's non-ASCII characters do not reach glfw on Xvfb)."""

    def __init__(self):
        lib = ctypes.CDLL(raylib_path())
        lib.glfwGetCurrentContext.restype = ctypes.c_void_p
        lib.glfwSetCharCallback.restype = ctypes.c_void_p
        lib.glfwSetCharCallback.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.window = lib.glfwGetCurrentContext()
        previous = lib.glfwSetCharCallback(self.window, None)
        lib.glfwSetCharCallback(self.window, previous)
        assert previous, "raylib set no character callback"
        self.call = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_uint)(previous)
        self.lib = lib

    def type(self, codepoints):
        for c in codepoints:
            self.call(self.window, c)


# Characters beyond ASCII and beyond the Basic Multilingual Plane, and values glfw's unsigned int
# can carry that are no character: surrogates, beyond U+10FFFF, and those raylib's int queue turns
# negative.
CODEPOINTS = [
    0xE9,
    0x4E2D,
    0x20AC,
    0x1F600,
    0x10FFFF,
    0xD800,
    0xDFFF,
    0x110000,
    0x7FFFFFFF,
    0x80000000,
    0xFFFFFFFF,
    0x41,
]


def test_any_codepoint_raylib_queues_arrives_as_one_character(window):
    typed = CharCallback()
    typed.type(CODEPOINTS)
    raw = []
    while value := typed.lib.GetCharPressed():
        raw.append(value)
    assert raw == [ctypes.c_int(c).value for c in CODEPOINTS]  # what raylib's own call gives
    typed.type(CODEPOINTS)
    got = []
    while (c := key_module.get_char_pressed()) is not None:
        got.append(c)
    assert got == [chr(c) if c <= 0x10FFFF and not 0xD800 <= c <= 0xDFFF else "\ufffd" for c in CODEPOINTS]
    assert "".join(got).encode() == "é中€😀\U0010ffff\ufffd\ufffd\ufffd\ufffd\ufffd\ufffdA".encode()
    assert key_module.get_char_pressed() is None and key_module.get_key_pressed() == 0


@pytest.mark.parametrize("name", QUEUES)
def test_queues_take_no_arguments(name):
    with pytest.raises(TypeError) as info:
        getattr(key_module, name)(1)
    assert f"tarnel.key.key.{name}" in entries(info)
