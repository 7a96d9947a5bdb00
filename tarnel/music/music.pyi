# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Music: music streamed from files while it plays."""

import os
from typing import NoReturn

from typing_extensions import disjoint_base

@disjoint_base
class Music:
    """Music streamed from a file (WAV, OGG, MP3, QOA, XM or MOD), decoded a piece at a time while it plays.

    Music.load makes one; Music() is an empty object that plays nothing. Call update() once a frame while it plays. Released by unload() or when the object goes; safe to release after the audio device has closed.
    """
    def __init__(self) -> None: ...
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def valid(self) -> bool:
        """Whether the object holds music raylib can play."""
    @property
    def playing(self) -> bool:
        """Whether the music is playing (False once it stops at its end when not looping)."""
    @property
    def length(self) -> float:
        """The music's length in seconds (0.0 when empty)."""
    @property
    def time_played(self) -> float:
        """How far the music has played, in seconds (what the device has taken of the stream)."""
    looping: bool
    """Whether the music starts again at its end (True at first); a bool."""
    volume: float
    """The volume last set through this object, 0.0-1.0 (1.0 at first); setting it sets raylib's."""
    pitch: float
    """The pitch last set through this object (1.0 at first: unchanged); setting it sets raylib's."""
    pan: float
    """The pan last set through this object, 0.0 left to 1.0 right (0.5 at first); setting it sets raylib's."""
    @staticmethod
    def load(file_name: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> Music:
        """The music in the file file_name (WAV, OGG, MP3, QOA, XM or MOD, told by its extension).

        FileNotFoundError (or another OSError) naming the file when it cannot be read; ValueError naming it when raylib cannot decode it; RuntimeError with no audio device open.
        """
    def play(self) -> None:
        """Starts playing the music from its beginning; call update() once a frame while it plays."""
    def stop(self) -> None:
        """Stops the music and rewinds it to its beginning."""
    def pause(self) -> None:
        """Pauses the music."""
    def resume(self) -> None:
        """Resumes paused music."""
    def update(self) -> None:
        """Decodes the next piece of the music into its stream when the device has taken the last; call it once a frame while the music plays."""
    def seek(self, /, position: float) -> None:
        """Moves the music to position seconds, clamped to 0...length (NaN: ValueError). XM and MOD modules cannot be sought: raylib leaves them where they are."""
    def unload(self) -> None:
        """Releases the music (once; later calls do nothing)."""
