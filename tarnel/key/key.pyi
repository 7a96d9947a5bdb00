# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Keyboard queries: the state of one key by raylib's key code, and the keys pressed and the characters typed this frame, in order."""

def pressed(key: int) -> bool:
    """Whether the key went down this frame (False for a code outside raylib's 1-511)."""

def released(key: int) -> bool:
    """Whether the key came up this frame (False for a code outside raylib's 1-511)."""

def pressed_repeat(key: int) -> bool:
    """Whether the system repeated the held key this frame (False for a code outside 1-511)."""

def down(key: int) -> bool:
    """Whether the key is held down (False for a code outside raylib's 1-511)."""

def up(key: int) -> bool:
    """Whether the key is not held down (False for a code outside raylib's 1-511)."""

def get_key_pressed() -> int:
    """The next key code from the queue of keys pressed this frame, 0 once it is empty."""

def get_char_pressed() -> str | None:
    """The next character typed this frame as a one-character str, None once the queue is empty (U+FFFD for a value that is no Unicode character)."""
