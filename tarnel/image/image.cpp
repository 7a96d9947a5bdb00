// Image: the least of an image class that drawtarget binds to, a read-only view of a raylib Image record.
#include "image/image.hpp"
#include "image/view.hpp"

namespace {

using namespace tarnel;

using V = view::View<"tarnel.image.image", "Image", image::object, image::VTable,
                     view::Field<"width", &::Image::width>, view::Field<"height", &::Image::height>,
                     view::Field<"mipmaps", &::Image::mipmaps>, view::Field<"format", &::Image::format>>;

constinit image::VTable vtable = {V::new_};

} // namespace

PyMODINIT_FUNC PyInit_image() {
    return tarnel::Module<tarnel::view::ViewModule<V, &vtable, "image">>::init_def();
}
