# Generated from the built module by scripts/stubgen.py (make stubs): do not edit.
"""The audio device: raylib's playback device and its master volume."""

def init_audio_device() -> None:
    """Opens raylib's playback device (Sound, AudioStream and Music play through it); RuntimeError when it is already open or cannot be opened."""

def close_audio_device() -> None:
    """Closes the playback device (nothing when none is open); sounds and streams still alive stay safe to release."""

def is_audio_device_ready() -> bool:
    """Whether the playback device is open."""

def set_master_volume(volume: float) -> None:
    """Sets the factor on everything the device plays, 0 (silent) to 1; ValueError outside 0-1, RuntimeError with no device open."""

def get_master_volume() -> float:
    """The master volume, 0 to 1."""

def set_audio_stream_buffer_size_default(size: int) -> None:
    """Sets the frames in each half of the buffer of audio streams made after this call, 0 (raylib's own choice, about 1/30 s) to 1,048,576; ValueError outside."""
