// The audio device: opening and closing raylib's playback device, and its master volume.
#include "window/window.hpp"

#include <cmath>

namespace {

using namespace tarnel;
using window::LogCapture;

using Audio = FunctionModule<"audio">;

PyObject *init_audio_device() noexcept {
    // raylib's InitAudioDevice initialises its context and device records in place: over an open
    // device it would rewrite them under the mixing thread that is still running on them.
    if (IsAudioDeviceReady()) return raise(PyExc_RuntimeError, "the audio device is already open");
    {
        LogCapture log;
        InitAudioDevice();
    }
    if (!IsAudioDeviceReady()) return LogCapture::fail("raylib could not open the audio device");
    Py_RETURN_NONE;
}

/// Closes the device (raylib itself does nothing when none is open). Sounds and streams still
/// alive stay safe to release afterwards: their modules release nothing into a closed device.
PyObject *close_audio_device() noexcept {
    if (IsAudioDeviceReady()) CloseAudioDevice();
    Py_RETURN_NONE;
}

bool is_audio_device_ready() noexcept { return IsAudioDeviceReady(); }

/// The volume is a factor on everything the device plays, from 0 (silent) to 1 (as mixed).
/// Values outside are refused rather than clamped, so that a mistaken value is seen: above 1
/// raylib's device amplifies into clipping, below 0 it ignores the call, and NaN would silence
/// the mix. Without an open device the value would be lost when it opens, so that is refused too.
PyObject *set_master_volume(double volume) noexcept {
    if (!(volume >= 0.0 && volume <= 1.0))
        return raise_format(PyExc_ValueError, "volume must be between 0 and 1 (got %R)",
                            owned(PyFloat_FromDouble(volume)).get());
    if (!IsAudioDeviceReady())
        return raise(PyExc_RuntimeError, "no audio device is open: call init_audio_device() first");
    SetMasterVolume(static_cast<float>(volume));
    Py_RETURN_NONE;
}

double get_master_volume() noexcept { return GetMasterVolume(); }

/// The largest buffer size taken. raylib sizes a stream's buffer in 32-bit arithmetic (two halves
/// of `size` frames, times the channels, times 4 bytes at most): beyond this, with the most channels
/// its mixer takes (254), the byte count would wrap, and raylib would allocate a small buffer and
/// write a full one into it.
constexpr int max_stream_buffer_frames = 1 << 20;

/// The frame count of each half of the buffer of the audio streams made after this call; 0 gives
/// raylib's own choice again (about 1/30 s of the device's output).
PyObject *set_audio_stream_buffer_size_default(int size) noexcept {
    if (size < 0 || size > max_stream_buffer_frames)
        return raise_format(PyExc_ValueError, "size must be between 0 and %d frames (got %d)",
                            max_stream_buffer_frames, size);
    SetAudioStreamBufferSizeDefault(size);
    Py_RETURN_NONE;
}

constexpr FunctionDef functions[] = {
    Audio::function<"init_audio_device", init_audio_device>().returning("None").doc(
        "Opens raylib's playback device (Sound, AudioStream and Music play through it); RuntimeError "
        "when it is already open or cannot be opened."),
    Audio::function<"close_audio_device", close_audio_device>().returning("None").doc(
        "Closes the playback device (nothing when none is open); sounds and streams still alive stay "
        "safe to release."),
    Audio::function<"is_audio_device_ready", is_audio_device_ready>().doc(
        "Whether the playback device is open."),
    Audio::function<"set_master_volume", set_master_volume, Float<"volume">>().returning("None").doc(
        "Sets the factor on everything the device plays, 0 (silent) to 1; ValueError outside 0-1, "
        "RuntimeError with no device open."),
    Audio::function<"get_master_volume", get_master_volume>().doc("The master volume, 0 to 1."),
    Audio::function<"set_audio_stream_buffer_size_default", set_audio_stream_buffer_size_default,
                    Int<"size">>()
        .returning("None")
        .doc("Sets the frames in each half of the buffer of audio streams made after this call, 0 "
             "(raylib's own choice, about 1/30 s) to 1,048,576; ValueError outside."),
};

} // namespace

PyMODINIT_FUNC PyInit_audio() {
    return Audio::definition<functions,
                             "The audio device: raylib's playback device and its master volume.">();
}
