// Texture: the least of a texture class that drawtarget binds to, a read-only view of a raylib
// Texture record that never releases the GPU texture it names.
#include "texture/texture.hpp"
#include "_frame/view.hpp"

namespace {

using namespace tarnel;

using TextureClass =
    RecordView<"texture", "Texture", texture::object, texture::VTable, ViewField<"id", &::Texture::id>,
               ViewField<"width", &::Texture::width>, ViewField<"height", &::Texture::height>,
               ViewField<"mipmaps", &::Texture::mipmaps>, ViewField<"format", &::Texture::format>>;

template <fixed_string Entry> [[gnu::cold, gnu::noinline]] PyObject *no_loading() noexcept {
    PyErr_SetString(PyExc_NotImplementedError,
                    "tarnel.texture.texture cannot load textures: its Texture objects only view textures "
                    "loaded elsewhere, such as the attachments of a RenderTexture");
    add_traceback<TextureClass::qualname + "." + Entry>();
    return nullptr;
}

PyObject *c_load(PyObject *) noexcept { return no_loading<"c_load">(); }
PyObject *c_load_from_image(image::object *) noexcept { return no_loading<"c_load_from_image">(); }
/// A view owns nothing, so there is nothing to release.
void c_unload(texture::object *) noexcept {}

/// A view of `raw`, stamped with the window it was viewed in.
PyObject *new_view(::Texture raw) noexcept {
    PyObject *o = TextureClass::new_(raw);
    if (o) reinterpret_cast<texture::object *>(o)->made = window::now();
    return o;
}

constinit texture::VTable vtable = {new_view, c_load, c_load_from_image, c_unload};

} // namespace

PyMODINIT_FUNC PyInit_texture() { return ClassModule<TextureClass, &vtable>::definition(); }
