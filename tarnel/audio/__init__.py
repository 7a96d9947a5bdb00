"""The audio device: raylib's playback device, which Sound and AudioStream play through."""

# Importing the window package sets raylib's log level to warnings once per process (its start-up
# lines are noise to a game), whichever of the two a program imports first.
import tarnel.window  # noqa: F401

from .audio import (
    close_audio_device,
    get_master_volume,
    init_audio_device,
    is_audio_device_ready,
    set_audio_stream_buffer_size_default,
    set_master_volume,
)

__all__ = [
    "close_audio_device",
    "get_master_volume",
    "init_audio_device",
    "is_audio_device_ready",
    "set_audio_stream_buffer_size_default",
    "set_master_volume",
]
