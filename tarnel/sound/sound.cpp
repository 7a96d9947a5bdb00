// Sound: a raylib sound loaded whole from a file, or an alias sharing another sound's samples,
// with its inner stream reachable as a non-owning AudioStream of the pcmfeed module.
#include "pcmfeed/pcmfeed.hpp"

namespace {

using namespace tarnel;
using pcmfeed::AudioStreamObject;
using pcmfeed::AudioStreamVTable;

/// The instance record. After the fields every Sound has come the links that keep an alias off
/// released sample data: raylib's alias borrows its source's sample buffer, so an alias made by
/// `load_alias` holds a strong reference to its source (a temporary source stays alive while an
/// alias needs it), and the source keeps a list of its live aliases (borrowed: each alias leaves
/// the list when it is released) and releases them before itself. A released alias reads
/// `valid` False.
struct object {
    PyObject_HEAD
    const void *vtab;
    ::Sound raw;
    int is_alias;
    float volume;
    float pitch;
    float pan;
    PyObject *stream; ///< the AudioStream wrapper of raw.stream, or None
    object *source;      ///< strong: the sound whose samples this alias plays, while it holds a sound
    object *first_alias; ///< borrowed: the first live alias made from this sound
    object *next_alias;  ///< borrowed: siblings in the source's list
    object *prev_alias;
};

struct SoundClass {
    static constexpr auto qualname = fixed_string("tarnel.sound.sound.Sound");
    static constexpr auto name = fixed_string("Sound");
    using object = ::object;
    static PyTypeObject type;
    static PyTypeObject *type_object() noexcept { return &type; }
    static bool check(PyObject *o) noexcept { return PyObject_TypeCheck(o, &type); }
};
using S = members<SoundClass>;
template <fixed_string Member> constexpr auto qual = S::qual<Member>;

struct VTable {
    PyObject *(*new_)(::Sound, const Optional<int> *);
    void (*c_unload)(object *);
};
VTable vtable;

Imported<AudioStreamVTable> audio_stream;

object *as_sound(PyObject *o) noexcept { return reinterpret_cast<object *>(o); }
PyObject *as_py(object *s) noexcept { return reinterpret_cast<PyObject *>(s); }

// --- aliases and the stream wrapper -------------------------------------------------------------

void link(object *alias, object *source) noexcept {
    alias->source = reinterpret_cast<object *>(Py_NewRef(as_py(source)));
    alias->next_alias = source->first_alias;
    if (source->first_alias) source->first_alias->prev_alias = alias;
    source->first_alias = alias;
}

void unlink(object *alias) noexcept {
    if (alias->prev_alias)
        alias->prev_alias->next_alias = alias->next_alias;
    else
        alias->source->first_alias = alias->next_alias;
    if (alias->next_alias) alias->next_alias->prev_alias = alias->prev_alias;
    alias->next_alias = alias->prev_alias = nullptr;
}

/// Leaves the stream wrapper holding no stream, so that it never hands raylib the buffer this
/// sound releases. A wrapper given a stream of its own (by calling its __init__) is left alone.
void detach_wrapper(object *s) noexcept {
    if (s->stream == Py_None || !PyObject_TypeCheck(s->stream, audio_stream.type)) return;
    auto *w = reinterpret_cast<AudioStreamObject *>(s->stream);
    if (w->raw.buffer == s->raw.stream.buffer) w->raw.buffer = nullptr;
}

/// Releases one sound that has no live aliases, and takes it out of its source's list. May
/// drop the last reference to the source.
void release_one(object *s) noexcept {
    if (s->is_alias)
        UnloadSoundAlias(s->raw);
    else
        UnloadSound(s->raw);
    detach_wrapper(s);
    s->raw.stream.buffer = nullptr;
    if (object *source = s->source) {
        unlink(s);
        s->source = nullptr;
        Py_DECREF(as_py(source));
    }
}

/// The release: the live aliases first, deepest first, then the sound itself. Iterative, so that
/// long chains of aliases of aliases cost no native stack. Every sound on the path down from
/// `root` is held by a reference taken here, so none is freed while the walk stands on it.
void c_unload(object *root) noexcept {
    if (!root->raw.stream.buffer) return;
    object *s = root;
    for (;;) {
        while (s->first_alias) {
            s = s->first_alias;
            Py_INCREF(as_py(s));
        }
        if (s == root) break;
        object *source = s->source;
        release_one(s);
        Py_DECREF(as_py(s));
        s = source;
    }
    release_one(root);
}

// --- construction ---------------------------------------------------------------------------

PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept {
    PyObject *o = type->tp_alloc(type, 0);
    if (!o) [[unlikely]]
        return nullptr;
    as_sound(o)->vtab = &vtable;
    as_sound(o)->stream = Py_NewRef(Py_None);
    return o;
}

PyObject *new_(::Sound raw, const Optional<int> *opt) noexcept {
    int is_alias = Optional<int>::get(opt, 0);
    PyObject *o = tp_new(&SoundClass::type, nullptr, nullptr);
    if (!o) [[unlikely]] {
        add_traceback<qual<"new">>();
        return nullptr;
    }
    object *s = as_sound(o);
    s->is_alias = is_alias;
    s->raw = raw;
    s->volume = 1.0f;
    s->pitch = 1.0f;
    s->pan = 0.5f;
    Optional<int> not_owner{1, 0};
    PyObject *wrapper = audio_stream.vtable->cfrom_struct(raw.stream, &not_owner);
    if (!wrapper) [[unlikely]] {
        add_traceback<qual<"new">>();
        Py_DECREF(o);
        return nullptr;
    }
    Py_SETREF(s->stream, wrapper);
    return o;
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

PyObject *load(PyObject *file_name) noexcept {
    if (file_name == Py_None) [[unlikely]]
        return raise(PyExc_AttributeError, "'NoneType' object has no attribute 'encode'");
    const char *path = PyUnicode_AsUTF8(file_name);
    if (!path) [[unlikely]]
        return nullptr;
    Optional<int> sound{1, 0};
    return new_(LoadSound(path), &sound);
}

PyObject *load_alias(object *source) noexcept {
    // raylib's LoadSoundAlias reads through the source's buffer pointer unchecked.
    if (!source->raw.stream.buffer) [[unlikely]]
        return raise(PyExc_ValueError, "source holds no sound (empty, not loaded or released)");
    Optional<int> alias{1, 1};
    PyObject *r = new_(LoadSoundAlias(source->raw), &alias);
    if (r && as_sound(r)->raw.stream.buffer) link(as_sound(r), source);
    return r;
}

// --- garbage collection and deallocation -------------------------------------------------------

int traverse(PyObject *self, visitproc visit, void *arg) noexcept {
    Py_VISIT(as_sound(self)->stream);
    Py_VISIT(as_py(as_sound(self)->source));
    return 0;
}

/// The sound is garbage and is released when it is freed; its wrapper may live on elsewhere, so
/// it is left holding no stream before it is dropped.
int clear(PyObject *self) noexcept {
    object *s = as_sound(self);
    detach_wrapper(s);
    Py_SETREF(s->stream, Py_NewRef(Py_None));
    return 0;
}

void free_sound(PyObject *self) noexcept {
    PyObject_GC_UnTrack(self);
    if (release_in_dealloc<SoundClass::qualname>(self, [](PyObject *o) { c_unload(as_sound(o)); })) [[likely]] {
        Py_CLEAR(as_sound(self)->stream);
        Py_TYPE(self)->tp_free(self);
    }
}

void dealloc(PyObject *self) noexcept { dealloc_bounded<free_sound>(self); }

// --- Python-visible members ---------------------------------------------------------------------

PyObject *update(object *s, PyObject *data, int frame_count) noexcept {
    pcmfeed::FrameView view(data, frame_count, pcmfeed::bytes_per_frame(s->raw.stream));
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

bool valid(object *s) noexcept { return s->raw.stream.buffer && IsSoundValid(s->raw); }
bool is_alias(object *s) noexcept { return s->is_alias != 0; }
PyObject *frame_count(object *s) noexcept { return PyLong_FromUnsignedLong(s->raw.frameCount); }
PyObject *stream(object *s) noexcept { return Py_NewRef(s->stream); }

using pcmfeed::ask;
using pcmfeed::call;
template <fixed_string Name, auto Field, auto Set>
constexpr auto cached = pcmfeed::cached_float<SoundClass, Name, Field, Set>::def;

PyGetSetDef getset[] = {
    {"valid", S::getter<"valid", valid>, nullptr, "bool", nullptr},
    {"is_alias", S::getter<"is_alias", is_alias>, nullptr, "bool", nullptr},
    {"frame_count", S::getter<"frame_count", frame_count>, nullptr, "int", nullptr},
    {"stream", S::getter<"stream", stream>, nullptr, "AudioStream | None", nullptr},
    {"playing", S::getter<"playing", ask<IsSoundPlaying, object>>, nullptr, "bool", nullptr},
    cached<"volume", &object::volume, SetSoundVolume>,
    cached<"pitch", &object::pitch, SetSoundPitch>,
    cached<"pan", &object::pan, SetSoundPan>,
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

constexpr FunctionDef methods[] = {
    S::method<"unload", c_unload>(),
    S::static_method<"load", load, FileName>().returning("Sound"),
    S::static_method<"load_alias", load_alias, Instance<"source", SoundClass>>().returning("Sound"),
    S::method<"update", update, Any<"data">, Int<"frame_count">>().returning("None"),
    S::method<"play", call<PlaySound, object>>(),
    S::method<"stop", call<StopSound, object>>(),
    S::method<"pause", call<PauseSound, object>>(),
    S::method<"resume", call<ResumeSound, object>>(),
};

PyMethodDef plain_methods[] = {pcmfeed::pickling::reduce, pcmfeed::pickling::setstate, {nullptr, nullptr, 0, nullptr}};

struct M {
    static constexpr auto short_name = fixed_string("sound");
    static constexpr auto full_name = fixed_string("tarnel.sound.sound");
    static int init(PyObject *module) noexcept {
        vtable = {new_, c_unload};
        PyTypeObject *type = &SoundClass::type;
        if (publish_class(module, type, cstr<SoundClass::name>(), &vtable) < 0 ||
            import_class<AudioStreamObject>("tarnel.pcmfeed.pcmfeed", "AudioStream", audio_stream) < 0)
            return -1;
        return install_class_functions(module, type, cstr<SoundClass::name>(), methods);
    }
};

PyTypeObject SoundClass::type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = cstr<SoundClass::qualname>(),
    .tp_basicsize = sizeof(object),
    .tp_dealloc = dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    .tp_doc = "Sound()\n--\n\n",
    .tp_traverse = traverse,
    .tp_clear = clear,
    .tp_methods = plain_methods,
    .tp_getset = getset,
    .tp_new = tp_new,
    .tp_free = PyObject_GC_Del,
};

} // namespace

PyMODINIT_FUNC PyInit_sound() { return Module<M>::init_def(); }
