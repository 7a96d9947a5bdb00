// Texture: the least of a texture class that drawtarget binds to, a read-only view of a raylib
// Texture record that never releases the GPU texture it names.
#include "texture/texture.hpp"
#include "image/view.hpp"

namespace {

using namespace tarnel;

using V = view::View<"tarnel.texture.texture", "Texture", texture::object, texture::VTable,
                     view::Field<"id", &::Texture::id>, view::Field<"width", &::Texture::width>,
                     view::Field<"height", &::Texture::height>, view::Field<"mipmaps", &::Texture::mipmaps>,
                     view::Field<"format", &::Texture::format>>;

template <fixed_string Entry> [[gnu::cold, gnu::noinline]] PyObject *no_loading() noexcept {
    PyErr_SetString(PyExc_NotImplementedError,
                    "tarnel.texture.texture cannot load textures: its Texture objects only view textures "
                    "loaded elsewhere, such as the attachments of a RenderTexture");
    add_traceback<V::qualname + "." + Entry>();
    return nullptr;
}

PyObject *c_load(PyObject *) noexcept { return no_loading<"c_load">(); }
PyObject *c_load_from_image(image::object *) noexcept { return no_loading<"c_load_from_image">(); }
/// A view owns nothing, so there is nothing to release.
void c_unload(texture::object *) noexcept {}

constinit texture::VTable vtable = {V::new_, c_load, c_load_from_image, c_unload};

} // namespace

PyMODINIT_FUNC PyInit_texture() {
    return tarnel::Module<tarnel::view::ViewModule<V, &vtable, "texture">>::init_def();
}
