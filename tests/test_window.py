"""tarnel.window: opening and closing raylib's window (each sequence in a child interpreter, since the
session's fixtures share the one window), the refusals, the frame context manager and the timing."""

import ctypes
import os
import shutil
import textwrap

import pytest

import tarnel.window as tw
from helpers import REFUSED, child_source, died, png_pixels, raylib_path, run_python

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


# ---------------------------------------------------------------------------------------------
# Sizes and titles beyond what X11 and the GL driver take
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "width, height, title",
    [(65536, 1, "big"), (40000, 40000, "big"), (32767, 32767, "big"), (64, 64, "t" * 2**26)],
    ids=["16-bit wrap", "40000 square", "32767 square", "64 MB title"],
)
def test_window_beyond_the_limits_is_refused_before_glfw(width, height, title):
    """raylib itself ends the process inside Xlib or xcb (an exit or an abort, uncatchable)."""
    raw = run_python(
        RAYLIB + f"rl.InitWindow({width}, {height}, b'{title[0]}' * {len(title)})\nprint('survived')",
        check=False,
    )
    assert raw.returncode != 0 and "survived" not in raw.stdout
    child(f"""
    refused(lambda: window.init_window({width}, {height}, "{title[0]}" * {len(title)}), ValueError, "at most")
    assert not window.is_window_ready()
    """)


# ---------------------------------------------------------------------------------------------
# Many windows in one process
# ---------------------------------------------------------------------------------------------


def test_window_cycles():
    """150 windows opened, drawn in and closed in one process, with render textures, textures and
    text. Closing a window ends glfw, which unloads the GL libraries; the next window may map them
    elsewhere, so nothing of one window's GL may be kept for the next (a stale entry point crashed,
    or refused a valid render texture)."""
    proc = child("""
    for cycle in range(150):
        window.init_window(48 + cycle % 7, 40, f"cycle {cycle}")
        rt = RenderTexture(16, 16)
        with rt:
            draw.clear_background(draw.RED)
            draw.draw_text("rt", 1, 1, 10, draw.WHITE)
        with window.drawing():
            draw.clear_background(draw.BLACK)
            draw.draw_render_texture(rt, (0, 0), draw.WHITE)
            draw.draw_texture_v(rt.texture, (20, 0), draw.WHITE)
            draw.draw_texture_rec(rt.texture, (0, 0, 8, 8), (0, 20), draw.WHITE)
            draw.draw_text(f"cycle {cycle}", 0, 30, 10, draw.YELLOW)
            assert draw.measure_text("cycle", 10) > 0
        if cycle % 2:
            rt.unload()
        window.close_window()
        assert not rt.valid
    print("cycles", cycle + 1)
    """)
    assert proc.stdout.split()[-2:] == ["cycles", "150"]


# ---------------------------------------------------------------------------------------------
# Screenshots: large screens, inside a render texture, F12
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize("size", [(23200, 23200), (32000, 16800)])
def test_screenshot_of_a_screen_beyond_raylibs_int_sizes_is_refused(tmp_path, size):
    """raylib's read-back (w*h*4) and PNG encoder ((4w+1)*h) count in int: beyond 2^31 the
    allocation fails and the copy writes through null. The window grows as a user or the window
    manager may make it grow (raylib's SetWindowSize here)."""
    grow = f"rl.SetWindowSize({size[0]}, {size[1]})\nfor _ in range(2):\n    rl.BeginDrawing(); rl.EndDrawing()\n"
    raw = run_python(
        RAYLIB + "rl.InitWindow(64, 64, b'large')\n" + grow + "rl.TakeScreenshot(b'raw.png')",
        check=False,
        cwd=tmp_path,
    )
    assert died(raw)
    proc = run_python(
        RAYLIB
        + PRELUDE
        + f"""
window.init_window(64, 64, "large")
rl.SetWindowSize({size[0]}, {size[1]})
for _ in range(2):
    window.begin_drawing(); window.end_drawing()
assert (rl.GetRenderWidth(), rl.GetRenderHeight()) == {size}
refused(lambda: window.save_screenshot("large.png"), ValueError, "{size[0]}x{size[1]}")
window.close_window()
""",
        cwd=tmp_path,
    )
    assert proc.returncode == 0 and not (tmp_path / "large.png").exists()


