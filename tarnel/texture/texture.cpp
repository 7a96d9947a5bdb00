// Texture: a raylib texture in the window's OpenGL context. Loaded from a file or an Image, it owns
// its GPU texture and releases it; as the attachment of a RenderTexture it is a view that never does.
#include "texture/texture.hpp"
#include "_frame/file.hpp"
#include "window/window.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;
using texture::object;

[[gnu::cold, gnu::noinline]] PyObject *holds_nothing() noexcept {
    return raise(PyExc_ValueError,
                 "the texture holds no texture (it was released, or made while no window was "
                 "open, or in a window since closed)");
}

[[gnu::cold, gnu::noinline]] PyObject *a_view(const char *what) noexcept {
    return raise_format(
        PyExc_ValueError,
        "%s: this Texture is a view of a RenderTexture's attachment, which the RenderTexture owns", what);
}

using ImageClass = ImportedClass<"tarnel.image.image", "Image", image::object, image::VTable>;

/// A tarnel.image.image.Image, as its instance record.
template <fixed_string Name> struct ImageArg {
    static constexpr auto name = Name;
    using type = image::object *;
    static const char *annotation() noexcept { return "Image"; }
    static bool convert(PyObject *o, type &v) noexcept {
        if (!PyObject_TypeCheck(o, ImageClass::type)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), ImageClass::type, o);
        v = reinterpret_cast<type>(o);
        return true;
    }
};

