// Vector2: two 32-bit float components in raylib's Vector2 record.
#include "_vector/vector.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct Traits : vector::names<"vector2", "Vector2", "xy"> {
    using value = float;
    /// xx, yy, xy, yx
    static constexpr int swizzle_word(int p) { return std::array{0, 3, 1, 2}[p]; }
};
using V = vector::Vector<Traits>;
static_assert(sizeof(::Vector2) == sizeof(V::object::c));

PyObject *cfrom_struct(::Vector2 v) noexcept { return V::arity::from_floats(v.x, v.y); }

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&V::arity::new_) new_;
    PyObject *(*cfrom_struct)(::Vector2);
    V::Slots shared;
};

constinit VTable vtable = {V::arity::new_, cfrom_struct, V::slots};

} // namespace

PyMODINIT_FUNC PyInit_vector2() { return tarnel::Module<tarnel::vector::VectorModule<V, &vtable>>::init_def(); }
