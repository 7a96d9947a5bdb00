// Sound: a raylib sound loaded whole from a file, or an alias sharing another sound's samples,
// with its inner stream reachable as a non-owning AudioStream of the pcmfeed module.
#include "_frame/file.hpp"
#include "pcmfeed/pcmfeed.hpp"

#include <cstdint>
#include <cstring>

namespace {

using namespace tarnel;
using pcmfeed::AudioStreamObject;
using pcmfeed::AudioStreamVTable;

struct SoundVTable;

/// The instance record. After the fields every Sound has come the links that keep an alias off
/// released sample data: raylib's alias borrows its source's sample buffer, so an alias made by
/// `load_alias` holds a strong reference to its source (a temporary source stays alive while an
/// alias needs it), and the source keeps a list of its live aliases (borrowed: each alias leaves
/// the list when it is released) and releases them before itself. A released alias reads
/// `valid` False.
struct SoundObject {
    PyObject_HEAD const SoundVTable *vtab;
    ::Sound raw;
    int is_alias;
    float volume;
    float pitch;
    float pan;
    PyObject *stream;         ///< the AudioStream wrapper of raw.stream, or None
    SoundObject *source;      ///< strong: the sound whose samples this alias plays, while it holds a sound
    SoundObject *first_alias; ///< borrowed: the first live alias made from this sound
    SoundObject *next_alias;  ///< borrowed: siblings in the source's list
    SoundObject *prev_alias;
};

/// The native method table; other native modules depend on its slot order.
struct SoundVTable {
    PyObject *(*new_)(::Sound, const Optional<int> *);
    void (*c_unload)(SoundObject *);
};

struct SoundClass : Class<SoundClass, "sound", "Sound", SoundObject, SoundVTable, Subclassing::open> {
    using AudioStream =
        ImportedClass<"tarnel.pcmfeed.pcmfeed", "AudioStream", AudioStreamObject, AudioStreamVTable>;
    using imports = std::tuple<AudioStream>;

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_flags = Py_TPFLAGS_HAVE_GC,
            .tp_doc = InitParameters<>::class_doc<name>,
            .tp_traverse = traverse,
            .tp_clear = clear,
            .tp_new = tp_new,
            .tp_free = PyObject_GC_Del,
        };
    }

    // --- aliases and the stream wrapper ---------------------------------------------------------

    static void link(object *alias, object *source) noexcept {
        alias->source = as_object(Py_NewRef(as_python(source)));
        alias->next_alias = source->first_alias;
        if (source->first_alias) source->first_alias->prev_alias = alias;
        source->first_alias = alias;
    }

    static void unlink(object *alias) noexcept {
        if (alias->prev_alias)
            alias->prev_alias->next_alias = alias->next_alias;
        else
            alias->source->first_alias = alias->next_alias;
        if (alias->next_alias) alias->next_alias->prev_alias = alias->prev_alias;
        alias->next_alias = alias->prev_alias = nullptr;
    }

    /// Leaves the stream wrapper holding no stream, so that it never hands raylib the buffer this
    /// sound releases. A wrapper given a stream of its own (by calling its __init__) is left alone.
    static void detach_wrapper(object *s) noexcept {
        if (s->stream == Py_None || !PyObject_TypeCheck(s->stream, AudioStream::type)) return;
        auto *w = reinterpret_cast<AudioStreamObject *>(s->stream);
        if (w->raw.buffer == s->raw.stream.buffer) w->raw.buffer = nullptr;
    }

    /// Releases one sound that has no live aliases, and takes it out of its source's list. May
    /// drop the last reference to the source.
    /// The object reads as released before raylib is called, so that anything raylib calls back
    /// into (its trace log) finds nothing left to release.
    static void release_one(object *s) noexcept {
        ::Sound raw = s->raw;
        if (raw.stream.buffer) {
            detach_wrapper(s);
            s->raw.stream.buffer = nullptr;
        }
        object *source = s->source;
        if (source) {
            unlink(s);
            s->source = nullptr;
        }
        if (raw.stream.buffer) {
            if (s->is_alias)
                UnloadSoundAlias(raw);
            else
                UnloadSound(raw);
        }
        Py_XDECREF(as_python(source));
    }

    /// The release: the live aliases first, deepest first, then the sound itself. Iterative, so
    /// that long chains of aliases of aliases cost no native stack. Every sound on the path down
    /// from `root` is held by a reference taken here, so none is freed while the walk stands on it.
    static void c_unload(object *root) noexcept {
        if (!root->raw.stream.buffer) return;
        object *s = root;
        for (;;) {
            while (s->first_alias) {
                s = s->first_alias;
                Py_INCREF(as_python(s));
            }
            if (s == root) break;
            object *source = s->source;
            release_one(s);
            Py_DECREF(as_python(s));
            s = source;
        }
        release_one(root);
    }

    // --- construction -------------------------------------------------------------------------

    static PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept {
        object *s = allocate(type);
        if (!s) [[unlikely]]
            return nullptr;
        s->stream = Py_NewRef(Py_None);
        return as_python(s);
    }

    static PyObject *new_(::Sound raw, const Optional<int> *opt) noexcept {
        int is_alias = Optional<int>::get(opt, 0);
        owned o(tp_new(&type, nullptr, nullptr));
        if (!o) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        object *s = as_object(o.get());
        s->is_alias = is_alias;
        s->raw = raw;
        s->volume = 1.0f;
        s->pitch = 1.0f;
        s->pan = 0.5f;
        Optional<int> not_owner{1, 0};
        PyObject *wrapper = AudioStream::table->cfrom_struct(raw.stream, &not_owner);
        if (!wrapper) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        Py_SETREF(s->stream, wrapper);
        return o.release();
    }

    /// Exactly a str, or None (which then fails as having no `encode`).
    struct FileName {
        static constexpr auto name = fixed_string("file_name");
        using type = PyObject *;
        static const char *annotation() noexcept { return "str"; }
        static bool convert(PyObject *o, type &v) noexcept {
            if (!PyUnicode_CheckExact(o) && o != Py_None) [[unlikely]]
                return wrong_argument_type(cstr<name>(), &PyUnicode_Type, o);
            v = o;
            return true;
        }
    };

    // raylib's LoadSound is LoadWave, then LoadSoundFromWave, which converts the whole wave to
    // the device's format (stereo 32-bit float) with miniaudio's converter, trusting the decoder's
    // header values. A hostile file gets those wrong: a WAV claiming MS-ADPCM with a block align
    // of 2 decodes to 4294967176 frames, whose converted count no longer fits the 32-bit sizes
    // raylib computes, and the conversion writes past the buffer it made. So the wave is loaded
    // here and checked first.

    /// Bytes of one frame in the device's format, as every sound's samples are kept.
    static constexpr std::uint64_t device_frame_bytes = 2 * sizeof(float);

    /// The audio device's sample rate, which raylib gives every sound it makes (0 without a device).
    static unsigned device_sample_rate() noexcept {
        short silence = 0;
        ::Sound probe = LoadSoundFromWave(::Wave{1, 48000, 16, 1, &silence});
        unsigned rate = probe.stream.buffer ? probe.stream.sampleRate : 0;
        UnloadSound(probe);
        return rate;
    }

    /// The lowest sample rate taken: below every rate in use (telephony's 8 kHz, the 4 to 5.5 kHz of
    /// old game and system sounds), and high enough that the conversion's output is bounded by the
    /// file's data: a file claiming 2 Hz would otherwise become 24,000 frames a frame at 48 kHz, 4 GB
    /// and seconds of work for 44 KB. At 1 kHz a frame becomes at most device rate / 1,000 frames
    /// (48 at 48 kHz).
    static constexpr unsigned min_sample_rate = 1000;

    /// Whether raylib's conversion can take `w`: data there, a channel count miniaudio handles (at
    /// most 254), a sample size raylib reads (8, 16 or 32 bits), a sample rate of at least
    /// min_sample_rate, and sizes that raylib's 32-bit arithmetic holds, in (frames x channels, as
    /// the OGG loader allocates) and out (the converted frames, whose bytes LoadAudioBuffer counts
    /// in 32 bits).
    static bool convertible(const ::Wave &w, unsigned device_rate) noexcept {
        constexpr unsigned max_channels = 254;
        if (!w.data || w.sampleRate < min_sample_rate || device_rate == 0) return false;
        if (w.channels == 0 || w.channels > max_channels) return false;
        if (w.sampleSize != 8 && w.sampleSize != 16 && w.sampleSize != 32) return false;
        if (std::uint64_t{w.frameCount} * w.channels > UINT32_MAX) return false;
        // miniaudio's estimate is frames x out / in, plus one; rounded up here, to be safe.
        std::uint64_t out = (std::uint64_t{w.frameCount} * device_rate + w.sampleRate - 1) / w.sampleRate + 1;
        return out * device_frame_bytes <= UINT32_MAX;
    }

    /// LoadSound from bytes read beforehand, refusing what the conversion cannot take: such a file
    /// gives the empty record, as any file raylib cannot load.
    static ::Sound load_sound(const file::FilePath &path, const file::Bytes &data) noexcept {
        ::Wave wave = LoadWaveFromMemory(path.extension(), data.data(), data.int_size());
        ::Sound sound{};
        if (wave.data && convertible(wave, device_sample_rate())) sound = LoadSoundFromWave(wave);
        UnloadWave(wave);
        return sound;
    }

    /// The file's bytes, read with the interpreter lock released (a FIFO or a slow file system holds
    /// up this thread alone). A file that cannot be read gives no bytes and no exception, as a file
    /// raylib cannot load does; an exception a signal handler raised while waiting propagates.
    static bool read_sound_file(const file::FilePath &path, file::Bytes &data) noexcept {
        if (file::read_file(path, data, "cannot load the sound")) return true;
        if (!PyErr_ExceptionMatches(PyExc_OSError) && !PyErr_ExceptionMatches(PyExc_ValueError)) return false;
        PyErr_Clear();
        return true;
    }

    static PyObject *load(PyObject *file_name) noexcept {
        if (file_name == Py_None) [[unlikely]]
            return raise(PyExc_AttributeError, "'NoneType' object has no attribute 'encode'");
        file::FilePath path;
        path.encoded = owned(PyUnicode_AsUTF8String(file_name));
        if (!path.encoded) [[unlikely]]
            return nullptr;
        if (std::strlen(path.c_str()) != static_cast<std::size_t>(PyBytes_GET_SIZE(path.encoded.get())))
            [[unlikely]]
            return raise(PyExc_ValueError, "file_name must not contain a NUL character");
        path.given = owned::borrow(file_name);
        file::Bytes data;
        if (!read_sound_file(path, data)) [[unlikely]]
            return nullptr;
        Optional<int> sound{1, 0};
        return new_(data.data() ? load_sound(path, data) : ::Sound{}, &sound);
    }

    static PyObject *load_alias(object *source) noexcept {
        // raylib's LoadSoundAlias reads through the source's buffer pointer unchecked.
        if (!source->raw.stream.buffer) [[unlikely]]
            return raise(PyExc_ValueError, "source holds no sound (empty, not loaded or released)");
        Optional<int> alias{1, 1};
        PyObject *r = new_(LoadSoundAlias(source->raw), &alias);
        if (r && as_object(r)->raw.stream.buffer) link(as_object(r), source);
        return r;
    }

    // --- garbage collection and deallocation ----------------------------------------------------

    static int traverse(PyObject *self, visitproc visit, void *arg) noexcept {
        Py_VISIT(as_object(self)->stream);
        Py_VISIT(as_python(as_object(self)->source));
        return 0;
    }

    /// The sound is garbage and is released when it is freed; its wrapper may live on elsewhere,
    /// so it is left holding no stream before it is dropped.
    static int clear(PyObject *self) noexcept {
        object *s = as_object(self);
        detach_wrapper(s);
        Py_SETREF(s->stream, Py_NewRef(Py_None));
        return 0;
    }

    static void free_sound(PyObject *self) noexcept {
        PyObject_GC_UnTrack(self);
        if (release_in_dealloc<qualname>(self, [](PyObject *o) { c_unload(as_object(o)); })) [[likely]] {
            Py_CLEAR(as_object(self)->stream);
            Py_TYPE(self)->tp_free(self);
        }
    }

    static void dealloc(PyObject *self) noexcept { dealloc_bounded<free_sound>(self); }

    // --- Python-visible members -----------------------------------------------------------------

    static PyObject *update(object *s, PyObject *data, int frame_count) noexcept {
        pcmfeed::FrameView view(data, frame_count, s->raw.stream);
        if (!view) [[unlikely]]
            return nullptr;
        // The sound's frames are in the device's format, as raylib converted them when loading.
        if (static_cast<unsigned>(frame_count) > s->raw.frameCount) [[unlikely]] {
            pcmfeed::frames_beyond(frame_count, s->raw.frameCount, "the sound holds");
            return nullptr;
        }
        UpdateSound(s->raw, view.data(), frame_count);
        Py_RETURN_NONE;
    }

    static bool valid(object *s) noexcept { return s->raw.stream.buffer && IsSoundValid(s->raw); }
    static bool is_alias(object *s) noexcept { return s->is_alias != 0; }
    static PyObject *frame_count(object *s) noexcept { return PyLong_FromUnsignedLong(s->raw.frameCount); }
    static PyObject *stream(object *s) noexcept { return Py_NewRef(s->stream); }

    template <fixed_string Name, auto Field, auto Set>
    using cached = cached_float<SoundClass, Name, Field, Set>;

    static constexpr PropertyDef properties[] = {
        property<"valid", valid>(),
        property<"is_alias", is_alias>(),
        property<"frame_count", frame_count>().typed("int"),
        property<"stream", stream>().typed("AudioStream | None"),
        property<"playing", query_record<IsSoundPlaying, object>>(),
        cached<"volume", &object::volume, SetSoundVolume>::property(),
        cached<"pitch", &object::pitch, SetSoundPitch>::property(),
        cached<"pan", &object::pan, SetSoundPan>::property(),
    };

    static constexpr FunctionDef methods[] = {
        method<"unload", c_unload>(),
        static_method<"load", load, FileName>().returning("Sound"),
        static_method<"load_alias", load_alias, Instance<"source", SoundClass>>().returning("Sound"),
        method<"update", update, Any<"data">, Int<"frame_count">>().returning("None"),
        method<"play", call_with_record<PlaySound, object>>(),
        method<"stop", call_with_record<StopSound, object>>(),
        method<"pause", call_with_record<PauseSound, object>>(),
        method<"resume", call_with_record<ResumeSound, object>>(),
    };

    static constexpr auto pickling_refused = pcmfeed::pickling_refused;
};

constinit SoundVTable vtable = {SoundClass::new_, SoundClass::c_unload};

} // namespace

PyMODINIT_FUNC PyInit_sound() { return ClassModule<SoundClass, &vtable>::definition(); }
