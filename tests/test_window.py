"""tarnel.window: opening and closing raylib's window (each sequence in a child interpreter, since the
session's fixtures share the one window), the refusals, the frame context manager and the timing."""

import os
import shutil
import textwrap

import pytest

import tarnel.window as tw
from helpers import REFUSED, child_source, died, raylib_path, run_python

PRELUDE = (
    """
from tarnel import draw, key, window
from tarnel.drawtarget import RenderTexture
from tarnel.vector2 import Vector2
window.set_trace_log_level(window.LOG_ERROR)
"""
    + REFUSED
)


def child(body, **kwargs):
    return run_python(PRELUDE + textwrap.dedent(body), **kwargs)


def test_open_draw_close_reopen():
    """A whole lifecycle, with a render texture that outlives the window it was made in."""
    child("""
    assert not window.is_window_ready() and window.window_should_close()
    early = RenderTexture(8, 8)  # made without a window: holds nothing
    window.init_window(80, 60, "first")
    refused(lambda: draw.draw_render_texture(early, (0, 0), draw.WHITE), ValueError, "holds no texture")
    assert window.is_window_ready() and not window.window_should_close()
    assert (window.get_screen_width(), window.get_screen_height()) == (80, 60)
    kept = RenderTexture(16, 16)
    released = RenderTexture(16, 16)
    with kept:
        draw.clear_background(draw.RED)
    with window.drawing():
        draw.draw_render_texture(kept, Vector2(0, 0), draw.WHITE)
    window.close_window()
    assert not window.is_window_ready()
    released.unload()  # its textures went with the window
    assert not released.valid
    window.close_window()  # with none open: nothing happens
    refused(lambda: draw.draw_render_texture(kept, (0, 0), draw.WHITE), RuntimeError, "no window is open")
    window.init_window(40, 30, "second")
    assert (window.get_screen_width(), window.get_screen_height()) == (40, 30)
    with window.drawing():
        draw.clear_background(draw.BLACK)
        draw.draw_text("again", 1, 1, 10, draw.GOLD)
    kept.unload()
    del kept
    window.close_window()
    """)


def test_second_window_is_refused():
    child("""
    window.init_window(32, 32, "one")
    refused(lambda: window.init_window(32, 32, "two"), RuntimeError, "already open")
    assert window.get_screen_width() == 32
    with window.drawing():
        draw.clear_background(draw.BLUE)
    window.close_window()
    """)


@pytest.mark.parametrize("size", [(0, 10), (10, 0), (-1, 10), (10, -(2**31))])
def test_sizes_below_one_pixel_are_refused(size):
    with pytest.raises(ValueError, match="at least 1x1"):
        tw.init_window(*size, "x")


@pytest.mark.parametrize("title, error", [("a\0b", ValueError), (b"bytes", TypeError), (None, TypeError)])
def test_bad_titles(title, error):
    with pytest.raises(error):
        tw.init_window(10, 10, title)


def test_no_display_gives_raylibs_reason():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    code = PRELUDE + textwrap.dedent("""
    window.set_trace_log_level(window.LOG_WARNING)
    try:
        window.init_window(32, 32, "nowhere")
    except RuntimeError as e:
        print("refused:", e)
    assert not window.is_window_ready()
    refused(lambda: draw.clear_background(draw.RED), RuntimeError, "no window is open")
    refused(window.begin_drawing, RuntimeError, "no window is open")
    """)
    proc = run_python(code, env=env)
    refusal = proc.stdout.split("refused: ", 1)[1]
    assert refusal.startswith("raylib could not open a window: ") and "DISPLAY" in refusal
    # raylib's own lines still reach standard output.
    assert "WARNING: GLFW: Failed to initialize GLFW" in proc.stdout


def test_drawing_ends_the_frame_also_when_the_block_raises(window, monkeypatch):
    ended = []
    # Undone within the test, so that the growth check sees nothing of it left behind.
    with monkeypatch.context() as patch:
        patch.setattr(tw, "end_drawing", lambda: ended.append(True) or window.EndDrawing())
        with pytest.raises(ZeroDivisionError), tw.drawing():
            raise ZeroDivisionError
        assert ended == [True]
        with tw.drawing() as frame:
            assert frame is not None
        assert ended == [True, True]


def test_drawing_when_the_block_closes_the_window():
    """The block's own exception comes out, not a complaint about the missing window."""
    child("""
    window.init_window(16, 16, "closing")
    try:
        with window.drawing():
            window.close_window()
            raise KeyError("mine")
    except KeyError:
        pass
    window.init_window(16, 16, "closing")
    def close_inside():
        with window.drawing():
            window.close_window()
    refused(close_inside, RuntimeError, "no window is open: end_drawing")
    """)


def test_timing_and_exit_key(window):
    tw.set_target_fps(0)
    start = tw.get_time()
    for _ in range(3):
        with tw.drawing():
            pass
    assert tw.get_time() >= start
    assert tw.get_frame_time() >= 0 and isinstance(tw.get_fps(), int)
    tw.set_exit_key(0)
    assert not tw.window_should_close()


def test_log_levels_are_raylibs(raylib_header):
    levels = raylib_header.enum("TraceLogLevel")
    assert {n: getattr(tw, n) for n in levels} == levels
    assert set(levels) == {n for n in tw.__all__ if n.startswith("LOG_")}


RAYLIB = (
    child_source(raylib_path)
    + """
import ctypes
import tarnel.window as tw
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(5)
"""
)


@pytest.mark.parametrize(
    "raw, guarded",
    [
        ("rl.CloseWindow()", "tw.close_window()"),
        (
            "rl.InitWindow(32, 32, b'a'); rl.CloseWindow(); rl.CloseWindow()",
            "tw.init_window(32, 32, 'a'); tw.close_window(); tw.close_window()",
        ),
        (
            "rl.InitWindow(32, 32, b'a'); rl.InitWindow(32, 32, b'b'); rl.CloseWindow(); rl.CloseWindow()",
            "tw.init_window(32, 32, 'a')\ntry:\n    tw.init_window(32, 32, 'b')\nexcept RuntimeError:\n    pass\n"
            + "tw.close_window(); tw.close_window()",
        ),
    ],
    ids=["close before open", "close twice", "open twice"],
)
def test_guard_where_raylib_crashes(raw, guarded):
    assert died(run_python(RAYLIB + raw, check=False))
    run_python(RAYLIB + guarded)


@pytest.mark.skipif(shutil.which("xdotool") is None, reason="xdotool missing (apt-get install xdotool)")
def test_keys_reach_the_window_tarnel_opened():
    """A key pressed on the screen (X's test extension, as a keyboard would) is what tarnel.key
    reads: the window, the input and the key names are one raylib's."""
    proc = child("""
    import subprocess
    window.init_window(120, 80, "tarnel keys")
    for _ in range(3):
        window.begin_drawing(); window.end_drawing()
    subprocess.run(["xdotool", "search", "--sync", "--name", "tarnel keys", "windowfocus", "--sync",
                    "mousemove", "--window", "%1", "40", "40"], check=True)
    def frames(n):
        seen = []
        for _ in range(n):
            with window.drawing():
                pass
            seen.append((key.down(key.KEY_RIGHT), key.down(key.KEY_A)))
        return seen
    subprocess.run(["xdotool", "keydown", "Right"], check=True)
    held = frames(4)
    subprocess.run(["xdotool", "keyup", "Right"], check=True)
    released = frames(4)
    print(held[-1], released[-1])
    window.close_window()
    """)
    assert proc.stdout.split() == ["(True,", "False)", "(False,", "False)"]
