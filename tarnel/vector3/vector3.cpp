// Vector3: three 32-bit float components in raylib's Vector3 record, with the cross product.
#include "_vector/vector.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct Traits : vector::names<"vector3", "Vector3", "xyz"> {
    using value = float;
    /// Lexicographic, except that xzy stands before xzx.
    static constexpr int swizzle_word(int p) { return p == 6 ? 7 : p == 7 ? 6 : p; }
};
using V = vector::Vector<Traits>;
using object = V::object;
static_assert(sizeof(::Vector3) == sizeof(object::c));

/// self × other, right-handed, in single precision.
PyObject *cross(object *s, object *o, int) noexcept {
    const float *a = s->c, *b = o->c;
    const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return V::make([&](int i) { return r[i]; });
}

/// The native method table; other native modules depend on its slot order.
struct VTable {
    decltype(&V::arity::new_) new_;
    V::Slots shared;
    PyObject *(*cross)(object *, object *, int);
};

constinit VTable vtable = {V::arity::new_, V::slots, cross};

constexpr FunctionDef own_methods[] = {
    V::M::method<"cross", V::flagged<cross>, Instance<"other", V>>().returning("Vector3"),
};

} // namespace

PyMODINIT_FUNC PyInit_vector3() { return tarnel::Module<tarnel::vector::VectorModule<V, &vtable, own_methods>>::init_def(); }
