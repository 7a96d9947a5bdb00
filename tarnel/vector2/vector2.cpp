// Vector2: two 32-bit float components in raylib's Vector2 record.
#include "_vector/vector.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct Traits : vector::names<"vector2", "Vector2", "xy"> {
    using value = float;
    static constexpr std::array<swizzle, 4> swizzles = {"xx", "yy", "xy", "yx"};
};
using V = vector::Vector<Traits>;
static_assert(sizeof(::Vector2) == sizeof(V::object::c));

PyObject *cfrom_struct(::Vector2 v) noexcept { return V::components::from_floats(v.x, v.y); }

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&V::components::new_) new_;
    PyObject *(*cfrom_struct)(::Vector2);
    V::SharedEntries shared;
};

constinit VTable vtable = {V::components::new_, cfrom_struct, V::shared_entries};

} // namespace

PyMODINIT_FUNC PyInit_vector2() { return ClassModule<V, &vtable>::definition(); }
