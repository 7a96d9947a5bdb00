"""Sounds loaded whole from files, and their aliases."""

from .sound import Sound

__all__ = ["Sound"]
