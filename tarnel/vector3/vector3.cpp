// Vector3: three 32-bit float components in raylib's Vector3 record, with the cross product.
#include "_vector/vector.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct Traits : vector::names<"vector3", "Vector3", "xyz"> {
    using value = float;
    /// Lexicographic, except that xzy stands before xzx.
    static constexpr std::array<swizzle, 27> swizzles = {
        "xxx", "xxy", "xxz", "xyx", "xyy", "xyz", "xzy", "xzx", "xzz", //
        "yxx", "yxy", "yxz", "yyx", "yyy", "yyz", "yzx", "yzy", "yzz", //
        "zxx", "zxy", "zxz", "zyx", "zyy", "zyz", "zzx", "zzy", "zzz",
    };
};
using Vector3Class = vector::Vector<Traits>;
using object = Vector3Class::object;
static_assert(sizeof(::Vector3) == sizeof(object::c));

/// self × other, right-handed, in single precision.
PyObject *cross(object *s, object *o, int) noexcept {
    const float *a = s->c, *b = o->c;
    const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return Vector3Class::make([&](int i) { return r[i]; });
}

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&Vector3Class::components::new_) new_;
    Vector3Class::SharedEntries shared;
    PyObject *(*cross)(object *, object *, int);
};

constinit VTable vtable = {Vector3Class::components::new_, Vector3Class::shared_entries, cross};

constexpr FunctionDef own_methods[] = {
    Vector3Class::method<"cross", Vector3Class::flagged<cross>, Instance<"other", Vector3Class>>().returning(
        "Vector3"),
};

} // namespace

PyMODINIT_FUNC PyInit_vector3() { return ClassModule<Vector3Class, &vtable, own_methods>::definition(); }
