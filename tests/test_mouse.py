"""tarnel.mouse: raylib's mouse state with and without a window, real pointer input on the virtual
screen (xdotool) seen frame by frame, the offset and scale, the cursor's visibility and shape as
glfw and the X server hold them, and the refusals."""

import ctypes
import shutil
import textwrap

import numpy as np
import pytest

import tarnel.mouse
import tarnel.window
from helpers import REFUSED, child_source, entries, heap_in_use, raised_on_thread, raylib_path, run_python
from tarnel.mouse import mouse
from tarnel.vector2 import Vector2

FUNCTIONS = [
    "get_position",
    "get_delta",
    "get_x",
    "get_y",
    "get_wheel_move",
    "get_wheel_move_v",
    "pressed",
    "down",
    "released",
    "up",
    "set_position",
    "set_offset",
    "set_scale",
    "show_cursor",
    "hide_cursor",
    "is_cursor_hidden",
    "enable_cursor",
    "disable_cursor",
    "is_cursor_on_screen",
    "set_cursor",
]
# What needs the window, with arguments that are otherwise fine.
NEEDS_WINDOW = {
    "set_position": (1, 2),
    "set_offset": (1, 2),
    "set_scale": (1.0, 1.0),
    "show_cursor": (),
    "hide_cursor": (),
    "enable_cursor": (),
    "disable_cursor": (),
    "set_cursor": (tarnel.mouse.MOUSE_CURSOR_CROSSHAIR,),
}
BUTTONS = range(7)  # MOUSE_BUTTON_LEFT .. MOUSE_BUTTON_BACK

needs_xdotool = pytest.mark.skipif(
    shutil.which("xdotool") is None, reason="xdotool missing (apt-get install xdotool)"
)


def test_module_holds_its_functions_with_docstrings():
    assert [n for n in vars(mouse) if not n.startswith("__")] == FUNCTIONS
    for name in FUNCTIONS:
        f = getattr(mouse, name)
        assert (f.__qualname__, f.__module__) == (name, "tarnel.mouse.mouse")
        assert getattr(tarnel.mouse, name) is f and f.__doc__
    assert mouse.__doc__ and tarnel.mouse.__doc__


@pytest.mark.parametrize("enum, prefix", [("MouseButton", "MOUSE_BUTTON_"), ("MouseCursor", "MOUSE_CURSOR_")])
def test_constants_are_raylibs(raylib_header, enum, prefix):
    values = raylib_header.enum(enum)
    assert {n: getattr(tarnel.mouse, n, None) for n in values} == values
    assert {n for n in dir(tarnel.mouse) if n.startswith(prefix)} == set(values)
    assert set(values) <= set(tarnel.mouse.__all__)
    assert all(type(getattr(tarnel.mouse, n)) is int for n in values)


# --- raylib's state, and what needs a window -----------------------------------------------------


def test_idle_answers_and_refusals_without_a_window():
    """Before any window raylib's input state is all zero; what acts on the window or its cursor is
    refused, before the window and after it closed (raylib would hand it to a glfw that is not
    running, and the offset and scale would be lost when the window opens)."""
    refusals = "".join(
        f"refused(lambda: mouse.{n}(*{a!r}), RuntimeError, 'no window is open: {n}')\n"
        for n, a in NEEDS_WINDOW.items()
    )
    idle = """
assert mouse.get_position() == Vector2(0, 0) and type(mouse.get_position()) is Vector2
assert mouse.get_delta() == Vector2(0, 0) and mouse.get_wheel_move_v() == Vector2(0, 0)
assert (mouse.get_x(), mouse.get_y(), mouse.get_wheel_move()) == (0, 0, 0.0)
assert type(mouse.get_x()) is int and type(mouse.get_wheel_move()) is float
for b in range(7):
    assert (mouse.pressed(b), mouse.down(b), mouse.released(b), mouse.up(b)) == (False, False, False, True)
assert (mouse.is_cursor_hidden(), mouse.is_cursor_on_screen()) == (False, False)
"""
    opened_and_closed = """
window.set_trace_log_level(window.LOG_WARNING)
window.init_window(32, 32, "mouse")
mouse.set_offset(3, 4)
window.close_window()
"""
    run_python(
        "from tarnel import mouse, window\nfrom tarnel.vector2 import Vector2\n"
        + REFUSED
        + idle
        + refusals
        + opened_and_closed
        + refusals
    )


