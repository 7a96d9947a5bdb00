// AudioStream: a raylib audio stream fed with raw PCM frames straight from Python buffers.
#include "pcmfeed/pcmfeed.hpp"

namespace {

using namespace tarnel;
using pcmfeed::AudioStreamObject;
using pcmfeed::AudioStreamVTable;

struct AudioStreamClass : Class<AudioStreamClass, "pcmfeed", "AudioStream", AudioStreamObject,
                                AudioStreamVTable, Subclassing::open> {

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_doc = init_parameters::class_doc<name>,
            .tp_init = tp_init,
            .tp_new = tp_new,
        };
    }

    static void hold(object *s, const ::AudioStream &raw, int is_owner) noexcept {
        s->raw = raw;
        s->is_owner = is_owner;
        s->volume = 1.0f;
        s->pitch = 1.0f;
        s->pan = 0.5f;
    }

    // --- native entries -----------------------------------------------------------------------

    static PyObject *cfrom_struct(::AudioStream raw, const Optional<int> *opt) noexcept {
        int is_owner = Optional<int>::get(opt, 1);
        object *s = allocate();
        if (!s) [[unlikely]] {
            add_traceback<qual<"cfrom_struct">>();
            return nullptr;
        }
        hold(s, raw, is_owner);
        return as_python(s);
    }

    /// raylib takes the three as unsigned ints; their bit patterns pass unchanged (-1 is 4294967295).
    ///
    /// miniaudio, which raylib mixes with, handles at most 254 channels (MA_MAX_CHANNELS). For more,
    /// raylib's LoadAudioStream still sizes its converter by the count, channel weights and maps
    /// included: -1 (4294967295 channels) costs gigabytes of memory and seconds before anything is
    /// played. Such a stream is not loaded: the record is the one raylib gives a failed load.
    ///
    /// A sample rate or channel count of 0 is not loaded either: miniaudio refuses the converter,
    /// and raylib's LoadAudioBuffer then frees the buffer's record but not the sample storage it
    /// had already allocated (a whole stream's worth, 100 KB at the default buffer size).
    static ::AudioStream load(int sample_rate, int sample_size, int channels) noexcept {
        constexpr unsigned max_channels = 254;
        auto rate = static_cast<unsigned>(sample_rate), size = static_cast<unsigned>(sample_size),
             count = static_cast<unsigned>(channels);
        if (count > max_channels || count == 0 || rate == 0) [[unlikely]]
            return {nullptr, nullptr, rate, size, count};
        return LoadAudioStream(rate, size, count);
    }

    static PyObject *new_(int sample_rate, int sample_size, int channels) noexcept {
        object *s = allocate();
        if (!s) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        hold(s, load(sample_rate, sample_size, channels), 1);
        return as_python(s);
    }

    /// The record is cleared before raylib is called: UnloadAudioStream logs after it frees the
    /// buffer, and a trace-log callback may reach this object again (unload, play, volume = ...).
    static void c_unload(object *s) noexcept {
        if (s->raw.buffer) {
            ::AudioStream raw = s->raw;
            s->raw.buffer = nullptr;
            UnloadAudioStream(raw);
        }
    }

    // --- construction and release ---------------------------------------------------------------

    static PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept {
        return as_python(allocate(type));
    }

    static PyObject *init(object *s, int sample_rate, int sample_size, int channels) noexcept {
        hold(s, load(sample_rate, sample_size, channels), 1);
        Py_RETURN_NONE;
    }

    using init_parameters = InitParameters<Int<"sample_rate">, Int<"sample_size">, Int<"channels">>;

    static int tp_init(PyObject *self, PyObject *args, PyObject *kwds) noexcept {
        owned r(init_parameters::bind_and_call<qual<"__init__">, "AudioStream", init>(args, kwds,
                                                                                      as_object(self)));
        return r ? 0 : -1;
    }

    static void dealloc(PyObject *self) noexcept {
        if (as_object(self)->is_owner &&
            !release_in_dealloc<qualname>(self, [](PyObject *o) { c_unload(as_object(o)); })) [[unlikely]]
            return;
        Py_TYPE(self)->tp_free(self);
    }

    // --- Python-visible members -----------------------------------------------------------------

    static void unload(object *s) noexcept {
        if (s->is_owner) c_unload(s);
    }

    [[gnu::cold, gnu::noinline]] static void sample_size_too_large(unsigned sample_size) noexcept {
        PyErr_Format(PyExc_ValueError, "sample size %u is more than raylib stores per sample (32 bits)",
                     sample_size);
    }

    static PyObject *update(object *s, PyObject *data, int frame_count) noexcept {
        pcmfeed::FrameView view(data, frame_count, s->raw);
        if (!view) [[unlikely]]
            return nullptr;
        // raylib keeps a stream of any sample size other than 8 and 16 bits as 32-bit floats, but
        // copies sampleSize / 8 bytes per sample into that storage: from 40 bits up it writes past
        // the end of its own buffer.
        if (s->raw.sampleSize >= 40 && s->raw.buffer) [[unlikely]] {
            sample_size_too_large(s->raw.sampleSize);
            return nullptr;
        }
        UpdateAudioStream(s->raw, view.data(), frame_count);
        Py_RETURN_NONE;
    }

    static bool valid(object *s) noexcept { return s->raw.buffer && IsAudioStreamValid(s->raw); }

    template <fixed_string Name, auto Field, auto Set>
    using cached = cached_float<AudioStreamClass, Name, Field, Set>;

    static constexpr PropertyDef properties[] = {
        property<"valid", valid>(),
        property<"processed", query_record<IsAudioStreamProcessed, object>>(),
        property<"playing", query_record<IsAudioStreamPlaying, object>>(),
        cached<"volume", &object::volume, SetAudioStreamVolume>::property(),
        cached<"pitch", &object::pitch, SetAudioStreamPitch>::property(),
        cached<"pan", &object::pan, SetAudioStreamPan>::property(),
    };

    static constexpr FunctionDef methods[] = {
        method<"unload", unload>(),
        method<"update", update, Any<"data">, Int<"frame_count">>().returning("None"),
        method<"play", call_with_record<PlayAudioStream, object>>(),
        method<"pause", call_with_record<PauseAudioStream, object>>(),
        method<"resume", call_with_record<ResumeAudioStream, object>>(),
        method<"stop", call_with_record<StopAudioStream, object>>(),
    };

    static constexpr auto pickling_refused = pcmfeed::pickling_refused;
};

constinit AudioStreamVTable vtable = {AudioStreamClass::cfrom_struct, AudioStreamClass::new_,
                                      AudioStreamClass::c_unload};

} // namespace

PyMODINIT_FUNC PyInit_pcmfeed() { return ClassModule<AudioStreamClass, &vtable>::definition(); }
