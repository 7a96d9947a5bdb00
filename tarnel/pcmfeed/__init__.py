"""Raw audio streams fed with PCM frames from Python buffers."""

from .pcmfeed import AudioStream

__all__ = ["AudioStream"]
