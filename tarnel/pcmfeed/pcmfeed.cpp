// AudioStream: a raylib audio stream fed with raw PCM frames straight from Python buffers.
#include "pcmfeed/pcmfeed.hpp"

namespace {

using namespace tarnel;
using object = pcmfeed::AudioStreamObject;

struct Stream {
    static constexpr auto qualname = fixed_string("tarnel.pcmfeed.pcmfeed.AudioStream");
    static constexpr auto name = fixed_string("AudioStream");
    using object = pcmfeed::AudioStreamObject;
    static PyTypeObject type;
    static PyTypeObject *type_object() noexcept { return &type; }
    static bool check(PyObject *o) noexcept { return PyObject_TypeCheck(o, &type); }
};
using S = members<Stream>;
template <fixed_string Member> constexpr auto qual = S::qual<Member>;

pcmfeed::AudioStreamVTable vtable;

object *as_stream(PyObject *o) noexcept { return reinterpret_cast<object *>(o); }

void hold(object *s, const ::AudioStream &raw, int is_owner) noexcept {
    s->raw = raw;
    s->is_owner = is_owner;
    s->volume = 1.0f;
    s->pitch = 1.0f;
    s->pan = 0.5f;
}

/// An AudioStream itself (never a subclass) with no stream, its table set; null on failure.
object *allocate() noexcept {
    PyObject *o = Stream::type.tp_alloc(&Stream::type, 0);
    if (!o) [[unlikely]]
        return nullptr;
    as_stream(o)->vtab = &vtable;
    return as_stream(o);
}

// --- native entries ---------------------------------------------------------------------------

PyObject *cfrom_struct(::AudioStream raw, const Optional<int> *opt) noexcept {
    int is_owner = Optional<int>::get(opt, 1);
    object *s = allocate();
    if (!s) [[unlikely]] {
        add_traceback<qual<"cfrom_struct">>();
        return nullptr;
    }
    hold(s, raw, is_owner);
    return reinterpret_cast<PyObject *>(s);
}

/// raylib takes the three as unsigned ints; their bit patterns pass unchanged (-1 is 4294967295).
::AudioStream load(int sample_rate, int sample_size, int channels) noexcept {
    return LoadAudioStream(static_cast<unsigned>(sample_rate), static_cast<unsigned>(sample_size),
                           static_cast<unsigned>(channels));
}

PyObject *new_(int sample_rate, int sample_size, int channels) noexcept {
    object *s = allocate();
    if (!s) [[unlikely]] {
        add_traceback<qual<"new">>();
        return nullptr;
    }
    hold(s, load(sample_rate, sample_size, channels), 1);
    return reinterpret_cast<PyObject *>(s);
}

void c_unload(object *s) noexcept {
    if (s->raw.buffer) {
        UnloadAudioStream(s->raw);
        s->raw.buffer = nullptr;
    }
}

// --- construction and release -------------------------------------------------------------------

PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept {
    PyObject *o = type->tp_alloc(type, 0);
    if (o) as_stream(o)->vtab = &vtable;
    return o;
}

int tp_init(PyObject *self, PyObject *args, PyObject *kwds) noexcept {
    static const char *keywords[] = {"sample_rate", "sample_size", "channels", nullptr};
    PyObject *rate, *size, *channels;
    int r, z, c;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "OOO:AudioStream", const_cast<char **>(keywords), &rate, &size,
                                     &channels) ||
        !as_int(rate, r) || !as_int(size, z) || !as_int(channels, c)) [[unlikely]] {
        add_traceback<qual<"__init__">>();
        return -1;
    }
    hold(as_stream(self), load(r, z, c), 1);
    return 0;
}

void dealloc(PyObject *self) noexcept {
    if (as_stream(self)->is_owner &&
        !release_in_dealloc<Stream::qualname>(self, [](PyObject *o) { c_unload(as_stream(o)); })) [[unlikely]]
        return;
    Py_TYPE(self)->tp_free(self);
}

// --- Python-visible methods ---------------------------------------------------------------------

void unload(object *s) noexcept {
    if (s->is_owner) c_unload(s);
}

[[gnu::cold, gnu::noinline]] void sample_size_too_large(unsigned sample_size) noexcept {
    PyErr_Format(PyExc_ValueError, "sample size %u is more than raylib stores per sample (32 bits)", sample_size);
}

PyObject *update(object *s, PyObject *data, int frame_count) noexcept {
    pcmfeed::FrameView view(data, frame_count, pcmfeed::bytes_per_frame(s->raw));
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

bool valid(object *s) noexcept { return s->raw.buffer && IsAudioStreamValid(s->raw); }

using pcmfeed::ask;
using pcmfeed::call;
template <fixed_string Name, auto Field, auto Set> constexpr auto cached = pcmfeed::cached_float<Stream, Name, Field, Set>::def;

PyGetSetDef getset[] = {
    {"valid", S::getter<"valid", valid>, nullptr, "bool", nullptr},
    {"processed", S::getter<"processed", ask<IsAudioStreamProcessed, object>>, nullptr, "bool", nullptr},
    {"playing", S::getter<"playing", ask<IsAudioStreamPlaying, object>>, nullptr, "bool", nullptr},
    cached<"volume", &object::volume, SetAudioStreamVolume>,
    cached<"pitch", &object::pitch, SetAudioStreamPitch>,
    cached<"pan", &object::pan, SetAudioStreamPan>,
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

constexpr FunctionDef methods[] = {
    S::method<"unload", unload>(),
    S::method<"update", update, Any<"data">, Int<"frame_count">>().returning("None"),
    S::method<"play", call<PlayAudioStream, object>>(),
    S::method<"pause", call<PauseAudioStream, object>>(),
    S::method<"resume", call<ResumeAudioStream, object>>(),
    S::method<"stop", call<StopAudioStream, object>>(),
};

PyMethodDef plain_methods[] = {pcmfeed::pickling::reduce, pcmfeed::pickling::setstate, {nullptr, nullptr, 0, nullptr}};

struct M {
    static constexpr auto short_name = fixed_string("pcmfeed");
    static constexpr auto full_name = fixed_string("tarnel.pcmfeed.pcmfeed");
    static int init(PyObject *module) noexcept {
        vtable = {cfrom_struct, new_, c_unload};
        if (publish_class(module, &Stream::type, cstr<Stream::name>(), &vtable) < 0) return -1;
        return install_class_functions(module, &Stream::type, cstr<Stream::name>(), methods);
    }
};

PyTypeObject Stream::type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = cstr<Stream::qualname>(),
    .tp_basicsize = sizeof(object),
    .tp_dealloc = dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_doc = "AudioStream(sample_rate, sample_size, channels)\n--\n\n",
    .tp_methods = plain_methods,
    .tp_getset = getset,
    .tp_init = tp_init,
    .tp_new = tp_new,
};

} // namespace

PyMODINIT_FUNC PyInit_pcmfeed() { return Module<M>::init_def(); }
