// Vector2: two 32-bit float components in raylib's Vector2 record.
#include "_vector/vector.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct Traits : vector::names<"vector2", "Vector2", "xy"> {
    using value = float;
    static constexpr std::array<swizzle, 4> swizzles = {"xx", "yy", "xy", "yx"};
};
using Vector2Class = vector::Vector<Traits>;
static_assert(sizeof(::Vector2) == sizeof(Vector2Class::object::c));

PyObject *cfrom_struct(::Vector2 v) noexcept { return Vector2Class::components::from_floats(v.x, v.y); }

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&Vector2Class::components::new_) new_;
    PyObject *(*cfrom_struct)(::Vector2);
    Vector2Class::SharedEntries shared;
};

constinit VTable vtable = {Vector2Class::components::new_, cfrom_struct, Vector2Class::shared_entries};

} // namespace

PyMODINIT_FUNC PyInit_vector2() { return ClassModule<Vector2Class, &vtable>::definition(); }
