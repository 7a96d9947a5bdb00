# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""The window: raylib's window and OpenGL context, the frame loop and its timing, the log level, the exit key and screenshots."""

import os

def init_window(width: int, height: int, title: str) -> None:
    """Opens the window, width x height pixels, with the title, and its OpenGL context on this thread; ValueError for a side beyond 16,384 pixels or a title beyond 4,096 bytes, RuntimeError when one is already open or it cannot be opened."""

def close_window() -> None:
    """Closes the window (nothing when none is open); textures, fonts and render textures of it read valid False after. RuntimeError on a thread other than the window's."""

def is_window_ready() -> bool:
    """Whether the window is open."""

def window_should_close() -> bool:
    """Whether the user asked to close the window (its close button, or the exit key, Escape unless set_exit_key changed it); True with no window."""

def set_target_fps(fps: int) -> None:
    """Sets the frame rate end_drawing() waits to keep, in frames per second; 0 or less: no wait."""

def get_frame_time() -> float:
    """The time the last frame took, in seconds (0 before the first)."""

def get_time() -> float:
    """Seconds since the window opened."""

def get_fps() -> int:
    """The frames per second over the last frames, as raylib averages them."""

def get_screen_width() -> int:
    """The window's width in pixels (0 with no window)."""

def get_screen_height() -> int:
    """The window's height in pixels (0 with no window)."""

def begin_drawing() -> None:
    """Starts a frame: drawing calls draw into it until end_drawing(); RuntimeError with no window or on another thread."""

def end_drawing() -> None:
    """Ends the frame: shows it, polls input and waits for the target frame rate; RuntimeError with no window or on another thread."""

def set_trace_log_level(level: int) -> None:
    """Sets which of raylib's log lines print: those at or above the level (LOG_ constants; LOG_WARNING from import)."""

def set_exit_key(key: int) -> None:
    """Sets the key that makes window_should_close() True (a KEY_ code from tarnel.key; 0: none)."""

def save_screenshot(path: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> None:
    """Writes what the frame holds so far as a PNG to exactly the path given (str, bytes or os.PathLike); OSError naming the file when it cannot be written, RuntimeError inside a render texture or on another thread, ValueError for a screen too large to encode."""
