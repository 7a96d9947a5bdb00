"""tarnel.gamepad: the answers with no gamepad connected, with and without a window; indexes outside
raylib's arrays, which raw raylib reads past (and crashes on); set_mappings with hostile text; and,
where the machine offers /dev/uinput, a virtual controller made by the test, seen by name, buttons
and axes frame by frame."""

import ctypes
import os
import textwrap

import pytest

import tarnel.gamepad
from helpers import REFUSED, child_source, died, entries, raised_on_thread, raylib_path, run_python
from tarnel.gamepad import gamepad

FUNCTIONS = [
    "is_available",
    "get_name",
    "pressed",
    "down",
    "released",
    "up",
    "get_button_pressed",
    "get_axis_count",
    "get_axis_movement",
    "set_mappings",
]
TRIGGERS = (tarnel.gamepad.GAMEPAD_AXIS_LEFT_TRIGGER, tarnel.gamepad.GAMEPAD_AXIS_RIGHT_TRIGGER)


def test_module_holds_its_functions_with_docstrings():
    assert [n for n in vars(gamepad) if not n.startswith("__")] == FUNCTIONS
    for name in FUNCTIONS:
        f = getattr(gamepad, name)
        assert (f.__qualname__, f.__module__) == (name, "tarnel.gamepad.gamepad")
        assert getattr(tarnel.gamepad, name) is f and f.__doc__
    assert gamepad.__doc__ and tarnel.gamepad.__doc__


@pytest.mark.parametrize(
    "enum, prefix", [("GamepadButton", "GAMEPAD_BUTTON_"), ("GamepadAxis", "GAMEPAD_AXIS_")]
)
def test_constants_are_raylibs(raylib_header, enum, prefix):
    values = raylib_header.enum(enum)
    assert {n: getattr(tarnel.gamepad, n, None) for n in values} == values
    assert {n for n in dir(tarnel.gamepad) if n.startswith(prefix)} == set(values)
    assert set(values) <= set(tarnel.gamepad.__all__)
    assert all(type(getattr(tarnel.gamepad, n)) is int for n in values)


# What every query answers for gamepad `g` when none is connected there (raylib reports a trigger
# at rest as -1.0), for all the buttons and axes raylib has room for and some beyond.
NOTHING = """
def nothing_at(g):
    assert gamepad.is_available(g) is False and gamepad.get_name(g) is None
    assert gamepad.get_axis_count(g) == 0
    for b in range(-2, 34):
        assert (gamepad.pressed(g, b), gamepad.down(g, b), gamepad.released(g, b), gamepad.up(g, b)) == (False,) * 4
    for a in range(-2, 10):
        assert gamepad.get_axis_movement(g, a) == (-1.0 if a in (4, 5) else 0.0)
    assert type(gamepad.get_axis_movement(g, 0)) is float
"""


def test_no_gamepad_answers_without_a_window():
    """Before any window (glfw not running) raylib's gamepad state is all zero; set_mappings is
    refused, as glfw would refuse it, before the window and after it closed."""
    run_python(
        "from tarnel import window\nfrom tarnel.gamepad import gamepad\n"
        + REFUSED
        + NOTHING
        + textwrap.dedent("""
        for g in (0, 1, 2, 3):
            nothing_at(g)
        assert gamepad.get_button_pressed() == 0
        refused(lambda: gamepad.set_mappings(""), RuntimeError, "no window is open: set_mappings")
        window.set_trace_log_level(window.LOG_WARNING)
        window.init_window(32, 32, "gamepads")
        assert gamepad.set_mappings("") == 1
        window.close_window()
        refused(lambda: gamepad.set_mappings(""), RuntimeError, "no window is open: set_mappings")
        """)
    )


def test_no_gamepad_answers_with_a_window(window):
    namespace = {"gamepad": gamepad}
    exec(NOTHING, namespace)
    for g in range(4):
        if not gamepad.is_available(g):  # a machine with a real gamepad keeps it
            namespace["nothing_at"](g)
    assert gamepad.get_button_pressed() == 0 or any(gamepad.is_available(g) for g in range(4))


# --- indexes outside raylib's arrays ------------------------------------------------------------