CODES = [-(2**31), -1, 7, 8, 100, 2**31 - 1]


@pytest.mark.parametrize("code", CODES)
def test_buttons_outside_raylibs_range_are_never_pressed(window, code):
    """raylib itself keeps to 0..MOUSE_BUTTON_BACK (its arrays hold eight), and answers False to
    every query outside, `up` included."""
    assert (mouse.pressed(code), mouse.down(code), mouse.released(code), mouse.up(code)) == (False,) * 4


@pytest.fixture
def clean_mouse(window):
    """The session window's mouse as raylib keeps it by default, before and after the test."""
    mouse.set_offset(0, 0)
    mouse.set_scale(1.0, 1.0)
    yield window
    mouse.set_offset(0, 0)
    mouse.set_scale(1.0, 1.0)
    mouse.enable_cursor()
    mouse.set_cursor(tarnel.mouse.MOUSE_CURSOR_DEFAULT)


class Glfw:
    """glfw's own view of raylib's window, through the libglfw that libraylib loaded."""

    CURSOR = 0x00033001  # GLFW_CURSOR, the input mode
    NORMAL, HIDDEN, DISABLED = 0x00034001, 0x00034002, 0x00034003

    def __init__(self):
        lib = ctypes.CDLL(raylib_path())
        lib.glfwGetCurrentContext.restype = ctypes.c_void_p
        lib.glfwGetInputMode.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.glfwGetCursorPos.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_double)] * 2
        self.lib = lib
        self.handle = lib.glfwGetCurrentContext()

    def cursor_mode(self):
        return self.lib.glfwGetInputMode(self.handle, self.CURSOR)

    def cursor_position(self):
        x, y = ctypes.c_double(), ctypes.c_double()
        self.lib.glfwGetCursorPos(self.handle, ctypes.byref(x), ctypes.byref(y))
        return x.value, y.value


@pytest.mark.parametrize("x, y", [(-(2**31), 2**31 - 1), (2**31 - 1, -(2**31)), (-1, -1), (100000, 0)])
def test_set_position_takes_any_int(clean_mouse, x, y):
    """raylib keeps the coordinates as floats and glfw hands them to the X server (while the window
    has the focus), which keeps its pointer on the screen: nothing to clamp here, and nothing
    breaks."""
    mouse.set_position(x, y)
    assert mouse.get_position() == Vector2(float(x), float(y))
    with tarnel.window.drawing():
        pass
    mouse.set_position(5, 5)


INT_MAX, INT_MIN = 2**31 - 1, -(2**31)


@pytest.mark.parametrize(
    "offset, scale, ints",
    [
        ((0, 0), (1.0, 1.0), (10, 20)),
        ((5, -5), (1.0, 1.0), (15, 15)),
        ((5, -5), (2.0, 0.5), (30, 7)),
        ((-11, -21), (1.0, 1.0), (-1, -1)),
        ((0, 0), (-0.25, 0.25), (-2, 5)),  # toward zero, as raylib's GetMouseX
        # Beyond the int range: raylib's GetMouseX/GetMouseY convert without a check (INT_MIN on
        # x86-64 whatever the sign); these saturate. NaN is 0.
        ((0, 0), (1e30, -1e30), (INT_MAX, INT_MIN)),
        ((0, 0), (float("inf"), float("-inf")), (INT_MAX, INT_MIN)),
        ((-10, 0), (float("inf"), float("nan")), (0, 0)),
    ],
)
def test_offset_and_scale(clean_mouse, offset, scale, ints):
    """The position is (pointer + offset) * scale in raylib's float32 arithmetic."""
    mouse.set_position(10, 20)
    mouse.set_offset(*offset)
    mouse.set_scale(*scale)
    with np.errstate(all="ignore"):
        want = (np.float32([10, 20]) + np.float32(offset)) * np.float32(scale)
    assert [repr(c) for c in mouse.get_position()] == [repr(float(c)) for c in want]
    assert (mouse.get_x(), mouse.get_y()) == ints
    if all(abs(c) < 2**31 for c in want):  # where raylib's own conversion is defined, the same
        assert (clean_mouse.GetMouseX(), clean_mouse.GetMouseY()) == ints


