// Vector4: four components held in double precision, with the 256 four-letter swizzles.
#include "_vector/vector.hpp"

namespace {

using namespace tarnel;

/// The record of a Vector4; raylib's own four-component record holds 32-bit floats.
struct vector4_t {
    double x, y, z, w;
};

struct Traits : vector::names<"vector4", "Vector4", "xyzw"> {
    using value = double;
    /// All 256 in lexicographic order: xxxx, xxxy, ..., wwww.
    static constexpr auto swizzles = vector::every_swizzle<"xyzw">();
};
using Vector4Class = vector::Vector<Traits>;
static_assert(sizeof(vector4_t) == sizeof(Vector4Class::object::c));

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&Vector4Class::components::new_) new_;
    Vector4Class::SharedEntries shared;
};

constinit VTable vtable = {Vector4Class::components::new_, Vector4Class::shared_entries};

} // namespace

PyMODINIT_FUNC PyInit_vector4() { return ClassModule<Vector4Class, &vtable>::definition(); }