RAW = (
    child_source(raylib_path)
    + """
import tarnel.gamepad.gamepad
rl = ctypes.CDLL(raylib_path())
rl.GetGamepadName.restype = ctypes.c_char_p
rl.GetGamepadAxisMovement.restype = ctypes.c_float
"""
)
INT_MIN, INT_MAX = -(2**31), 2**31 - 1


@pytest.mark.parametrize(
    "raw",
    [
        f"rl.IsGamepadAvailable({INT_MIN})",
        f"rl.GetGamepadName({INT_MIN})",
        f"rl.GetGamepadName({INT_MAX})",
        f"rl.GetGamepadAxisCount({INT_MIN})",
        f"rl.GetGamepadAxisCount({INT_MAX})",
        f"rl.IsGamepadButtonDown({INT_MIN}, 0)",
        f"rl.IsGamepadButtonPressed({INT_MIN}, 0)",
        f"rl.GetGamepadAxisMovement({INT_MIN}, 0)",
    ],
)
def test_raylib_reads_past_its_arrays(raw):
    """raylib checks a gamepad index only against the top of its arrays (GetGamepadName and
    GetGamepadAxisCount not at all): far enough outside, it crashes."""
    assert died(run_python(RAW + raw, check=False))


def test_indexes_outside_raylibs_arrays_answer_nothing():
    """The same calls through tarnel, with every index from the crashing ones to well past the end:
    a gamepad there is one not connected, a button never pressed, an axis that never moves."""
    run_python(
        "from tarnel.gamepad import gamepad\n"
        + NOTHING
        + textwrap.dedent(f"""
        for g in [{INT_MIN}, {INT_MIN} + 1, -65536, -4096, -129, -5, -1, 4, 5, 128, 4096, {INT_MAX}]:
            nothing_at(g)
            for index in ({INT_MIN}, {INT_MAX}):
                assert not gamepad.down(g, index) and not gamepad.pressed(0, index)
                assert gamepad.get_axis_movement(g, index) == 0.0 == gamepad.get_axis_movement(0, index)
        """)
    )


# --- mappings -------------------------------------------------------------------------------------

GUID = "03000000091200007a74000001000000"
MAPPINGS = [
    "",
    "\n\r\n",
    f"{GUID},tarnel pad,a:b0,b:b1,x:b3,y:b2,leftx:a0,lefty:a1,lefttrigger:a2,platform:Linux",
    "x" * 1_000_000,  # no line that could be a mapping
    "a" * 1_000_000,  # one line far beyond glfw's 1024 bytes
    f"{GUID},{'n' * 127},a:b0",
    f"{GUID},{'n' * 128},a:b0",
    f"{GUID[:31]},short guid,a:b0",
    GUID,
    f"{GUID},",
    f"{GUID},pad,a:b99999999999999999999999,leftx:a-1,lefty:h99999999999999999999.999999999999,b:h0.",
    f"{GUID},pad,+a0,-b1,~,:,,,,:,a:,b:~,leftx:+a0~,righty:-a9~",
    f"{GUID},pâd 😀,a:b0,platform:Ünïcode",
    ",,,,\n:::\n0,0,0\nffffffff",
    # Many lines, each a mapping of its own (the same ones every time, so glfw's table stops growing).
    "\n".join(f"{i:032x},pad {i},a:b0,leftx:a0" for i in range(2000)),
]


@pytest.mark.parametrize(
    "text", MAPPINGS, ids=lambda t: repr(t[:40]) + (f"...({len(t)})" if len(t) > 40 else "")
)
def test_set_mappings_gives_raylibs_result_for_any_text(window, text):
    window.SetGamepadMappings.argtypes = [ctypes.c_char_p]
    assert gamepad.set_mappings(text) == window.SetGamepadMappings(text.encode())


@pytest.mark.parametrize(
    "text, error",
    [(f"{GUID},pad,a:b0\0,b:b1", ValueError), ("\0", ValueError), (b"abc", TypeError), (None, TypeError)],
)
def test_set_mappings_refusals(window, text, error):
    with pytest.raises(error) as info:
        gamepad.set_mappings(text)
    assert "tarnel.gamepad.gamepad.set_mappings" in entries(info)


def test_set_mappings_is_refused_off_the_window_thread(window):
    error = raised_on_thread(lambda: gamepad.set_mappings(""))
    assert type(error) is RuntimeError and "thread that opened the window" in str(error)


