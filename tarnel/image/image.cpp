// Image: the least of an image class that drawtarget binds to, a read-only view of a raylib Image record.
#include "image/image.hpp"
#include "_frame/view.hpp"

namespace {

using namespace tarnel;

using ImageClass = RecordView<"image", "Image", image::object, image::VTable,
                              ViewField<"width", &::Image::width>, ViewField<"height", &::Image::height>,
                              ViewField<"mipmaps", &::Image::mipmaps>, ViewField<"format", &::Image::format>>;

constinit image::VTable vtable = {ImageClass::new_};

} // namespace

PyMODINIT_FUNC PyInit_image() { return ClassModule<ImageClass, &vtable>::definition(); }
