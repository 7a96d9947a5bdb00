# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Gamepads: which are connected, their names, buttons and axes as raylib saw them this frame, and their mappings."""

def is_available(gamepad: int) -> bool:
    """Whether gamepad number `gamepad` (0-3) is connected."""

def get_name(gamepad: int) -> str | None:
    """The gamepad's name as its driver gives it, or None when it is not connected."""

def pressed(gamepad: int, button: int) -> bool:
    """Whether the button (a GAMEPAD_BUTTON_ constant) went down this frame."""

def down(gamepad: int, button: int) -> bool:
    """Whether the button (a GAMEPAD_BUTTON_ constant) is held down."""

def released(gamepad: int, button: int) -> bool:
    """Whether the button (a GAMEPAD_BUTTON_ constant) came up this frame."""

def up(gamepad: int, button: int) -> bool:
    """Whether the button of a connected gamepad is not held down (False when it is not connected)."""

def get_button_pressed() -> int:
    """The last button pressed on any gamepad this frame (GAMEPAD_BUTTON_UNKNOWN, 0, when none)."""

def get_axis_count(gamepad: int) -> int:
    """How many axes raylib reads from the gamepad (0 when it is not connected)."""

def get_axis_movement(gamepad: int, axis: int) -> float:
    """The axis's position from -1.0 to 1.0 (a GAMEPAD_AXIS_ constant); a trigger rests at -1.0."""

def set_mappings(mappings: str) -> int:
    """Adds or replaces gamepad mappings (SDL's text format, one per line) and returns raylib's result; RuntimeError without a window, ValueError for a NUL character."""
