"""Gamepads: which are connected, their names, buttons and axes as raylib saw them this frame, and
their mappings; raylib's gamepad buttons and axes by name (its GamepadButton and GamepadAxis
constants, as plain ints). Gamepads are numbered 0 to 3; raylib reads every one through a mapping
onto the layout of an Xbox controller."""

from .gamepad import (
    down,
    get_axis_count,
    get_axis_movement,
    get_button_pressed,
    get_name,
    is_available,
    pressed,
    released,
    set_mappings,
    up,
)

GAMEPAD_BUTTON_UNKNOWN = 0
"""No button: what get_button_pressed() gives when none was pressed."""
GAMEPAD_BUTTON_LEFT_FACE_UP = 1
"""The directional pad's up button."""
GAMEPAD_BUTTON_LEFT_FACE_RIGHT = 2
"""The directional pad's right button."""
GAMEPAD_BUTTON_LEFT_FACE_DOWN = 3
"""The directional pad's down button."""
GAMEPAD_BUTTON_LEFT_FACE_LEFT = 4
"""The directional pad's left button."""
GAMEPAD_BUTTON_RIGHT_FACE_UP = 5
"""The top face button on the right (Xbox Y, PlayStation triangle)."""
GAMEPAD_BUTTON_RIGHT_FACE_RIGHT = 6
"""The right face button on the right (Xbox B, PlayStation circle)."""
GAMEPAD_BUTTON_RIGHT_FACE_DOWN = 7
"""The bottom face button on the right (Xbox A, PlayStation cross)."""
GAMEPAD_BUTTON_RIGHT_FACE_LEFT = 8
"""The left face button on the right (Xbox X, PlayStation square)."""
GAMEPAD_BUTTON_LEFT_TRIGGER_1 = 9
"""The left shoulder button (bumper)."""
GAMEPAD_BUTTON_LEFT_TRIGGER_2 = 10
"""The left trigger, as a button: down while its axis is above 0.1 (a little past half way)."""
GAMEPAD_BUTTON_RIGHT_TRIGGER_1 = 11
"""The right shoulder button (bumper)."""
GAMEPAD_BUTTON_RIGHT_TRIGGER_2 = 12
"""The right trigger, as a button: down while its axis is above 0.1 (a little past half way)."""
GAMEPAD_BUTTON_MIDDLE_LEFT = 13
"""The left centre button (Back, Select, Share)."""
GAMEPAD_BUTTON_MIDDLE = 14
"""The centre button (Xbox guide, PlayStation PS)."""
GAMEPAD_BUTTON_MIDDLE_RIGHT = 15
"""The right centre button (Start, Options)."""
GAMEPAD_BUTTON_LEFT_THUMB = 16
"""Pressing the left stick."""
GAMEPAD_BUTTON_RIGHT_THUMB = 17
"""Pressing the right stick."""

GAMEPAD_AXIS_LEFT_X = 0
"""The left stick, horizontally: -1.0 left to 1.0 right."""
GAMEPAD_AXIS_LEFT_Y = 1
"""The left stick, vertically: -1.0 up to 1.0 down."""
GAMEPAD_AXIS_RIGHT_X = 2
"""The right stick, horizontally: -1.0 left to 1.0 right."""
GAMEPAD_AXIS_RIGHT_Y = 3
"""The right stick, vertically: -1.0 up to 1.0 down."""
GAMEPAD_AXIS_LEFT_TRIGGER = 4
"""The left trigger: -1.0 at rest to 1.0 pulled fully."""
GAMEPAD_AXIS_RIGHT_TRIGGER = 5
"""The right trigger: -1.0 at rest to 1.0 pulled fully."""

__all__ = [
    "down",
    "get_axis_count",
    "get_axis_movement",
    "get_button_pressed",
    "get_name",
    "is_available",
    "pressed",
    "released",
    "set_mappings",
    "up",
]
__all__ += [name for name in list(globals()) if name.startswith("GAMEPAD_")]
