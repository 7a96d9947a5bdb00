// Music: a raylib music stream, decoded from its file's bytes a piece at a time while it plays.
#include "_frame/file.hpp"
#include "_frame/frame.hpp"
#include "music/trackers.hpp"

#include <climits>
#include <cmath>
#include <cstring>
#include <raylib.h>

namespace {

using namespace tarnel;

struct MusicVTable;

/// The instance record. raylib's WAV, OGG and MP3 players read the file's bytes as they
/// play (LoadMusicStreamFromMemory keeps a pointer to them), so the bytes live here as long as
/// the stream; the QOA, XM and MOD players copy what they need, and `data` is then null.
struct MusicObject {
    PyObject_HEAD const MusicVTable *vtab;
    ::Music raw;
    float volume;
    float pitch;
    float pan;
    unsigned char *data; ///< the file's bytes (PyMem_RawMalloc), or null
};

/// The native method table, in slot order.
struct MusicVTable {
    PyObject *(*load)(PyObject *file_name);
    void (*c_unload)(MusicObject *);
};

[[gnu::cold, gnu::noinline]] PyObject *no_device() noexcept {
    return raise(PyExc_RuntimeError, "no audio device is open: call init_audio_device() first");
}

/// The formats raylib's music players take, by lower-case extension; whether each one's player
/// reads the file's bytes while it plays.
struct Format {
    const char *extension;
    bool streams_from_bytes;
};
constexpr Format formats[] = {
    {".wav", true}, {".ogg", true}, {".mp3", true}, {".qoa", false}, {".xm", false}, {".mod", false},
};

/// raylib's MOD player copies the file and refuses one of 32 MiB or more, leaking the copy.
constexpr std::size_t mod_limit = 32u << 20;

struct MusicClass : Class<MusicClass, "music", "Music", MusicObject, MusicVTable, Subclassing::open> {
    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_doc = InitParameters<>::class_doc_with<
                name, "Music streamed from a file (WAV, OGG, MP3, QOA, XM or MOD), decoded a piece "
                      "at a time while it plays.\n\nMusic.load makes one; Music() is an empty object that "
                      "plays nothing. Call update() once a frame while it plays. Released by unload() or "
                      "when the object goes; safe to release after the audio device has closed.">,
            .tp_new = tp_new,
        };
    }
    static constexpr const char *module_doc = "Music: music streamed from files while it plays.";

    // --- release ------------------------------------------------------------------------------

    /// The record is emptied before raylib is called (UnloadMusicStream logs, and a trace-log
    /// callback may reach this object again), and the bytes the player read from go after it.
    /// The whole record is cleared, not only the buffer: StopMusicStream rewinds the player its
    /// context points at, which must not be the freed one.
    static void c_unload(object *s) noexcept {
        if (!s->raw.ctxData && !s->raw.stream.buffer) return;
        ::Music raw = s->raw;
        unsigned char *data = s->data;
        s->raw = ::Music{};
        s->data = nullptr;
        UnloadMusicStream(raw);
        PyMem_RawFree(data);
    }

    static void dealloc(PyObject *self) noexcept {
        if (release_in_dealloc<qualname>(self, [](PyObject *o) { c_unload(as_object(o)); })) [[likely]]
            Py_TYPE(self)->tp_free(self);
    }

    // --- loading --------------------------------------------------------------------------------

    static PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept {
        return as_python(allocate(type));
    }

    /// The format of `path` by its extension (any case), or null.
    static const Format *format_of(const file::FilePath &path, char (&lower)[8]) noexcept {
        const char *ext = path.extension();
        std::size_t n = std::strlen(ext);
        if (n >= sizeof lower) return nullptr;
        for (std::size_t i = 0; i <= n; ++i)
            lower[i] = static_cast<char>(ext[i] >= 'A' && ext[i] <= 'Z' ? ext[i] - 'A' + 'a' : ext[i]);
        for (const Format &f : formats)
            if (std::strcmp(f.extension, lower) == 0) return &f;
        return nullptr;
    }

    /// Whether raylib's record can be played and asked about safely. A player that opened but got
    /// no stream (the mixer refused its sample rate or channel count) has no buffer. Its length
    /// must be at least one frame and fit raylib's signed 32-bit frame arithmetic:
    /// GetMusicTimePlayed takes the frames played modulo the length as an int, which divides by
    /// zero for an empty file (SIGFPE) and by -1 for a length of 2^32-1.
    ///
    /// The players write 16-bit or 32-bit samples; a WAV file of another sample size (8 bits, or a
    /// damaged header's 64) gets a stream that UpdateMusicStream never fills, or copies past.
    static bool playable(const ::Music &m) noexcept {
        return m.ctxData && m.stream.buffer && m.stream.sampleRate > 0 && m.frameCount > 0 &&
               m.frameCount <= INT_MAX && (m.stream.sampleSize == 16 || m.stream.sampleSize == 32);
    }

    static PyObject *load(const file::FilePath &path) noexcept {
        if (!IsAudioDeviceReady()) [[unlikely]]
            return no_device();
        file::Bytes bytes;
        if (!file::read_file(path, bytes, "cannot load music from")) return nullptr;
        char ext[8];
        const Format *format = format_of(path, ext);
        if (!format) {
            file::refuse_file(path, "not a music format raylib plays (WAV, OGG, MP3, QOA, XM, MOD)");
            return nullptr;
        }
        const bool is_xm = std::strcmp(ext, ".xm") == 0, is_mod = std::strcmp(ext, ".mod") == 0;
        if (bytes.size() == 0 ||
            (is_mod && (bytes.size() >= mod_limit || !music::mod_playable(bytes.data(), bytes.size()))) ||
            (is_xm && !music::xm_playable(bytes.data(), bytes.size()))) {
            file::refuse_file(path, "cannot decode music file");
            return nullptr;
        }
        object *s = allocate();
        if (!s) [[unlikely]]
            return nullptr;
        owned o(as_python(s));
        ::Music m = LoadMusicStreamFromMemory(ext, bytes.data(), bytes.int_size());
        if (!playable(m)) {
            if (m.ctxData || m.stream.buffer) UnloadMusicStream(m);
            file::refuse_file(path, "cannot decode music file");
            return nullptr;
        }
        s->raw = m;
        s->volume = 1.0f;
        s->pitch = 1.0f;
        s->pan = 0.5f;
        if (format->streams_from_bytes) s->data = bytes.release();
        return o.release();
    }

    // --- Python-visible members -----------------------------------------------------------------

    static bool valid(object *s) noexcept { return s->raw.stream.buffer && IsMusicValid(s->raw); }
    static double length(object *s) noexcept {
        return s->raw.stream.buffer ? static_cast<double>(GetMusicTimeLength(s->raw)) : 0.0;
    }
    static double time_played(object *s) noexcept { return GetMusicTimePlayed(s->raw); }

    static PyObject *looping(object *s) noexcept { return Py_NewRef(s->raw.looping ? Py_True : Py_False); }
    static int set_looping(object *s, PyObject *value) noexcept {
        if (!value) [[unlikely]]
            return cannot_delete("looping");
        if (!PyBool_Check(value)) [[unlikely]] {
            PyErr_Format(PyExc_TypeError, "looping must be a bool, not %.50s", Py_TYPE(value)->tp_name);
            return -1;
        }
        s->raw.looping = value == Py_True;
        return 0;
    }

    [[gnu::cold, gnu::noinline]] static PyObject *not_a_position(double position) noexcept {
        return raise_format(PyExc_ValueError, "position must be a number of seconds, not %R",
                            owned(PyFloat_FromDouble(position)).get());
    }

    /// Positions outside 0...length are clamped to it. raylib converts the seconds to a frame in
    /// 32-bit floats, unchecked: a frame past the end makes its count of frames left wrap (a
    /// music that should stop plays on), and a negative one converts out of range. The position
    /// is therefore taken down to the last float whose frame raylib's product keeps within the
    /// length. Modules (XM, MOD) cannot be sought: raylib leaves them where they are.
    static PyObject *seek(object *s, double position) noexcept {
        if (std::isnan(position)) [[unlikely]]
            return not_a_position(position);
        if (!s->raw.stream.buffer) Py_RETURN_NONE; // raylib would write through the missing buffer
        const float rate = static_cast<float>(s->raw.stream.sampleRate);
        float p = position <= 0.0 ? 0.0f : static_cast<float>(std::fmin(position, 1e30));
        while (p > 0.0f && p * rate > static_cast<float>(s->raw.frameCount))
            p = p * rate > 2.0f * static_cast<float>(s->raw.frameCount)
                    ? static_cast<float>(s->raw.frameCount) / rate
                    : std::nextafter(p, 0.0f);
        SeekMusicStream(s->raw, p);
        Py_RETURN_NONE;
    }

    template <fixed_string Name, auto Field, auto Set>
    using cached = cached_float<MusicClass, Name, Field, Set>;

    static constexpr PropertyDef properties[] = {
        property<"valid", valid>().doc("Whether the object holds music raylib can play."),
        property<"playing", query_record<IsMusicStreamPlaying, object>>().doc(
            "Whether the music is playing (False once it stops at its end when not looping)."),
        property<"length", length>().doc("The music's length in seconds (0.0 when empty)."),
        property<"time_played", time_played>().doc(
            "How far the music has played, in seconds (what the device has taken of the stream)."),
        property<"looping", looping, set_looping>()
            .typed("bool (settable)")
            .doc("Whether the music starts again at its end (True at first); a bool."),
        cached<"volume", &object::volume, SetMusicVolume>::property().doc(
            "The volume last set through this object, 0.0-1.0 (1.0 at first); setting it sets raylib's."),
        cached<"pitch", &object::pitch, SetMusicPitch>::property().doc(
            "The pitch last set through this object (1.0 at first: unchanged); setting it sets raylib's."),
        cached<"pan", &object::pan, SetMusicPan>::property().doc(
            "The pan last set through this object, 0.0 left to 1.0 right (0.5 at first); setting it sets "
            "raylib's."),
    };

    static constexpr FunctionDef methods[] = {
        static_method<"load", load, file::Path<"file_name">>().returning("Music").doc(
            "The music in the file file_name (WAV, OGG, MP3, QOA, XM or MOD, told by its extension).\n\n"
            "FileNotFoundError (or another OSError) naming the file when it cannot be read; ValueError "
            "naming it when raylib cannot decode it; RuntimeError with no audio device open."),
        method<"play", call_with_record<PlayMusicStream, object>>().doc(
            "Starts playing the music from its beginning; call update() once a frame while it plays."),
        method<"stop", call_with_record<StopMusicStream, object>>().doc(
            "Stops the music and rewinds it to its beginning."),
        method<"pause", call_with_record<PauseMusicStream, object>>().doc("Pauses the music."),
        method<"resume", call_with_record<ResumeMusicStream, object>>().doc("Resumes paused music."),
        method<"update", call_with_record<UpdateMusicStream, object>>().doc(
            "Decodes the next piece of the music into its stream when the device has taken the last; "
            "call it once a frame while the music plays."),
        method<"seek", seek, Float<"position">>().returning("None").doc(
            "Moves the music to position seconds, clamped to 0...length (NaN: ValueError). XM and MOD "
            "modules cannot be sought: raylib leaves them where they are."),
        method<"unload", c_unload>().doc("Releases the music (once; later calls do nothing)."),
    };

    static constexpr fixed_string pickling_refused =
        "self._raw cannot be converted to a Python object for pickling";
};

PyObject *load_native(PyObject *file_name) noexcept {
    file::FilePath path;
    if (!file::to_path("file_name", file_name, path)) return nullptr;
    return MusicClass::load(path);
}

constinit MusicVTable vtable = {load_native, MusicClass::c_unload};

} // namespace

PyMODINIT_FUNC PyInit_music() { return ClassModule<MusicClass, &vtable>::definition(); }
