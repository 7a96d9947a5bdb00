"""The window: raylib's window and OpenGL context, the frame loop, the log level and screenshots."""

from .window import (
    begin_drawing,
    close_window,
    end_drawing,
    get_fps,
    get_frame_time,
    get_screen_height,
    get_screen_width,
    get_time,
    init_window,
    is_window_ready,
    save_screenshot,
    set_exit_key,
    set_target_fps,
    set_trace_log_level,
    window_should_close,
)

# raylib's TraceLogLevel: messages below the level set are not printed.
LOG_ALL = 0
"""Every log line (the same as LOG_TRACE)."""
LOG_TRACE = 1
"""Trace lines and above: everything raylib logs."""
LOG_DEBUG = 2
"""Debug lines and above."""
LOG_INFO = 3
"""Information lines and above: raylib's start-up report among them."""
LOG_WARNING = 4
"""Warnings and errors: the level from import."""
LOG_ERROR = 5
"""Errors only."""
LOG_FATAL = 6
"""Only the errors that end raylib's work."""
LOG_NONE = 7
"""Nothing."""

# raylib prints some forty INFO lines as a window and the audio device start; a program sees only
# warnings and errors unless it asks for more with set_trace_log_level(LOG_INFO).
set_trace_log_level(LOG_WARNING)


class drawing:
    """`with drawing():` draws one frame: begin_drawing() on entry, end_drawing() on exit, also
    when the block raises. A block that closed the window and raised passes its own exception on."""

    __slots__ = ()

    def __enter__(self):
        begin_drawing()
        return self

    def __exit__(self, exc_type, exc_value, traceback):
        if exc_type is None or is_window_ready():
            end_drawing()
        return False


__all__ = [
    "LOG_ALL",
    "LOG_DEBUG",
    "LOG_ERROR",
    "LOG_FATAL",
    "LOG_INFO",
    "LOG_NONE",
    "LOG_TRACE",
    "LOG_WARNING",
    "begin_drawing",
    "close_window",
    "drawing",
    "end_drawing",
    "get_fps",
    "get_frame_time",
    "get_screen_height",
    "get_screen_width",
    "get_time",
    "init_window",
    "is_window_ready",
    "save_screenshot",
    "set_exit_key",
    "set_target_fps",
    "set_trace_log_level",
    "window_should_close",
]