@pytest.mark.parametrize(
    "name, args, error",
    [
        ("is_available", ("0",), TypeError),
        ("get_name", (None,), TypeError),
        ("pressed", (0, 2**31), OverflowError),
        ("down", (-(2**31) - 1, 0), OverflowError),
        ("get_axis_movement", (0, object()), TypeError),
        ("get_axis_count", (2**63,), OverflowError),
        ("get_button_pressed", (0,), TypeError),
    ],
)
def test_refused_arguments(name, args, error):
    with pytest.raises(error) as info:
        getattr(gamepad, name)(*args)
    assert f"tarnel.gamepad.gamepad.{name}" in entries(info)


# --- a virtual controller -------------------------------------------------------------------------

UINPUT = "/dev/uinput"
needs_uinput = pytest.mark.skipif(
    not os.access(UINPUT, os.R_OK | os.W_OK),
    reason=f"no usable {UINPUT} on this machine (the kernel's uinput module), so no virtual gamepad can be made",
)

# A controller written to the kernel through uinput's ioctls (linux/uinput.h), with four face
# buttons, two stick axes and a trigger; glfw finds it under /dev/input and names it from its
# GUID (bus, vendor, product and version), which the test maps onto raylib's layout.
VIRTUAL_PAD = (
    child_source(raylib_path)
    + f"""
import fcntl, struct, time
from tarnel import window
from tarnel.gamepad import gamepad

EV_SYN, EV_KEY, EV_ABS, SYN_REPORT = 0, 1, 3, 0
BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST = 0x130, 0x131, 0x133, 0x134
ABS_X, ABS_Y, ABS_Z = 0, 1, 2

def _iow(number, size):
    return (1 << 30) | (size << 16) | (ord("U") << 8) | number

UI_DEV_CREATE, UI_DEV_DESTROY = (ord("U") << 8) | 1, (ord("U") << 8) | 2
UI_DEV_SETUP, UI_ABS_SETUP = _iow(3, 92), _iow(4, 28)
UI_SET_EVBIT, UI_SET_KEYBIT, UI_SET_ABSBIT = _iow(100, 4), _iow(101, 4), _iow(103, 4)
NAME = "tarnel test pad"
BUS, VENDOR, PRODUCT, VERSION = 0x03, 0x1209, 0x747A, 0x0001
GUID = "%02x%02x0000%02x%02x0000%02x%02x0000%02x%02x0000" % (
    BUS & 0xFF, BUS >> 8, VENDOR & 0xFF, VENDOR >> 8, PRODUCT & 0xFF, PRODUCT >> 8, VERSION & 0xFF, VERSION >> 8)

class VirtualPad:
    def __init__(self):
        self.fd = os.open({UINPUT!r}, os.O_WRONLY | os.O_NONBLOCK)
        fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_KEY)
        fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_ABS)
        for button in (BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST):
            fcntl.ioctl(self.fd, UI_SET_KEYBIT, button)
        for axis, low in ((ABS_X, -100), (ABS_Y, -100), (ABS_Z, 0)):
            fcntl.ioctl(self.fd, UI_SET_ABSBIT, axis)
            # struct uinput_abs_setup: the code, then input_absinfo (value, min, max, fuzz, flat, resolution)
            fcntl.ioctl(self.fd, UI_ABS_SETUP, struct.pack("<H2x6i", axis, 0, low, 100, 0, 0, 0))
        # struct uinput_setup: input_id (bus, vendor, product, version), the name, ff_effects_max
        fcntl.ioctl(self.fd, UI_DEV_SETUP, struct.pack("<4H80sI", BUS, VENDOR, PRODUCT, VERSION, NAME.encode(), 0))
        fcntl.ioctl(self.fd, UI_DEV_CREATE)

    def send(self, kind, code, value):
        os.write(self.fd, struct.pack("<qqHHi", 0, 0, kind, code, value) + struct.pack("<qqHHi", 0, 0, EV_SYN, SYN_REPORT, 0))

    def close(self):
        fcntl.ioctl(self.fd, UI_DEV_DESTROY)
        os.close(self.fd)

def frame():
    with window.drawing():
        pass

pad = VirtualPad()
window.set_trace_log_level(window.LOG_WARNING)
window.set_target_fps(0)
window.init_window(64, 64, "gamepad")
# Its buttons in key-code order are glfw's b0-b3, its axes a0-a2.
assert gamepad.set_mappings(f"{{GUID}},{{NAME}},a:b0,b:b1,y:b2,x:b3,leftx:a0,lefty:a1,lefttrigger:a2,platform:Linux") == 1
deadline = time.monotonic() + 10
while not any(gamepad.get_name(g) == NAME for g in range(4)):
    assert time.monotonic() < deadline, "glfw never found the virtual gamepad"
    frame()
    time.sleep(0.01)
PAD = next(g for g in range(4) if gamepad.get_name(g) == NAME)
frame()
"""
)


