// RenderTexture: an off-screen raylib framebuffer with colour and depth attachments, drawn into
// between begin() and end() or inside a with block.
#include "drawtarget/drawtarget.hpp"
#include "image/image.hpp"
#include "texture/texture.hpp"

#include <climits>
#include <cstdint>
#include <cstring>
#include <raylib.h>
#include <rlgl.h>

namespace {

using namespace tarnel;

using RenderTextureObject = drawtarget::object;
using RenderTextureVTable = drawtarget::VTable;

/// The targets that open begin() calls replaced (see RenderTextureClass's nesting).
struct Targets {
    static constexpr int depth = 64;
    RenderTextureObject *items[depth]{}; ///< the target each open begin() replaced; null for the screen
    int count = 0;
    RenderTextureObject *current = nullptr; ///< the render texture being drawn into, or null
    std::int64_t window = 0;                ///< the window these belong to (its clock's start)
};

struct RenderTextureClass : Class<RenderTextureClass, "drawtarget", "RenderTexture", RenderTextureObject,
                                  RenderTextureVTable, Subclassing::open> {
    using Image = ImportedClass<"tarnel.image.image", "Image", image::object, image::VTable>;
    using Texture = ImportedClass<"tarnel.texture.texture", "Texture", texture::object, texture::VTable>;
    using imports = std::tuple<Image, Texture>;

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_flags = Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_IMMUTABLETYPE,
            .tp_doc = init_parameters::class_doc<name>,
            .tp_traverse = traverse,
            .tp_clear = clear,
            .tp_init = tp_init,
            .tp_new = tp_new,
        };
    }

    // -----------------------------------------------------------------------------------------
    // Drawing into the framebuffer. raylib's BeginTextureMode and EndTextureMode first flush its
    // draw batch (rlDrawRenderBatchActive), which exists only while a window is open: before
    // InitWindow the batch pointer is null, after CloseWindow it points at freed arrays, and the
    // GL calls that follow need the window's context. So neither is called without a window.
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static bool no_window() noexcept {
        PyErr_SetString(PyExc_RuntimeError,
                        "no window is open: a RenderTexture can be drawn into only while raylib's window "
                        "(InitWindow) is open");
        return false;
    }
    [[gnu::cold, gnu::noinline]] static bool other_thread() noexcept {
        PyErr_SetString(PyExc_RuntimeError,
                        "a RenderTexture can be drawn into only on the thread of the window it was made in");
        return false;
    }
    /// Whether `s` was made in the open window on another thread: that thread holds the window's
    /// context, and raylib's GL calls on this one, which has none, crash.
    static bool made_on_other_thread(object *s, const window::Stamp &now) noexcept {
        return window::same_window(s->made, now) && s->made.thread != now.thread;
    }
    // -----------------------------------------------------------------------------------------
    // Nesting. raylib's EndTextureMode binds the screen whatever was bound before the matching
    // BeginTextureMode, so `with outer: (with inner: ...) draw(...)` would draw to the screen.
    // Each begin() pushes the target it replaces, and end() binds that one again. The stack holds
    // borrowed objects: a render texture released while it is on the stack is replaced there by
    // the screen. It belongs to one window (a new window starts an empty one), and an end() with
    // nothing on the stack ends at the screen, as raylib's does. At its depth limit the oldest
    // entry is dropped, so that begin() without end() (allowed by raylib) never fails.
    // -----------------------------------------------------------------------------------------

    static inline Targets targets;

    static void track_window(const window::Stamp &now) noexcept {
        if (!window::same_window({targets.window, 0}, now)) {
            targets = {};
            targets.window = now.born;
        }
    }
    static void push_target(object *s) noexcept {
        if (targets.count == Targets::depth) {
            std::memmove(targets.items, targets.items + 1, sizeof(object *) * (Targets::depth - 1));
            --targets.count;
        }
        targets.items[targets.count++] = targets.current;
        targets.current = s;
    }
    /// A render texture being freed leaves the stack.
    static void forget_target(object *s) noexcept {
        for (int i = 0; i < targets.count; ++i)
            if (targets.items[i] == s) targets.items[i] = nullptr;
        if (targets.current == s) targets.current = nullptr;
    }

    static bool begin_mode(object *s) noexcept {
        if (!IsWindowReady()) [[unlikely]]
            return no_window();
        window::Stamp now = window::now();
        if (made_on_other_thread(s, now)) [[unlikely]]
            return other_thread();
        forget_if_stale(s, now);
        window::release_pending_if_any();
        track_window(now);
        push_target(s);
        BeginTextureMode(s->raw);
        return true;
    }
    static bool end_mode(object *s) noexcept {
        if (!IsWindowReady()) [[unlikely]]
            return no_window();
        window::Stamp now = window::now();
        if (made_on_other_thread(s, now)) [[unlikely]]
            return other_thread();
        track_window(now);
        object *outer = targets.count ? targets.items[--targets.count] : nullptr;
        targets.current = outer;
        EndTextureMode();
        if (outer && outer->raw.id != 0 && window::same_window(outer->made, now))
            BeginTextureMode(outer->raw);
        return true;
    }

    // -----------------------------------------------------------------------------------------
    // Windows and threads. A render texture lives in the OpenGL context of the window it was made
    // in, current on the thread that made it. Once that window is closed its GL names mean nothing,
    // or, in the next window, name that window's objects: such a record is forgotten (`id` 0)
    // without raylib being called. A release needs the context, so it runs on the window's
    // thread: an explicit one elsewhere is refused, and one at deallocation elsewhere waits in the
    // process's queue (window::defer_release) until the package is next called on that thread.
    // -----------------------------------------------------------------------------------------

    static void forget_if_stale(object *s, const window::Stamp &now) noexcept {
        if (s->raw.id != 0 && !window::same_window(s->made, now)) [[unlikely]]
            s->raw.id = 0;
    }

    [[gnu::cold, gnu::noinline]] static void wrong_thread() noexcept {
        PyErr_SetString(PyExc_RuntimeError,
                        "a RenderTexture can be released only on the thread of the window it was made in");
    }

    // -----------------------------------------------------------------------------------------
    // Allocation, loading, release
    // -----------------------------------------------------------------------------------------

    static PyObject *tp_new(PyTypeObject *t, PyObject *, PyObject *) noexcept {
        object *s = allocate(t);
        if (!s) [[unlikely]]
            return nullptr;
        s->texture = Py_NewRef(Py_None);
        s->depth = Py_NewRef(Py_None);
        return as_python(s);
    }

    /// The OpenGL context's largest texture width and height; INT_MAX when it cannot be asked.
    static int max_texture_size() noexcept {
        constexpr unsigned gl_max_texture_size = 0x0D33;
        auto get_integer = reinterpret_cast<void (*)(unsigned, int *)>(rlGetProcAddress("glGetIntegerv"));
        int size = 0;
        if (get_integer) get_integer(gl_max_texture_size, &size);
        return size > 0 ? size : INT_MAX;
    }

    /// raylib's LoadRenderTexture, except that a width or height below 1 or beyond the context's
    /// largest texture gets the empty record raylib returns for any render texture it cannot
    /// create. For a size below 1 raylib still makes a framebuffer, a texture and a renderbuffer,
    /// which the record then calls not valid, so that nothing would ever release them. Beyond the
    /// largest, OpenGL can make no such texture anyway, and Mesa's drivers abort the process on a
    /// width or height of 2^25 or more instead of reporting GL_INVALID_VALUE. The limit can be
    /// asked only while a window is open; without one raylib creates nothing.
    static ::RenderTexture2D load_render_texture(int width, int height) noexcept {
        if (width < 1 || height < 1) return {};
        if (IsWindowReady()) {
            int max = max_texture_size();
            if (width > max || height > max) return {};
        }
        return LoadRenderTexture(width, height);
    }

    /// Loads a render texture into `s` and wraps its attachments; false with an exception set
    /// when a wrapper cannot be made (the fields not yet replaced keep their values).
    static bool load(object *s, int width, int height) noexcept {
        // Made on a thread without the window's context, the framebuffer would go nowhere.
        if (IsWindowReady() && !window::on_window_thread()) [[unlikely]] {
            window::not_window_thread("RenderTexture");
            return false;
        }
        window::release_pending_if_any();
        s->raw = load_render_texture(width, height);
        s->made = window::now();
        PyObject *t = Texture::table->new_(s->raw.texture);
        if (!t) [[unlikely]]
            return false;
        Py_SETREF(s->texture, t);
        PyObject *d = Texture::table->new_(s->raw.depth);
        if (!d) [[unlikely]]
            return false;
        Py_SETREF(s->depth, d);
        return true;
    }

    static void init_impl(object *s, int width, int height) noexcept { load(s, width, height); }

    using init_parameters = InitParameters<Int<"width">, Int<"height">>;

    static int tp_init(PyObject *self, PyObject *args, PyObject *kwds) noexcept {
        owned r(init_parameters::bind_and_call<qual<"__init__">, method_name<"__init__">, init_impl>(
            args, kwds, as_object(self)));
        return r ? 0 : -1;
    }

    static PyObject *new_(int width, int height) noexcept {
        owned s(tp_new(&type, nullptr, nullptr));
        if (!s || !load(as_object(s.get()), width, height)) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        return s.release();
    }

    /// `valid` through attribute lookup, so that a subclass decides: 1, 0, or -1 with an exception.
    /// At deallocation a failed lookup falls back to the record: when the collector frees a
    /// subclass together with its instances it may clear the class (its dictionary, its bases)
    /// first, and the lookup then fails, while the framebuffer must still be released, once.
    template <bool AtDeallocation> [[gnu::noinline]] static int subclass_valid(object *s) noexcept {
        PyObject *name = interned<"valid">();
        owned v(name ? PyObject_GetAttr(as_python(s), name) : nullptr);
        int loaded = v ? PyObject_IsTrue(v.get()) : -1;
        if (loaded < 0 && AtDeallocation) {
            PyErr_Clear();
            return IsRenderTextureValid(s->raw);
        }
        return loaded;
    }

    /// The release. Off the window's thread, an explicit one is refused (the object stays as it
    /// was) and one at deallocation is queued for that thread.
    template <bool AtDeallocation> static void release(object *s) noexcept {
        window::Stamp now = window::now();
        forget_if_stale(s, now);
        // The class itself is immutable and its instances have no dictionary, so its own `valid`
        // is the one a lookup would find.
        int loaded = Py_IS_TYPE(as_python(s), &type) ? IsRenderTextureValid(s->raw)
                                                     : subclass_valid<AtDeallocation>(s);
        if (loaded < 0) [[unlikely]] {
            add_traceback<qual<"c_unload">>();
            return;
        }
        if (!loaded) return;
        // Once the window it was made in has closed, the framebuffer and its textures went with
        // it (and raylib's GL calls without that window's context crash).
        if (!window::release_owned<AtDeallocation>(s->raw, s->made, now)) [[unlikely]] {
            wrong_thread();
            add_traceback<qual<"c_unload">>();
        }
    }

    static void c_unload(object *s) noexcept { release<false>(s); }

    static void dealloc(PyObject *self) noexcept {
        PyObject_GC_UnTrack(self);
        forget_target(as_object(self));
        if (!release_in_dealloc<qualname>(self, [](PyObject *o) { release<true>(as_object(o)); }))
            [[unlikely]]
            return;
        Py_CLEAR(as_object(self)->texture);
        Py_CLEAR(as_object(self)->depth);
        Py_TYPE(self)->tp_free(self);
    }

    static int traverse(PyObject *self, visitproc visit, void *arg) noexcept {
        Py_VISIT(as_object(self)->texture);
        Py_VISIT(as_object(self)->depth);
        return 0;
    }

    static int clear(PyObject *self) noexcept {
        Py_SETREF(as_object(self)->texture, Py_NewRef(Py_None));
        Py_SETREF(as_object(self)->depth, Py_NewRef(Py_None));
        return 0;
    }

    // -----------------------------------------------------------------------------------------
    // Python-visible methods, and the native begin/end that defer to a Python subclass's own
    // -----------------------------------------------------------------------------------------

    static PyObject *py_begin(object *s) noexcept { return begin_mode(s) ? Py_NewRef(Py_None) : nullptr; }
    static PyObject *py_end(object *s) noexcept { return end_mode(s) ? Py_NewRef(Py_None) : nullptr; }
    static PyObject *py_enter(object *s) noexcept {
        return begin_mode(s) ? Py_NewRef(as_python(s)) : nullptr;
    }
    static PyObject *py_exit(object *s, PyObject *, PyObject *, PyObject *) noexcept {
        return end_mode(s) ? Py_NewRef(Py_False) : nullptr;
    }
    static void py_unload(object *s) noexcept { c_unload(s); }

    /// Runs what `Name` finds on the object: raylib directly when it is this class's own method,
    /// else the override, called with no arguments.
    template <fixed_string Name, auto Direct, vectorcallfunc Own>
    [[gnu::noinline]] static void dispatch_override(object *s) noexcept {
        PyObject *name = interned<Name>();
        owned found(name ? PyObject_GetAttr(as_python(s), name) : nullptr);
        if (!found) {
            add_traceback<qual<Name>>();
            return;
        }
        PyObject *f = PyMethod_Check(found.get()) ? PyMethod_GET_FUNCTION(found.get()) : found.get();
        bool own = Py_IS_TYPE(f, &function_type) && reinterpret_cast<FunctionObject *>(f)->vectorcall == Own;
        bool ok = own ? Direct(s) : owned(PyObject_CallNoArgs(found.get())).get() != nullptr;
        if (!ok) add_traceback<qual<Name>>();
    }

    /// Native `begin`/`end`: only an instance of a Python subclass (or one that may hold an
    /// override in its dictionary) is looked at for an override, and only with `skip_dispatch` 0.
    template <fixed_string Name, auto Direct, auto Py>
    static void dispatched(object *s, int skip_dispatch) noexcept {
        PyTypeObject *t = Py_TYPE(as_python(s));
        bool python_class = PyType_HasFeature(t, Py_TPFLAGS_IS_ABSTRACT | Py_TPFLAGS_HEAPTYPE);
        if (skip_dispatch || (t->tp_dictoffset == 0 && !python_class)) [[likely]] {
            if (!Direct(s)) [[unlikely]]
                add_traceback<qual<Name>>();
            return;
        }
        dispatch_override<Name, Direct, method_entry<Name, Py>>(s);
    }
    static void begin(object *s, int skip_dispatch) noexcept {
        dispatched<"begin", begin_mode, py_begin>(s, skip_dispatch);
    }
    static void end(object *s, int skip_dispatch) noexcept {
        dispatched<"end", end_mode, py_end>(s, skip_dispatch);
    }

    static constexpr FunctionDef methods[] = {
        method<"begin", py_begin>().returning("None"),
        method<"end", py_end>().returning("None"),
        method<"unload", py_unload>(),
        method<"__enter__", py_enter>().returning("RenderTexture"),
        method<"__exit__", py_exit, Any<"exc_type">, Any<"exc_val">, Any<"exc_tb">>().returning(
            "Literal[False]"),
    };

    // -----------------------------------------------------------------------------------------
    // Properties
    // -----------------------------------------------------------------------------------------

    static bool get_valid(object *s) noexcept {
        forget_if_stale(s, window::now());
        return IsRenderTextureValid(s->raw);
    }
    static PyObject *get_texture(object *s) noexcept { return Py_NewRef(s->texture); }
    static PyObject *get_depth(object *s) noexcept { return Py_NewRef(s->depth); }
    static PyObject *get_id(object *s) noexcept {
        forget_if_stale(s, window::now());
        return PyLong_FromUnsignedLong(s->raw.id);
    }

    static constexpr PropertyDef properties[] = {
        property<"valid", get_valid>(),
        property<"texture", get_texture>().typed("Texture | None"),
        property<"depth", get_depth>().typed("Texture | None"),
        property<"id", get_id>().typed("int"),
    };

    /// The process's queue of releases waiting for the window's thread, found when the module loads.
    static int prepare() noexcept { return window::attach_pending_releases(); }

    static constexpr fixed_string pickling_refused = "Pickling of struct members such as self._raw must be "
                                                     "explicitly requested with @auto_pickle(True)";
};

constinit RenderTextureVTable vtable = {RenderTextureClass::new_, RenderTextureClass::c_unload,
                                        RenderTextureClass::begin, RenderTextureClass::end};

} // namespace

PyMODINIT_FUNC PyInit_drawtarget() { return ClassModule<RenderTextureClass, &vtable>::definition(); }
