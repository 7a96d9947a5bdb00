"""The mouse: its position, movement, wheel and buttons as raylib saw them this frame, and the
window's cursor; raylib's mouse buttons and cursor shapes by name (its MouseButton and MouseCursor
constants, as plain ints)."""

from .mouse import (
    disable_cursor,
    down,
    enable_cursor,
    get_delta,
    get_position,
    get_wheel_move,
    get_wheel_move_v,
    get_x,
    get_y,
    hide_cursor,
    is_cursor_hidden,
    is_cursor_on_screen,
    pressed,
    released,
    set_cursor,
    set_offset,
    set_position,
    set_scale,
    show_cursor,
    up,
)

MOUSE_BUTTON_LEFT = 0
"""The left button."""
MOUSE_BUTTON_RIGHT = 1
"""The right button."""
MOUSE_BUTTON_MIDDLE = 2
"""The middle button (pressing the wheel)."""
MOUSE_BUTTON_SIDE = 3
"""The first side button of a mouse that has them."""
MOUSE_BUTTON_EXTRA = 4
"""The second side button of a mouse that has them."""
MOUSE_BUTTON_FORWARD = 5
"""The forward button of a mouse that has one."""
MOUSE_BUTTON_BACK = 6
"""The back button of a mouse that has one."""

MOUSE_CURSOR_DEFAULT = 0
"""The system's default cursor."""
MOUSE_CURSOR_ARROW = 1
"""An arrow."""
MOUSE_CURSOR_IBEAM = 2
"""The text cursor (I-beam)."""
MOUSE_CURSOR_CROSSHAIR = 3
"""A crosshair."""
MOUSE_CURSOR_POINTING_HAND = 4
"""A pointing hand, as over a link."""
MOUSE_CURSOR_RESIZE_EW = 5
"""A horizontal (east-west) resize arrow."""
MOUSE_CURSOR_RESIZE_NS = 6
"""A vertical (north-south) resize arrow."""
MOUSE_CURSOR_RESIZE_NWSE = 7
"""A diagonal resize arrow, top-left to bottom-right."""
MOUSE_CURSOR_RESIZE_NESW = 8
"""A diagonal resize arrow, top-right to bottom-left."""
MOUSE_CURSOR_RESIZE_ALL = 9
"""A resize or move cursor in all directions."""
MOUSE_CURSOR_NOT_ALLOWED = 10
"""The operation-not-allowed cursor."""

__all__ = [
    "disable_cursor",
    "down",
    "enable_cursor",
    "get_delta",
    "get_position",
    "get_wheel_move",
    "get_wheel_move_v",
    "get_x",
    "get_y",
    "hide_cursor",
    "is_cursor_hidden",
    "is_cursor_on_screen",
    "pressed",
    "released",
    "set_cursor",
    "set_offset",
    "set_position",
    "set_scale",
    "show_cursor",
    "up",
]
__all__ += [name for name in list(globals()) if name.startswith("MOUSE_")]