@pytest.mark.parametrize(
    "call, hidden, mode",
    [
        ("hide_cursor", True, Glfw.HIDDEN),
        ("show_cursor", False, Glfw.NORMAL),
        ("disable_cursor", True, Glfw.DISABLED),
        ("enable_cursor", False, Glfw.NORMAL),
    ],
)
def test_cursor_visibility_reaches_glfw(clean_mouse, call, hidden, mode):
    getattr(mouse, call)()
    assert mouse.is_cursor_hidden() is hidden
    assert Glfw().cursor_mode() == mode


@pytest.mark.parametrize("cursor", [-1, 11, INT_MAX, INT_MIN])
def test_unknown_cursor_shapes_are_refused(window, cursor):
    with pytest.raises(ValueError, match="MOUSE_CURSOR_"):
        mouse.set_cursor(cursor)


def test_cursor_shapes_are_made_once_per_window(clean_mouse):
    """raylib's own SetMouseCursor makes a new glfw cursor at every call, kept until the window
    closes: a game that sets its cursor every frame would grow without end."""
    for cursor in range(11):
        mouse.set_cursor(cursor)
    before = heap_in_use()
    for _ in range(50):
        for cursor in range(11):
            mouse.set_cursor(cursor)
    after = heap_in_use()
    if before is not None:
        assert after - before < 2048


@pytest.mark.parametrize("name", NEEDS_WINDOW)
def test_window_calls_are_refused_off_the_window_thread(clean_mouse, name):
    before = (mouse.get_position(), mouse.is_cursor_hidden())
    error = raised_on_thread(lambda: getattr(mouse, name)(*NEEDS_WINDOW[name]))
    assert type(error) is RuntimeError and "thread that opened the window" in str(error)
    assert (mouse.get_position(), mouse.is_cursor_hidden()) == before


@pytest.mark.parametrize(
    "name, args, error",
    [
        ("pressed", ("0",), TypeError),
        ("down", (None,), TypeError),
        ("up", (2**31,), OverflowError),
        ("released", (-(2**31) - 1,), OverflowError),
        ("set_position", (1, "2"), TypeError),
        ("set_position", (2**31, 0), OverflowError),
        ("set_offset", (0, 2**63), OverflowError),
        ("set_scale", ("1", 1.0), TypeError),
        ("set_scale", (1.0, 10**400), OverflowError),
        ("set_cursor", (2**31,), OverflowError),
        ("set_cursor", (object(),), TypeError),
        ("get_position", (1,), TypeError),
    ],
)
def test_refused_arguments(clean_mouse, name, args, error):
    with pytest.raises(error) as info:
        getattr(mouse, name)(*args)
    assert f"tarnel.mouse.mouse.{name}" in entries(info)


# --- real input on the virtual screen ------------------------------------------------------------

XPRELUDE = (
    child_source(raylib_path)
    + REFUSED
    + """
import subprocess, time
from tarnel import key, mouse, window
from tarnel.vector2 import Vector2
window.set_trace_log_level(window.LOG_WARNING)
window.set_target_fps(0)
window.init_window(160, 120, "tarnel mouse")
for _ in range(3):
    with window.drawing():
        pass
subprocess.run(["xdotool", "search", "--sync", "--name", "tarnel mouse", "windowfocus", "--sync",
                "mousemove", "--window", "%1", "40", "30"], check=True)
WINDOW = subprocess.run(["xdotool", "search", "--name", "tarnel mouse"], check=True, capture_output=True,
                        text=True).stdout.split()[0]

def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)

def frame():
    with window.drawing():
        pass

def after(action, probe, frames):
    '''Does `action`, then runs frames until `probe()` differs from what it gave before (the X
    server delivers the input to raylib's next poll), then `frames` - 1 more; returns what
    `probe()` gave in each of those frames.'''
    before = probe()
    action()
    for _ in range(200):
        frame()
        if probe() != before:
            break
        time.sleep(0.005)
    else:
        raise AssertionError(f"{action} changed nothing")
    seen = [probe()]
    for _ in range(frames - 1):
        frame()
        seen.append(probe())
    return seen

frame(); frame()
"""
)


