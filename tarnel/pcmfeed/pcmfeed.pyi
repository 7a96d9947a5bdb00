# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""AudioStream: a raylib audio stream that the program feeds with raw sample frames."""

from typing import NoReturn

from typing_extensions import disjoint_base

@disjoint_base
class AudioStream:
    """A raylib audio stream, fed with raw PCM sample frames from Python buffers.

    Needs the audio device open (tarnel.audio.init_audio_device) to hold a stream; without one, or
    with a format raylib refuses, the stream is not loaded and `valid` is False. Released by
    `unload()` or when the object goes; safe to release after the device has closed.
    """
    def __init__(self, sample_rate: int, sample_size: int, channels: int) -> None:
        """A stream of sample_rate frames a second, sample_size bits a sample (8, 16 or 32) and channels channels."""
    def __reduce__(self) -> NoReturn: ...
    def __setstate__(self, state: object, /) -> NoReturn: ...
    @property
    def valid(self) -> bool:
        """Whether the object holds a stream raylib can play."""
    @property
    def processed(self) -> bool:
        """True when a part of the stream's buffer has been played and awaits new frames from update()."""
    @property
    def playing(self) -> bool:
        """Whether the stream is playing."""
    volume: float
    """The volume last set through this object, 0.0-1.0 (1.0 at first); setting it sets raylib's."""
    pitch: float
    """The pitch last set through this object (1.0 at first: unchanged); setting it sets raylib's."""
    pan: float
    """The pan last set through this object, 0.0 left to 1.0 right (0.5 at first); setting it sets raylib's."""
    def unload(self) -> None:
        """Releases the stream (once; later calls do nothing)."""
    def update(self, /, data: object, frame_count: int) -> None:
        """Queues frame_count frames from data, a buffer of samples in the stream's format (C-contiguous)."""
    def play(self) -> None:
        """Starts playing the stream."""
    def pause(self) -> None:
        """Pauses the stream."""
    def resume(self) -> None:
        """Resumes a paused stream."""
    def stop(self) -> None:
        """Stops the stream."""
