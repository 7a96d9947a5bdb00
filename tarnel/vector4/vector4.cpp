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
    /// All 256 in base-four order: xxxx, xxxy, ..., wwww.
    static constexpr int swizzle_word(int p) { return p; }
};
using V = vector::Vector<Traits>;
static_assert(sizeof(vector4_t) == sizeof(V::object::c));

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&V::arity::new_) new_;
    V::Slots shared;
};

constinit VTable vtable = {V::arity::new_, V::slots};

} // namespace

PyMODINIT_FUNC PyInit_vector4() { return tarnel::Module<tarnel::vector::VectorModule<V, &vtable>>::init_def(); }
