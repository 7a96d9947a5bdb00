// Vector2: two 32-bit float components in raylib's Vector2 record.
#include "_vector/vector.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct Traits {
    using value = float;
    static constexpr int N = 2;
    static constexpr fixed_string module = "tarnel.vector2.vector2";
    static constexpr fixed_string short_name = "vector2";
    static constexpr fixed_string name = "Vector2";
    static constexpr fixed_string letters = "xy";
    /// xx, yy, xy, yx
    static constexpr int swizzle_word(int p) { return std::array{0, 3, 1, 2}[p]; }
};
using V = vector::Vector<Traits>;
using object = V::object;
static_assert(sizeof(::Vector2) == sizeof(object::c));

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