struct TextureClass
    : Class<TextureClass, "texture", "Texture", texture::object, texture::VTable, Subclassing::closed> {
    using Image = ImageClass;
    using imports = std::tuple<Image>;

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_flags = Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
            .tp_doc =
                "A texture in the window's OpenGL context. Texture.load and Texture.from_image make one "
                "that owns its GPU texture, in the window open then; RenderTexture.texture is a view of "
                "the render texture's own, which never releases it.",
        };
    }

    static constexpr const char *module_doc =
        "GPU textures: loaded from image files or Images and owned, or views of a RenderTexture's "
        "attachments; raylib's texture filters and wraps by name (TEXTURE_FILTER_*, TEXTURE_WRAP_*).";

    // -----------------------------------------------------------------------------------------
    // Windows and threads. An owned texture lives in the OpenGL context of the window it was made
    // in, current on the thread that made it. Once that window is closed its GL name means
    // nothing, or names another window's texture: the record is forgotten (`id` 0) without raylib
    // being called. A release needs the context: an explicit one on another thread is refused, one
    // at deallocation there waits in the process's queue for the window's thread.
    // -----------------------------------------------------------------------------------------

    static void forget_if_stale(object *s, const window::Stamp &now) noexcept {
        if (s->is_owner && s->raw.id != 0 && !window::same_window(s->made, now)) [[unlikely]]
            s->raw.id = 0;
    }

    static PyObject *new_view(::Texture raw) noexcept {
        object *s = allocate();
        if (!s) [[unlikely]] {
            add_traceback<qual<"new">>();
            return nullptr;
        }
        s->raw = raw;
        s->made = window::now();
        return as_python(s);
    }

    /// A new Texture owning `raw`, made in the open window on this thread; ValueError `what` (the
    /// context could make no texture of the image) when raylib returned none.
    template <class What> static PyObject *owning(::Texture raw, What refuse) noexcept {
        if (raw.id == 0) [[unlikely]]
            return refuse();
        object *s = allocate();
        if (!s) [[unlikely]] {
            UnloadTexture(raw);
            return nullptr;
        }
        s->raw = raw;
        s->is_owner = 1;
        s->made = window::now();
        return as_python(s);
    }

    static PyObject *from_record(const ::Image &image) noexcept {
        if (!image.data) [[unlikely]]
            return raise(PyExc_ValueError, "the image holds no pixels (it was unloaded, or never made)");
        return owning(LoadTextureFromImage(image), [] {
            return raise(PyExc_ValueError,
                         "the OpenGL context could make no texture of the image (its format "
                         "is not one the context takes)");
        });
    }

    static PyObject *from_image(image::object *image) noexcept {
        if (!window::window_open<"Texture.from_image">()) [[unlikely]]
            return nullptr;
        return from_record(image->raw);
    }

    static PyObject *load_path(PyObject *file_name) noexcept {
        if (!window::window_open<"Texture.load">()) [[unlikely]]
            return nullptr;
        owned loaded(Image::table->c_load(file_name));
        if (!loaded) return nullptr;
        const ::Image &image = reinterpret_cast<image::object *>(loaded.get())->raw;
        return owning(LoadTextureFromImage(image), [&] {
            return raise_format(PyExc_ValueError, "the OpenGL context could make no texture of image file %R",
                                file_name);
        });
    }

    static PyObject *load(const file::FilePath &path) noexcept { return load_path(path.given.get()); }

    // -----------------------------------------------------------------------------------------
    // Release
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static void wrong_thread() noexcept {
        PyErr_SetString(PyExc_RuntimeError,
                        "a Texture can be released only on the thread of the window it was made in");
    }

    /// The release of an owned texture (a view has nothing to release). Off the window's thread, an
    /// explicit one is refused (the texture stays as it was) and one at deallocation is queued.
    template <bool AtDeallocation> static void release(object *s) noexcept {
        if (!s->is_owner || s->raw.id == 0) return;
        if (!window::release_owned<AtDeallocation>(s->raw, s->made, window::now())) [[unlikely]] {
            wrong_thread();
            add_traceback<qual<"c_unload">>();
        }
    }

    static void c_unload(object *s) noexcept { release<false>(s); }
    static void unload(object *s) noexcept { release<false>(s); }

    static void dealloc(PyObject *self) noexcept {
        if (release_in_dealloc<qualname>(self, [](PyObject *o) { release<true>(as_object(o)); })) [[likely]]
            Py_TYPE(self)->tp_free(self);
    }

    // -----------------------------------------------------------------------------------------
    // Changing an owned texture: in the open window it was made in, on that window's thread.
    // -----------------------------------------------------------------------------------------

    template <fixed_string What> static bool changeable(object *s) noexcept {
        if (!window::window_open<What>()) [[unlikely]]
            return false;
        forget_if_stale(s, window::now());
        if (!s->is_owner) [[unlikely]]
            return a_view(cstr<What>()) != nullptr;
        if (s->raw.id == 0) [[unlikely]]
            return holds_nothing() != nullptr;
        return true;
    }

    static PyObject *set_filter(object *s, int filter) noexcept {
        if (filter < TEXTURE_FILTER_POINT || filter > TEXTURE_FILTER_ANISOTROPIC_16X) [[unlikely]]
            return raise_format(PyExc_ValueError,
                                "filter must be one of the TEXTURE_FILTER_* constants (0-5), not %d", filter);
        if (!changeable<"Texture.set_filter">(s)) return nullptr;
        SetTextureFilter(s->raw, filter);
        s->filter = filter;
        Py_RETURN_NONE;
    }

    static PyObject *set_wrap(object *s, int wrap) noexcept {
        if (wrap < TEXTURE_WRAP_REPEAT || wrap > TEXTURE_WRAP_MIRROR_CLAMP) [[unlikely]]
            return raise_format(PyExc_ValueError,
                                "wrap must be one of the TEXTURE_WRAP_* constants (0-3), not %d", wrap);
        if (!changeable<"Texture.set_wrap">(s)) return nullptr;
        SetTextureWrap(s->raw, wrap);
        s->wrap = wrap;
        Py_RETURN_NONE;
    }

    static PyObject *update(object *s, PyObject *data) noexcept {
        // The buffer is taken first: its exporter runs Python code, which may release the texture
        // or close the window, so everything else is checked once it is held (and nothing runs
        // Python code after).
        held_buffer view;
        if (!view.get(data, PyBUF_C_CONTIGUOUS)) return nullptr;
        if (!changeable<"Texture.update">(s)) return nullptr;
        if (s->raw.format >= PIXELFORMAT_COMPRESSED_DXT1_RGB) [[unlikely]]
            return raise(PyExc_ValueError, "a texture of a compressed format cannot be updated from pixels");
        Py_ssize_t needed = GetPixelDataSize(s->raw.width, s->raw.height, s->raw.format);
        if (view.size() != needed) [[unlikely]]
            return raise_format(
                PyExc_ValueError,
                "data must hold the texture's %d x %d pixels, %zd bytes in its format, not %zd", s->raw.width,
                s->raw.height, needed, view.size());
        UpdateTexture(s->raw, view.data());
        Py_RETURN_NONE;
    }

    static PyObject *gen_mipmaps(object *s) noexcept {
        if (!changeable<"Texture.gen_mipmaps">(s)) return nullptr;
        GenTextureMipmaps(&s->raw);
        Py_RETURN_NONE;
    }

    // -----------------------------------------------------------------------------------------
    // Properties
    // -----------------------------------------------------------------------------------------

    /// Whether the texture can be drawn now: it holds a texture of the open window (a view's must
    /// still exist there, which only the window's thread can ask).
    static bool valid(object *s) noexcept {
        window::Stamp now = window::now();
        forget_if_stale(s, now);
        if (!s->is_owner && !window::on_window_thread())
            return s->raw.id != 0 && window::same_window(s->made, now);
        return texture::drawable(s, now);
    }
    static PyObject *id(object *s) noexcept {
        forget_if_stale(s, window::now());
        return PyLong_FromUnsignedLong(s->raw.id);
    }
    template <auto Member> static PyObject *field(object *s) noexcept {
        return PyLong_FromLong(s->raw.*Member);
    }

    static constexpr PropertyDef properties[] = {
        property<"id", id>().typed("int").doc(
            "The OpenGL name of the texture; 0 once an owned texture is released or its window closed."),
        property<"width", field<&::Texture::width>>().typed("int").doc("The width in texels."),
        property<"height", field<&::Texture::height>>().typed("int").doc("The height in texels."),
        property<"mipmaps", field<&::Texture::mipmaps>>().typed("int").doc("How many mipmap levels it has."),
        property<"format", field<&::Texture::format>>().typed("int").doc(
            "The pixel format, one of tarnel.image's PIXELFORMAT_* constants."),
        property<"valid", valid>().doc(
            "Whether it holds a texture that can be drawn in the open window (False once released, "
            "or once the window it was made in closed)."),
    };

    static constexpr FunctionDef methods[] = {
        static_method<"load", load, file::Path<"file_name">>().returning("Texture").doc(
            "Loads an image file into a new texture owned by the open window (the formats of "
            "tarnel.image.Image.load). RuntimeError with no window open or off its thread; "
            "FileNotFoundError (OSError) or ValueError naming the file as Image.load raises them."),
        static_method<"from_image", from_image, ImageArg<"image">>().returning("Texture").doc(
            "A new texture owned by the open window, holding the image's pixels. RuntimeError with no "
            "window open or off its thread; ValueError for an image that holds no pixels."),
        method<"unload", unload>().returning("None").doc(
            "Releases an owned texture (a view releases nothing). RuntimeError on a thread other than "
            "its window's."),
        method<"set_filter", set_filter, Int<"filter">>().returning("None").doc(
            "Sets how an owned texture is sampled when scaled: a TEXTURE_FILTER_* constant."),
        method<"set_wrap", set_wrap, Int<"wrap">>().returning("None").doc(
            "Sets how an owned texture repeats outside its edges: a TEXTURE_WRAP_* constant."),
        method<"update", update, BufferArg<"data">>().returning("None").doc(
            "Replaces an owned texture's pixels from `data`, a C-contiguous buffer of exactly its size in "
            "its format (width x height x 4 bytes for RGBA); ValueError otherwise."),
        method<"gen_mipmaps", gen_mipmaps>().returning("None").doc(
            "Makes the mipmap levels of an owned texture from its pixels."),
    };

    /// The process's queue of releases waiting for the window's thread, found when the module loads.
    static int prepare() noexcept { return window::attach_pending_releases(); }

    static constexpr fixed_string pickling_refused =
        "self._raw cannot be converted to a Python object for pickling";
};

// The native table's entries add their traceback entry under the slot's name.
PyObject *c_load(PyObject *source) noexcept {
    PyObject *r = TextureClass::load_path(source);
    if (!r) add_traceback<TextureClass::qual<"c_load">>();
    return r;
}
PyObject *c_load_from_image(image::object *image) noexcept {
    PyObject *r =
        window::window_open<"Texture.from_image">() ? TextureClass::from_record(image->raw) : nullptr;
    if (!r) add_traceback<TextureClass::qual<"c_load_from_image">>();
    return r;
}

constinit texture::VTable vtable = {TextureClass::new_view, c_load, c_load_from_image,
                                    TextureClass::c_unload};

} // namespace

PyMODINIT_FUNC PyInit_texture() { return ClassModule<TextureClass, &vtable>::definition(); }
