# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""Sound: sounds loaded whole from files, and aliases that play the same samples."""

from typing import NoReturn

from typing_extensions import disjoint_base

from tarnel.pcmfeed.pcmfeed import AudioStream

@disjoint_base
class Sound:
    """A sound loaded whole into memory from a file (WAV, OGG, MP3, QOA), or an alias of one.

    Sound.load gives a sound whose `valid` is False when raylib cannot load the file (unlike the
    package's other loaders, which raise). An alias shares its source's samples and plays on its own
    voice; the source stays alive while an alias needs it. Released by `unload()` or when the object
    goes; safe to release after the audio device has closed.
    """
    def __init__(self) -> None:
        """An empty sound that holds nothing (Sound.load and Sound.load_alias make loaded ones)."""
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def valid(self) -> bool:
        """Whether the object holds a sound raylib can play."""
    @property
    def is_alias(self) -> bool:
        """Whether this sound is an alias of another (made by Sound.load_alias)."""
    @property
    def frame_count(self) -> int:
        """The number of sample frames the sound holds."""
    @property
    def stream(self) -> AudioStream | None:
        """The sound's audio stream, as an AudioStream that never releases it (None when empty)."""
    @property
    def playing(self) -> bool:
        """Whether the sound is playing."""
    volume: float
    """The volume last set through this object, 0.0-1.0 (1.0 at first); setting it sets raylib's."""
    pitch: float
    """The pitch last set through this object (1.0 at first: unchanged); setting it sets raylib's."""
    pan: float
    """The pan last set through this object, 0.0 left to 1.0 right (0.5 at first); setting it sets raylib's."""
    def unload(self) -> None:
        """Releases the sound, and first every live alias of it (once; later calls do nothing)."""
    @staticmethod
    def load(file_name: str) -> Sound:
        """The sound in the file file_name (a str; a NUL in it is ValueError), decoded whole; not valid when raylib cannot load it or its sample rate is below 1 kHz."""
    @staticmethod
    def load_alias(source: Sound) -> Sound:
        """A new voice that plays source's samples (source must hold a sound)."""
    def update(self, /, data: object, frame_count: int) -> None:
        """Replaces the sound's first frame_count frames with those in data (the device's format)."""
    def play(self) -> None:
        """Starts playing the sound from its beginning."""
    def stop(self) -> None:
        """Stops the sound."""
    def pause(self) -> None:
        """Pauses the sound."""
    def resume(self) -> None:
        """Resumes a paused sound."""