def test_screenshot_inside_a_render_texture_is_refused(window, tmp_path):
    """raylib would read the render texture's framebuffer and save it as the screen; the render
    texture stays the target, and the screenshot after its block is the screen's."""
    from tarnel import draw
    from tarnel.drawtarget import RenderTexture

    active = window.lib.rlGetActiveFramebuffer
    active.restype = ctypes.c_uint
    rt = RenderTexture(16, 16)
    try:
        with tw.drawing():
            draw.clear_background(draw.BLUE)
            with rt:
                draw.clear_background(draw.RED)
                with pytest.raises(RuntimeError, match="render texture is being drawn into"):
                    tw.save_screenshot(tmp_path / "shot.png")
                assert active() == rt.id
            tw.save_screenshot(tmp_path / "shot.png")
        (width, height), pixels = png_pixels(window, tmp_path / "shot.png")
        assert (width, height) == (window.GetRenderWidth(), window.GetRenderHeight())
        assert set(pixels) == {tuple(draw.BLUE)}
    finally:
        rt.unload()


@pytest.mark.skipif(shutil.which("xdotool") is None, reason="xdotool missing (apt-get install xdotool)")
def test_f12_writes_no_file(tmp_path):
    """raylib's default build writes screenshot000.png on F12 into the directory current at
    InitWindow; the project's raylib is built without it."""
    (tmp_path / "screenshot000.png").write_bytes(b"the user's own file")
    proc = child(
        """
    import subprocess
    window.init_window(120, 80, "tarnel f12")
    for _ in range(3):
        window.begin_drawing(); window.end_drawing()
    subprocess.run(["xdotool", "search", "--sync", "--name", "tarnel f12", "windowfocus", "--sync"], check=True)
    seen = []
    for keys in ("F12", "ctrl+F12", "F12"):
        subprocess.run(["xdotool", "key", keys], check=True)
        for _ in range(4):
            with window.drawing():
                pass
            seen += [k for k in iter(key.get_key_pressed, 0)]
    window.close_window()
    print(seen.count(key.KEY_F12))
    """,
        cwd=tmp_path,
    )
    assert proc.stdout.split()[-1] == "3"  # the presses reached the window
    assert sorted(p.name for p in tmp_path.iterdir()) == ["screenshot000.png"]
    assert (tmp_path / "screenshot000.png").read_bytes() == b"the user's own file"


def test_screenshot_into_a_fifo_read_by_another_thread(tmp_path):
    """The file is written with the interpreter lock released: the thread reading the FIFO runs
    while the screenshot waits for it (held, both hung for ever)."""
    proc = child(
        """
    import faulthandler, os, sys, threading, time
    faulthandler.dump_traceback_later(60, exit=True)  # a hang ends the child, with its stacks
    fifo = sys.argv[1]
    os.mkfifo(fifo)
    window.init_window(32, 24, "fifo")
    read = []
    def drain():
        time.sleep(0.2)  # save_screenshot is waiting by now, and this thread needs the lock to go on
        with open(fifo, "rb") as f:
            read.append(f.read())
    reader = threading.Thread(target=drain)
    reader.start()
    with window.drawing():
        draw.clear_background(draw.RED)
        window.save_screenshot(fifo)
    reader.join()
    window.close_window()
    print(read[0][:8] == b"\\x89PNG\\r\\n\\x1a\\n", len(read[0]) > 60)
    """,
        argv=[str(tmp_path / "shot.png")],
    )
    assert proc.stdout.split()[-2:] == ["True", "True"]
