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
LOG_TRACE = 1
LOG_DEBUG = 2
LOG_INFO = 3
LOG_WARNING = 4
LOG_ERROR = 5
LOG_FATAL = 6
LOG_NONE = 7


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