def xchild(body):
    return run_python(XPRELUDE + textwrap.dedent(body))


@needs_xdotool
def test_pointer_moves_frame_by_frame():
    xchild("""
    assert mouse.get_position() == Vector2(40, 30) and (mouse.get_x(), mouse.get_y()) == (40, 30)
    assert mouse.get_delta() == Vector2(0, 0) and mouse.is_cursor_on_screen()
    probe = lambda: (mouse.get_position(), mouse.get_delta(), mouse.get_x(), mouse.get_y())
    seen = after(lambda: xdotool("mousemove", "--window", WINDOW, 70, 50), probe, 3)
    assert seen == [(Vector2(70, 50), Vector2(30, 20), 70, 50)] + [(Vector2(70, 50), Vector2(0, 0), 70, 50)] * 2
    seen = after(lambda: xdotool("mousemove", "--window", WINDOW, 65, 52), probe, 2)
    assert seen == [(Vector2(65, 52), Vector2(-5, 2), 65, 52), (Vector2(65, 52), Vector2(0, 0), 65, 52)]
    # Off the window (which sits at the screen's top left) and back.
    assert after(lambda: xdotool("mousemove", 1000, 900), mouse.is_cursor_on_screen, 2) == [False, False]
    assert after(lambda: xdotool("mousemove", "--window", WINDOW, 5, 5), mouse.is_cursor_on_screen, 1) == [True]
    # The scale applies to the movement as to the position.
    mouse.set_scale(2.0, 0.5)
    seen = after(lambda: xdotool("mousemove", "--window", WINDOW, 15, 25), probe, 2)
    assert seen == [(Vector2(30, 12.5), Vector2(20, 10), 30, 12), (Vector2(30, 12.5), Vector2(0, 0), 30, 12)]
    """)


@needs_xdotool
def test_set_position_warps_the_pointer():
    """The X server's pointer goes where set_position says (glfw moves it while the window has the
    focus, as it has here), and the next frame reads it back from the X server's own event."""
    xchild("""
    def pointer():
        where = subprocess.run(["xdotool", "getmouselocation", "--shell"], check=True, capture_output=True,
                               text=True).stdout
        return dict(line.split("=") for line in where.split())
    window_at = subprocess.run(["xdotool", "getwindowgeometry", "--shell", WINDOW], check=True,
                               capture_output=True, text=True).stdout
    origin = dict(line.split("=") for line in window_at.split())
    mouse.set_position(100, 90)
    assert mouse.get_position() == Vector2(100, 90)
    seen = pointer()
    assert (int(seen["X"]) - int(origin["X"]), int(seen["Y"]) - int(origin["Y"])) == (100, 90)
    assert seen["WINDOW"] == WINDOW
    frame()
    assert mouse.get_position() == Vector2(100, 90) and mouse.get_delta() == Vector2(0, 0)
    # Coordinates far off the window: raylib keeps them as floats, glfw hands them to Xlib (whose
    # protocol carries 16 bits of them), the X server keeps its pointer on the screen.
    screen = subprocess.run(["xdotool", "getdisplaygeometry"], check=True, capture_output=True, text=True)
    width, height = map(int, screen.stdout.split())
    for x, y in [(2**31 - 1, -(2**31)), (-(2**31), 2**31 - 1), (-5, 100000)]:
        mouse.set_position(x, y)
        assert mouse.get_position() == Vector2(float(x), float(y))
        frame()
        assert 0 <= int(pointer()["X"]) < width and 0 <= int(pointer()["Y"]) < height
    mouse.set_position(20, 30)
    frame()
    assert mouse.get_position() == Vector2(20, 30) and pointer()["WINDOW"] == WINDOW
    """)


