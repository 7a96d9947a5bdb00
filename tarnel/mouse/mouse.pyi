# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""The mouse: its position, movement, wheel and buttons as raylib saw them this frame, and the window's cursor."""

from tarnel.vector2.vector2 import Vector2

def get_position() -> Vector2:
    """The mouse position in pixels from the window's top-left corner, with set_offset and set_scale applied."""

def get_delta() -> Vector2:
    """How far the mouse moved since the last frame, in pixels (scaled as set_scale says)."""

def get_x() -> int:
    """The x of get_position() as an int (toward zero; saturated at the 32-bit range)."""

def get_y() -> int:
    """The y of get_position() as an int (toward zero; saturated at the 32-bit range)."""

def get_wheel_move() -> float:
    """The wheel's movement this frame: the larger of its two axes (vertically, positive is up)."""

def get_wheel_move_v() -> Vector2:
    """The wheel's movement this frame on both axes (x horizontal, y vertical with positive up)."""

def pressed(button: int) -> bool:
    """Whether the button went down this frame (False for a button outside MOUSE_BUTTON_LEFT..BACK)."""

def down(button: int) -> bool:
    """Whether the button is held down (False for a button outside MOUSE_BUTTON_LEFT..BACK)."""

def released(button: int) -> bool:
    """Whether the button came up this frame (False for a button outside MOUSE_BUTTON_LEFT..BACK)."""

def up(button: int) -> bool:
    """Whether the button is not held down (False for a button outside MOUSE_BUTTON_LEFT..BACK)."""

def set_position(x: int, y: int) -> None:
    """Moves the pointer to (x, y) in the window, in pixels (glfw moves it only while the window has the focus); RuntimeError without a window."""

def set_offset(x: int, y: int) -> None:
    """Adds (x, y) pixels to the position raylib reports; RuntimeError without a window."""

def set_scale(x: float, y: float) -> None:
    """Multiplies the position (after the offset) and the movement raylib reports; RuntimeError without a window."""

def show_cursor() -> None:
    """Shows the cursor over the window; RuntimeError without a window."""

def hide_cursor() -> None:
    """Hides the cursor over the window; RuntimeError without a window."""

def is_cursor_hidden() -> bool:
    """Whether the cursor is hidden (by hide_cursor or disable_cursor)."""

def enable_cursor() -> None:
    """Releases a captured cursor, shows it and moves it to the window's centre; RuntimeError without a window."""

def disable_cursor() -> None:
    """Captures and hides the cursor, so that get_delta() follows the mouse without bound (mouse-look); RuntimeError without a window."""

def is_cursor_on_screen() -> bool:
    """Whether the pointer is over the window."""

def set_cursor(cursor: int) -> None:
    """Sets the cursor's shape over the window to a MOUSE_CURSOR_ constant; ValueError for another value, RuntimeError without a window."""
