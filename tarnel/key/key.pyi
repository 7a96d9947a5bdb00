# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Keyboard queries: the state of one key this frame, by raylib's key code."""

def pressed(key: int) -> bool:
    """True when the key went down since the previous frame (one frame per press)."""

def released(key: int) -> bool:
    """True when the key went up since the previous frame (one frame per release)."""

def pressed_repeat(key: int) -> bool:
    """True when the key, held down, repeated this frame (the system's key repeat)."""

def down(key: int) -> bool:
    """True while the key is held down."""

def up(key: int) -> bool:
    """True while the key is not held down."""