@needs_xdotool
def test_buttons_frame_by_frame():
    """Pressed in one frame only, down while held, released in one frame, up after; and no other
    button moves. X's buttons 8-10 are glfw's 4-6 (4-7 are the wheel); Xvfb's pointer has ten
    buttons, so MOUSE_BUTTON_BACK (X's 11) cannot be pressed here."""
    xchild("""
    state = lambda b: (mouse.pressed(b), mouse.down(b), mouse.released(b), mouse.up(b))
    for xbutton, button in [(1, mouse.MOUSE_BUTTON_LEFT), (3, mouse.MOUSE_BUTTON_RIGHT),
                            (2, mouse.MOUSE_BUTTON_MIDDLE), (8, mouse.MOUSE_BUTTON_SIDE),
                            (9, mouse.MOUSE_BUTTON_EXTRA), (10, mouse.MOUSE_BUTTON_FORWARD)]:
        others = lambda: [state(b) for b in range(7) if b != button]
        idle = others()
        assert idle == [(False, False, False, True)] * 6
        held = after(lambda: xdotool("mousedown", xbutton), lambda: (state(button), others()), 3)
        assert held == [((True, True, False, False), idle)] + [((False, True, False, False), idle)] * 2, held
        let_go = after(lambda: xdotool("mouseup", xbutton), lambda: (state(button), others()), 3)
        assert let_go == [((False, False, True, True), idle)] + [((False, False, False, True), idle)] * 2, let_go
    """)


@needs_xdotool
def test_wheel_both_ways_on_both_axes():
    """X's buttons 4-7 are the wheel (up, down, and the horizontal pair, which glfw reports as +x
    and -x); raylib keeps a frame's movement for that frame only, and get_wheel_move gives the
    larger axis."""
    xchild("""
    probe = lambda: (mouse.get_wheel_move(), mouse.get_wheel_move_v())
    for xbutton, wheel in [(4, (0, 1)), (5, (0, -1)), (6, (1, 0)), (7, (-1, 0))]:
        seen = after(lambda: xdotool("click", xbutton), probe, 2)
        assert seen == [(float(sum(wheel)), Vector2(*wheel)), (0.0, Vector2(0, 0))], seen
        assert not any(mouse.down(b) or mouse.pressed(b) for b in range(7))
    """)


@needs_xdotool
def test_cursor_shapes_reach_the_x_server():
    """The shape the X server shows over the window (XFixes) follows set_cursor, and setting the
    same shape again shows the very cursor made the first time, where raylib's own SetMouseCursor
    makes a new one at every call and glfw keeps them all until the window closes."""
    xchild("""
    x11 = ctypes.CDLL("libX11.so.6")
    fixes = ctypes.CDLL("libXfixes.so.3")
    class CursorImage(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("serial", ctypes.c_ulong)]
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    def shown():
        frame()
        x11.XSync(display, 0)
        image = fixes.XFixesGetCursorImage(display)
        seen = image.contents
        shape = (seen.width, seen.height, seen.xhot, seen.yhot)
        serial = seen.serial
        x11.XFree(image)
        return shape, serial
    default_shape, default_serial = shown()
    made = {}
    for cursor in range(1, 11):
        mouse.set_cursor(cursor)
        made[cursor] = shown()
    # Every shape but those the system's cursor theme lacks (the default shows instead) is its own.
    own = {c: s for c, s in made.items() if s[1] != default_serial}
    assert len(own) >= 5 and len({shape for shape, _ in own.values()}) >= 4, made
    assert {mouse.MOUSE_CURSOR_ARROW, mouse.MOUSE_CURSOR_IBEAM, mouse.MOUSE_CURSOR_CROSSHAIR} <= set(own)
    for cursor in range(1, 11):
        mouse.set_cursor(mouse.MOUSE_CURSOR_DEFAULT)
        assert shown() == (default_shape, default_serial)
        mouse.set_cursor(cursor)
        assert shown() == made[cursor]
    rl = ctypes.CDLL(raylib_path())
    serials = set()
    for _ in range(3):
        rl.SetMouseCursor(mouse.MOUSE_CURSOR_CROSSHAIR)
        serials.add(shown()[1])
    assert len(serials) == 3
    """)