@needs_uinput
def test_a_virtual_gamepad_is_seen_frame_by_frame():
    run_python(
        VIRTUAL_PAD
        + textwrap.dedent("""
        G = gamepad
        assert gamepad.is_available(PAD) and gamepad.get_axis_count(PAD) == 6
        assert gamepad.get_axis_movement(PAD, G.GAMEPAD_AXIS_LEFT_X) == 0.0
        assert gamepad.get_axis_movement(PAD, G.GAMEPAD_AXIS_LEFT_TRIGGER) == -1.0
        state = lambda b: (gamepad.pressed(PAD, b), gamepad.down(PAD, b), gamepad.released(PAD, b), gamepad.up(PAD, b))
        for code, button in [(BTN_SOUTH, G.GAMEPAD_BUTTON_RIGHT_FACE_DOWN), (BTN_EAST, G.GAMEPAD_BUTTON_RIGHT_FACE_RIGHT),
                             (BTN_NORTH, G.GAMEPAD_BUTTON_RIGHT_FACE_UP), (BTN_WEST, G.GAMEPAD_BUTTON_RIGHT_FACE_LEFT)]:
            pad.send(EV_KEY, code, 1)
            seen = []
            for _ in range(3):
                frame()
                seen.append((state(button), gamepad.get_button_pressed()))
            assert seen == [((True, True, False, False), button)] + [((False, True, False, False), button)] * 2, seen
            pad.send(EV_KEY, code, 0)
            seen = []
            for _ in range(2):
                frame()
                seen.append((state(button), gamepad.get_button_pressed()))
            assert seen == [((False, False, True, True), 0), ((False, False, False, True), 0)], seen
        for code, value, axis, movement in [(ABS_X, 100, G.GAMEPAD_AXIS_LEFT_X, 1.0), (ABS_X, -100, G.GAMEPAD_AXIS_LEFT_X, -1.0),
                                            (ABS_Y, 100, G.GAMEPAD_AXIS_LEFT_Y, 1.0), (ABS_Z, 100, G.GAMEPAD_AXIS_LEFT_TRIGGER, 1.0),
                                            (ABS_Z, 50, G.GAMEPAD_AXIS_LEFT_TRIGGER, 0.0)]:
            pad.send(EV_ABS, code, value)
            frame()
            assert gamepad.get_axis_movement(PAD, axis) == movement
        # raylib counts a trigger past 0.1 as its button too
        pad.send(EV_ABS, ABS_Z, 100)
        frame()
        assert gamepad.down(PAD, G.GAMEPAD_BUTTON_LEFT_TRIGGER_2)
        # Outside raylib's arrays on a connected gamepad: nothing pressed, nothing moves.
        for index in (-(2**31), -1, 32, 2**31 - 1):
            assert not any(f(PAD, index) for f in (gamepad.pressed, gamepad.down, gamepad.released, gamepad.up))
            assert gamepad.get_axis_movement(PAD, index) == 0.0
        pad.close()
        for _ in range(200):
            frame()
            if not gamepad.is_available(PAD):
                break
            time.sleep(0.01)
        assert gamepad.get_name(PAD) is None and gamepad.get_axis_count(PAD) == 0
        """)
    )


@needs_uinput
@pytest.mark.parametrize(
    "raw", ["rl.IsGamepadButtonDown(PAD, -(2**31))", "rl.GetGamepadAxisMovement(PAD, -(2**31))"]
)
def test_raylib_reads_past_a_connected_gamepads_arrays(raw):
    """On a connected gamepad raylib checks a button or axis only against the top of its array."""
    code = (
        VIRTUAL_PAD + "rl = ctypes.CDLL(raylib_path())\nrl.GetGamepadAxisMovement.restype = ctypes.c_float\n"
    )
    assert died(run_python(code + raw, check=False))
