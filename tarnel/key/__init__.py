"""Keyboard queries: the state of one key, by raylib's key code."""

from .key import down, pressed, pressed_repeat, released, up

__all__ = ["pressed", "released", "pressed_repeat", "down", "up"]
