// The generic vector family: one template over a traits record gives Vector2, Vector3 and Vector4
// their storage, free list, construction, operators, methods, properties and native entries.
#pragma once

#include "_frame/frame.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarnel::vector {

/// `T`, once per index of a pack: `per_component<double, I>...` is N doubles.
template <class T, std::size_t> using per_component = T;

/// The longest text `write_float_repr` writes: "-", 17 digits, ".", "e-308".
inline constexpr std::size_t float_repr_max = 24;

/// Writes `v` as Python's repr of a float does and returns the end: the fewest significant digits
/// that read back as `v` (to_chars's shortest round trip, the closest to `v` of those, as Python's
/// own repr picks), in fixed notation for decimal exponents -4 to 15 with ".0" after an integral
/// value, else in scientific notation with at least two exponent digits; "inf", "-inf" and "nan"
/// (whatever the sign of the NaN).
inline char *write_float_repr(char *out, double v) noexcept {
    if (std::isnan(v)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    if (std::signbit(v)) {
        *out++ = '-';
        v = -v;
    }
    if (std::isinf(v)) {
        std::memcpy(out, "inf", 3);
        return out + 3;
    }
    // "d[.ddd]e±XX[X]"
    char sci[32];
    char *end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    char *e = static_cast<char *>(std::memchr(sci, 'e', static_cast<std::size_t>(end - sci)));
    int exp10 = 0;
    for (const char *c = e + 2; c < end; ++c) exp10 = exp10 * 10 + (*c - '0');
    if (e[1] == '-') exp10 = -exp10;
    if (exp10 < -4 || exp10 >= 16) {
        std::memcpy(out, sci, static_cast<std::size_t>(end - sci));
        return out + (end - sci);
    }
    // The significant digits without the point: sci[0], then what follows the point.
    char digits[20];
    int n = 1;
    digits[0] = sci[0];
    for (const char *c = sci + 2; c < e; ++c) digits[n++] = *c;
    if (exp10 < 0) {
        std::memcpy(out, "0.0000", static_cast<std::size_t>(1 - exp10));
        out += 1 - exp10;
        std::memcpy(out, digits, static_cast<std::size_t>(n));
        return out + n;
    }
    int point = exp10 + 1;
    if (n > point) {
        std::memcpy(out, digits, static_cast<std::size_t>(point));
        out += point;
        *out++ = '.';
        std::memcpy(out, digits + point, static_cast<std::size_t>(n - point));
        return out + (n - point);
    }
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    out += n;
    for (int i = n; i < point; ++i) *out++ = '0';
    std::memcpy(out, ".0", 2);
    return out + 2;
}

/// CPython's hash of a float, `hash(v)`, read from the bits of `v`. A finite value is m * 2**e
/// for an integer significand m, and its hash is its sign times m * 2**e modulo the prime
/// P = 2**61 - 1; as 2**61 is 1 modulo P, multiplying by 2**e modulo P rotates m (less than 2**53)
/// by e modulo 61 places within 61 bits. A NaN or an infinity takes CPython's own route, where a
/// NaN hashes by the identity of `owner`.
inline Py_hash_t float_hash(double v, PyObject *owner) noexcept {
    constexpr int hash_bits = 61;
    constexpr std::uint64_t modulus = (std::uint64_t{1} << hash_bits) - 1;
    constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased_exponent == 0x7ff) [[unlikely]]
        return _Py_HashDouble(owner, v);
    std::uint64_t m = bits & fraction_mask;
    int e = -1074; // subnormal (or zero): m * 2**-1074
    if (biased_exponent != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased_exponent - 1075;
    }
    // e lies in [-1074, 971]; shifted by a multiple of 61 it is non-negative for the remainder.
    const unsigned r = static_cast<unsigned>(e + 61 * 18) % hash_bits;
    std::uint64_t x = ((m << r) & modulus) | (m >> (hash_bits - r));
    if (bits >> 63) x = -x; // CPython multiplies the unsigned hash by the sign
    if (x == static_cast<std::uint64_t>(-1)) x = static_cast<std::uint64_t>(-2);
    return static_cast<Py_hash_t>(x);
}
static_assert(sizeof(Py_hash_t) == 8 && _PyHASH_BITS == 61, "the float hash is reproduced for 64-bit builds");

/// The names of a vector class: its module's short name, its class name and its component letters;
/// the component count follows from them.
template <fixed_string Short, fixed_string Name, fixed_string Letters> struct names {
    static constexpr auto short_name = Short;
    static constexpr auto name = Name;
    static constexpr auto letters = Letters;
    static constexpr int N = static_cast<int>(Letters.size);
    /// A swizzle's name: N of the letters.
    using swizzle = fixed_string<Letters.size + 1>;
};

/// How many swizzles n letters make: n to the power n.
constexpr std::size_t swizzle_count(std::size_t n) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < n; ++i) count *= n;
    return count;
}

/// Every swizzle of `Letters` in lexicographic order of the letters' positions (xx, xy, yx, yy).
template <fixed_string Letters> constexpr auto every_swizzle() {
    constexpr std::size_t n = Letters.size;
    std::array<fixed_string<n + 1>, swizzle_count(n)> all{};
    for (std::size_t w = 0; w < all.size(); ++w)
        for (std::size_t i = 0, rest = w; i < n; ++i, rest /= n) all[w].s[n - 1 - i] = Letters[rest % n];
    return all;
}

/// The instance record of a vector class: N components of type T.
template <class T, int N> struct VectorObject {
    PyObject_HEAD const void *vtab;
    T c[N];
};

/// Traits a vector class provides: its `names<...>`, and
///   value     float or double, the component type
///   swizzles  the names of the swizzle properties, every arrangement of N letters once, in the
///             order of the class's property table
template <class Tr>
struct Vector : Class<Vector<Tr>, Tr::short_name, Tr::name, VectorObject<typename Tr::value, Tr::N>, void,
                      Subclassing::closed> {
    using Base = Class<Vector, Tr::short_name, Tr::name, VectorObject<typename Tr::value, Tr::N>, void,
                       Subclassing::closed>;
    using traits = Tr;
    using T = typename Tr::value;
    using object = typename Base::object;
    static constexpr int N = Tr::N;
    static constexpr auto name = Tr::name;
    template <fixed_string Member> static constexpr auto qual = Base::template qual<Member>;
    using Base::check;
    using Base::qualname;
    using Base::type;

    // -----------------------------------------------------------------------------------------
    // Allocation: a free list of up to 1000 objects, last in, first out
    // -----------------------------------------------------------------------------------------

#ifdef TARNEL_NO_FREE_LISTS
    // Sanitizer builds: every release reaches the allocator, so that a use after it is seen.
    static constexpr int free_capacity = 0;
#else
    static constexpr int free_capacity = 1000;
#endif
    static inline object *free_list[free_capacity > 0 ? free_capacity : 1];
    static inline int free_count = 0;

    static object *alloc() noexcept {
        object *o;
        if (free_count > 0) [[likely]] {
            o = free_list[--free_count];
            std::memset(static_cast<void *>(o), 0, sizeof(object));
            // What PyObject_Init does for a static type, without the call.
            Py_SET_TYPE(reinterpret_cast<PyObject *>(o), &type);
            _Py_NewReference(reinterpret_cast<PyObject *>(o));
        } else {
            o = reinterpret_cast<object *>(type.tp_alloc(&type, 0));
            if (!o) [[unlikely]] {
                add_traceback<qual<"new">>();
                return nullptr;
            }
        }
        o->vtab = Base::table;
        return o;
    }

    static void dealloc(PyObject *self) noexcept {
        if (free_count < free_capacity) [[likely]]
            free_list[free_count++] = reinterpret_cast<object *>(self);
        else
            Py_TYPE(self)->tp_free(self);
    }

    static PyObject *tp_new(PyTypeObject *, PyObject *, PyObject *) noexcept {
        return reinterpret_cast<PyObject *>(alloc());
    }

    /// A new vector from a component function `f(i)`; null with MemoryError when none can be had.
    template <class F> static PyObject *make(F f) noexcept {
        object *r = alloc();
        if (!r) [[unlikely]]
            return nullptr;
        for (int i = 0; i < N; ++i) r->c[i] = f(i);
        return reinterpret_cast<PyObject *>(r);
    }

    static PyObject *self_ref(object *s) noexcept { return Py_NewRef(reinterpret_cast<PyObject *>(s)); }

    // -----------------------------------------------------------------------------------------
    // Arithmetic on records. Vector with vector works in the component type; vector with a number
    // widens each component to double, works in double and rounds back to the component type.
    // -----------------------------------------------------------------------------------------

    static T sum_of_squares(const T *a) noexcept {
        T s = a[0] * a[0];
        for (int i = 1; i < N; ++i) s = s + a[i] * a[i];
        return s;
    }
    static T dot_product(const T *a, const T *b) noexcept {
        T s = a[0] * b[0];
        for (int i = 1; i < N; ++i) s = s + a[i] * b[i];
        return s;
    }
    static double length_of(object *s) noexcept {
        return std::sqrt(static_cast<double>(sum_of_squares(s->c)));
    }

    /// Normalised components into `out`: the squared length in the component type, then one
    /// reciprocal square root in double precision.
    static void normalized(const T *a, T *out) noexcept {
        T s = sum_of_squares(a);
        if (s == T(0)) {
            for (int i = 0; i < N; ++i) out[i] = T(0);
            return;
        }
        double r = 1.0 / std::sqrt(static_cast<double>(s));
        for (int i = 0; i < N; ++i) out[i] = static_cast<T>(static_cast<double>(a[i]) * r);
    }

    static double distance_squared(const T *a, const T *b) noexcept {
        double s = 0.0;
        for (int i = 0; i < N; ++i) {
            double d = static_cast<double>(static_cast<T>(a[i] - b[i]));
            s = i == 0 ? d * d : s + d * d;
        }
        return s;
    }

    /// C int of a component, truncated toward zero; out-of-range values saturate and NaN gives 0.
    static int to_int32(T v) noexcept {
        if (v != v) return 0;
        if (v <= T(-2147483648.0)) return INT_MIN;
        if (v >= T(2147483648.0)) return INT_MAX;
        return static_cast<int>(v);
    }

    static PyObject *int_tuple(const T *a, bool rounded) noexcept {
        PyObject *t = PyTuple_New(N);
        if (!t) return nullptr;
        for (int i = 0; i < N; ++i) {
            PyObject *v = PyLong_FromLong(to_int32(rounded ? std::round(a[i]) : a[i]));
            if (!v) {
                Py_DECREF(t);
                return nullptr;
            }
            PyTuple_SET_ITEM(t, i, v);
        }
        return t;
    }

    // -----------------------------------------------------------------------------------------
    // Native entries (the class's method table) and the shared bodies of the Python members
    // -----------------------------------------------------------------------------------------

    /// The entries that take the N components as N separate arguments.
    template <class Idx> struct by_components;
    template <std::size_t... I> struct by_components<std::index_sequence<I...>> {
        static PyObject *new_(per_component<double, I>... v) noexcept {
            const double in[] = {v...};
            return make([&](int i) { return static_cast<T>(in[i]); });
        }
        static PyObject *from_ints(per_component<int, I>... v) noexcept {
            const int in[] = {v...};
            return make([&](int i) { return static_cast<T>(in[i]); });
        }
        static PyObject *from_floats(per_component<float, I>... v) noexcept {
            const float in[] = {v...};
            return make([&](int i) { return static_cast<T>(in[i]); });
        }
        /// The Python `from_floats`: each value rounded to a 32-bit float first.
        static PyObject *from_doubles_as_floats(per_component<double, I>... v) noexcept {
            return from_floats(static_cast<float>(v)...);
        }
    };
    using components = by_components<std::make_index_sequence<N>>;

    [[gnu::cold, gnu::noinline]] static void too_short(const char *member, Py_ssize_t size) noexcept {
        PyErr_Format(PyExc_TypeError, "%s() takes a sequence of at least %d items, but got %zd", member, N,
                     size);
    }

    /// `Member` names the Python counterpart in the message, `Entry` the native entry in the traceback.
    template <fixed_string Entry, fixed_string Member>
    static PyObject *from_sequence(PyObject *seq, bool is_list) noexcept {
        auto size = [&] { return is_list ? PyList_GET_SIZE(seq) : PyTuple_GET_SIZE(seq); };
        object *r = nullptr;
        if (size() < N) [[unlikely]] {
            too_short(cstr<name + "." + Member>(), size());
        } else if ((r = alloc())) [[likely]] {
            for (int i = 0; i < N; ++i) {
                // An item's conversion may run Python code that shrinks the list: the size is
                // checked again before every read, and the item is held while it converts.
                if (i >= size()) [[unlikely]] {
                    too_short(cstr<name + "." + Member>(), size());
                    break;
                }
                owned item = owned::borrow(is_list ? PyList_GET_ITEM(seq, i) : PyTuple_GET_ITEM(seq, i));
                double v;
                if (!as_double(item.get(), v)) [[unlikely]]
                    break;
                r->c[i] = static_cast<T>(v);
                if (i == N - 1) return reinterpret_cast<PyObject *>(r);
            }
            Py_DECREF(r);
        }
        add_traceback<qual<Entry>>();
        return nullptr;
    }
    static PyObject *cfrom_list(PyObject *list) noexcept {
        return from_sequence<"cfrom_list", "from_list">(list, true);
    }
    static PyObject *cfrom_tuple(PyObject *tuple) noexcept {
        return from_sequence<"cfrom_tuple", "from_tuple">(tuple, false);
    }
    static PyObject *copy_of(object *other) noexcept {
        return make([&](int i) { return other->c[i]; });
    }

    static PyObject *sum(object *a, object *b) noexcept {
        return make([&](int i) { return static_cast<T>(a->c[i] + b->c[i]); });
    }
    static PyObject *difference(object *a, object *b) noexcept {
        return make([&](int i) { return static_cast<T>(a->c[i] - b->c[i]); });
    }
    static void add_in_place(object *s, object *o) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = s->c[i] + o->c[i];
    }
    static void subtract_in_place(object *s, object *o) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = s->c[i] - o->c[i];
    }
    static void multiply_in_place(object *s, object *o) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = s->c[i] * o->c[i];
    }
    /// `s` = old_vec + new_vec.
    static void store_sum(object *s, object *new_vec, object *old_vec) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = old_vec->c[i] + new_vec->c[i];
    }
    static void sadd(object *s, object *new_vec, object *old_vec, int) noexcept {
        store_sum(s, new_vec, old_vec);
        if (PyErr_Occurred()) [[unlikely]]
            add_traceback<qual<"sadd">>();
    }

    static PyObject *c_get_tuple(object *s) noexcept {
        PyObject *t = PyTuple_New(N);
        if (!t) return nullptr;
        for (int i = 0; i < N; ++i) {
            PyObject *v = PyFloat_FromDouble(static_cast<double>(s->c[i]));
            if (!v) {
                Py_DECREF(t);
                return nullptr;
            }
            PyTuple_SET_ITEM(t, i, v);
        }
        return t;
    }
    static PyObject *get_tuple(object *s, int) noexcept { return c_get_tuple(s); }

    static PyObject *to_round(object *s, int) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = std::round(s->c[i]);
        return self_ref(s);
    }
    static PyObject *get_round(object *s, int) noexcept {
        return make([&](int i) { return std::round(s->c[i]); });
    }
    static PyObject *to_abs(object *s, int) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = std::fabs(s->c[i]);
        return self_ref(s);
    }
    static PyObject *get_abs(object *s, int) noexcept {
        return make([&](int i) { return std::fabs(s->c[i]); });
    }
    static PyObject *to_neg(object *s, int) noexcept {
        for (int i = 0; i < N; ++i) s->c[i] = -s->c[i];
        return self_ref(s);
    }
    static PyObject *get_neg(object *s, int) noexcept {
        return make([&](int i) { return -s->c[i]; });
    }
    static PyObject *get_int_tuple(object *s, int) noexcept { return int_tuple(s->c, false); }
    static PyObject *get_rounded_tuple(object *s, int) noexcept { return int_tuple(s->c, true); }
    static PyObject *copy(object *s, int) noexcept { return copy_of(s); }
    static PyObject *to_normalized(object *s, int) noexcept {
        normalized(s->c, s->c);
        return self_ref(s);
    }
    static PyObject *get_normalized(object *s, int) noexcept {
        T out[N];
        normalized(s->c, out);
        return make([&](int i) { return out[i]; });
    }
    static double distance_to(object *s, object *o, int) noexcept {
        return std::sqrt(distance_squared(s->c, o->c));
    }
    static double distance_squared_to(object *s, object *o, int) noexcept {
        return distance_squared(s->c, o->c);
    }
    static double dot(object *s, object *o, int) noexcept {
        return static_cast<double>(dot_product(s->c, o->c));
    }

    /// The slots every vector class's native method table shares, from `cfrom_list` to `dot` in
    /// table order; a class's own table puts `new` (and its own entries) around them.
    struct SharedEntries {
        PyObject *(*cfrom_list)(PyObject *);
        decltype(&components::from_ints) cfrom_ints;
        decltype(&components::from_floats) cfrom_floats;
        PyObject *(*cfrom_tuple)(PyObject *);
        PyObject *(*cfrom_vector)(object *);
        decltype(&components::new_) cfrom_components;
        PyObject *(*_add)(object *, object *);
        PyObject *(*_sub)(object *, object *);
        void (*_iadd)(object *, object *);
        void (*_isub)(object *, object *);
        void (*_imul)(object *, object *);
        void (*_sadd)(object *, object *, object *);
        void (*sadd)(object *, object *, object *, int);
        PyObject *(*get_tuple)(object *, int);
        PyObject *(*c_get_tuple)(object *);
        PyObject *(*to_round)(object *, int);
        PyObject *(*get_round)(object *, int);
        PyObject *(*to_abs)(object *, int);
        PyObject *(*get_abs)(object *, int);
        PyObject *(*to_neg)(object *, int);
        PyObject *(*get_neg)(object *, int);
        PyObject *(*get_int_tuple)(object *, int);
        PyObject *(*get_rounded_tuple)(object *, int);
        PyObject *(*copy)(object *, int);
        PyObject *(*to_normalized)(object *, int);
        PyObject *(*get_normalized)(object *, int);
        double (*distance_to)(object *, object *, int);
        double (*distance_squared_to)(object *, object *, int);
        double (*dot)(object *, object *, int);
    };
    static constexpr SharedEntries shared_entries = {
        cfrom_list,
        components::from_ints,
        components::from_floats,
        cfrom_tuple,
        copy_of,
        components::new_,
        sum,
        difference,
        add_in_place,
        subtract_in_place,
        multiply_in_place,
        store_sum,
        sadd,
        get_tuple,
        c_get_tuple,
        to_round,
        get_round,
        to_abs,
        get_abs,
        to_neg,
        get_neg,
        get_int_tuple,
        get_rounded_tuple,
        copy,
        to_normalized,
        get_normalized,
        distance_to,
        distance_squared_to,
        dot,
    };

    // -----------------------------------------------------------------------------------------
    // Construction: Vector(), Vector(N numbers), Vector(one object)
    // -----------------------------------------------------------------------------------------

    static constexpr auto init_name = name + "()";

    static bool store_from_attributes(object *s, PyObject *other) noexcept {
        for (int i = 0; i < N; ++i) {
            const char attr[2] = {Tr::letters[i], 0};
            owned v(PyObject_GetAttrString(other, attr));
            double d;
            if (!v || !as_double(v.get(), d)) return false;
            s->c[i] = static_cast<T>(d);
        }
        return true;
    }

    static bool store_from_sequence(object *s, PyObject *other) noexcept {
        Py_ssize_t n = PyObject_Length(other);
        if (n < 0) return false;
        if (n != N) {
            PyErr_Format(PyExc_TypeError, "%s takes a sequence of length %d, but got %zd", cstr<init_name>(),
                         N, n);
            return false;
        }
        for (int i = 0; i < N; ++i) {
            owned v(PySequence_GetItem(other, i));
            double d;
            if (!v || !as_double(v.get(), d)) return false;
            s->c[i] = static_cast<T>(d);
        }
        return true;
    }

    static bool store_from_one(object *s, PyObject *other) noexcept {
        if (check(other)) {
            std::memcpy(s->c, reinterpret_cast<object *>(other)->c, sizeof s->c);
            return true;
        }
        // An object with pygame's `clamp_magnitude_ip` is a vector of another library: its
        // components are read by name.
        PyObject *clamp_attr = interned<"clamp_magnitude_ip">();
        if (!clamp_attr) return false;
        PyObject *probe = nullptr;
        int has = lookup_attr(other, clamp_attr, &probe);
        Py_XDECREF(probe);
        if (has < 0) return false;
        if (has) return store_from_attributes(s, other);
        if (PyList_Check(other) || PyTuple_Check(other)) return store_from_sequence(s, other);
        owned tn(type_name(other));
        if (tn)
            PyErr_Format(PyExc_TypeError, "%s invalid constructor argument: %U", cstr<init_name>(), tn.get());
        return false;
    }

    /// `__init__` on positional arguments; each component is stored as soon as it is converted.
    static bool init_impl(object *s, PyObject *const *args, Py_ssize_t nargs) noexcept {
        if (nargs == N) {
            for (int i = 0; i < N; ++i) {
                double d;
                if (!as_double(args[i], d)) return false;
                s->c[i] = static_cast<T>(d);
            }
            return true;
        }
        if (nargs == 1) return store_from_one(s, args[0]);
        if (nargs == 0) {
            for (int i = 0; i < N; ++i) s->c[i] = T(0);
            return true;
        }
        PyErr_Format(PyExc_TypeError, "%s takes 0, 1, or %d arguments, but %zd were given", cstr<init_name>(),
                     N, nargs);
        return false;
    }

    [[gnu::cold, gnu::noinline]] static bool no_keywords() noexcept {
        PyErr_Format(PyExc_TypeError, "%s takes no keyword arguments", cstr<init_name>());
        add_traceback<qual<"__init__">>();
        return false;
    }

    static int tp_init(PyObject *self, PyObject *args, PyObject *kwds) noexcept {
        if (kwds && PyDict_GET_SIZE(kwds) != 0) {
            no_keywords();
            return -1;
        }
        if (!init_impl(reinterpret_cast<object *>(self), &PyTuple_GET_ITEM(args, 0),
                       PyTuple_GET_SIZE(args))) {
            add_traceback<qual<"__init__">>();
            return -1;
        }
        return 0;
    }

    /// Calling the class: allocation, then `__init__`, with no argument tuple in between.
    /// The class cannot be subclassed, so it is only ever called as itself.
    static PyObject *type_vectorcall(PyObject *, PyObject *const *args, size_t nargsf,
                                     PyObject *kwnames) noexcept {
        if (kwnames && PyTuple_GET_SIZE(kwnames) != 0) [[unlikely]] {
            no_keywords();
            return nullptr;
        }
        object *s = alloc();
        if (!s) [[unlikely]]
            return nullptr;
        if (!init_impl(s, args, PyVectorcall_NARGS(nargsf))) [[unlikely]] {
            Py_DECREF(s);
            add_traceback<qual<"__init__">>();
            return nullptr;
        }
        return reinterpret_cast<PyObject *>(s);
    }

    // -----------------------------------------------------------------------------------------
    // Number protocol. Only a vector on the left is supported; a number scales from the right.
    // -----------------------------------------------------------------------------------------

    /// True with the scalar when `o` is an int or a float (subclasses included).
    static bool scalar_of(PyObject *o, double &s, bool &failed) noexcept {
        failed = false;
        if (!PyFloat_Check(o) && !PyLong_Check(o)) return false;
        failed = !as_double(o, s);
        return true;
    }

    /// `*`, `/` and `//` by name: a vector operand works component by component, an int or float
    /// scales; anything else gives NotImplemented.
    template <fixed_string Op, class Vec, class Num>
    static PyObject *scaling_method(PyObject *a, PyObject *b, Vec vec_op, Num num_op) noexcept {
        auto *s = reinterpret_cast<object *>(a);
        if (check(b)) {
            auto *o = reinterpret_cast<object *>(b);
            PyObject *r = make([&](int i) { return vec_op(s->c[i], o->c[i]); });
            if (!r) add_traceback<qual<Op>>();
            return r;
        }
        double k;
        bool failed;
        if (!scalar_of(b, k, failed)) Py_RETURN_NOTIMPLEMENTED;
        PyObject *r =
            failed ? nullptr
                   : make([&](int i) { return static_cast<T>(num_op(static_cast<double>(s->c[i]), k)); });
        if (!r) add_traceback<qual<Op>>();
        return r;
    }

    /// `+` and `-` by name over the native `Native`: a vector operand only; anything else is a
    /// wrong argument, not NotImplemented.
    template <fixed_string Op, PyObject *(*Native)(object *, object *)>
    static PyObject *vector_method(PyObject *a, PyObject *b) noexcept {
        if (!check(b)) [[unlikely]]
            return operand_error<Op>(b);
        PyObject *r = Native(reinterpret_cast<object *>(a), reinterpret_cast<object *>(b));
        if (!r) [[unlikely]]
            add_traceback<qual<Op>>();
        return r;
    }
    static constexpr auto add_method = vector_method<"__add__", sum>;
    static constexpr auto subtract_method = vector_method<"__sub__", difference>;
    static PyObject *multiply_method(PyObject *a, PyObject *b) noexcept {
        return scaling_method<"__mul__">(
            a, b, [](T x, T y) { return static_cast<T>(x * y); }, [](double x, double k) { return x * k; });
    }
    static PyObject *true_divide_method(PyObject *a, PyObject *b) noexcept {
        return scaling_method<"__truediv__">(
            a, b, [](T x, T y) { return static_cast<T>(x / y); }, [](double x, double k) { return x / k; });
    }
    static PyObject *floor_divide_method(PyObject *a, PyObject *b) noexcept {
        return scaling_method<"__floordiv__">(
            a, b, [](T x, T y) { return std::floor(static_cast<T>(x / y)); },
            [](double x, double k) { return std::floor(x / k); });
    }

    template <fixed_string Op>
    [[gnu::cold, gnu::noinline]] static PyObject *operand_error(PyObject *b) noexcept {
        wrong_argument_type("other", &type, b);
        add_traceback<qual<Op>>();
        return nullptr;
    }

    /// A binary number slot: the method by name when the vector is on the left, else NotImplemented
    /// (a number on the left does not scale a vector).
    template <PyObject *(*Method)(PyObject *, PyObject *)>
    static PyObject *vector_on_left(PyObject *a, PyObject *b) noexcept {
        if (!check(a)) Py_RETURN_NOTIMPLEMENTED;
        return Method(a, b);
    }

    /// An in-place number slot over the native `Native`: a vector operand only.
    template <fixed_string Op, void (*Native)(object *, object *)>
    static PyObject *in_place_slot(PyObject *a, PyObject *b) noexcept {
        if (!check(a)) [[unlikely]]
            Py_RETURN_NOTIMPLEMENTED;
        if (!check(b)) [[unlikely]]
            return operand_error<Op>(b);
        Native(reinterpret_cast<object *>(a), reinterpret_cast<object *>(b));
        return Py_NewRef(a);
    }

    static PyObject *nb_negative(PyObject *a) noexcept {
        PyObject *r = get_neg(reinterpret_cast<object *>(a), 1);
        if (!r) [[unlikely]]
            add_traceback<qual<"__neg__">>();
        return r;
    }

    static inline PyNumberMethods as_number = {
        .nb_add = vector_on_left<add_method>,
        .nb_subtract = vector_on_left<subtract_method>,
        .nb_multiply = vector_on_left<multiply_method>,
        .nb_negative = nb_negative,
        .nb_inplace_add = in_place_slot<"__iadd__", add_in_place>,
        .nb_inplace_subtract = in_place_slot<"__isub__", subtract_in_place>,
        .nb_inplace_multiply = in_place_slot<"__imul__", multiply_in_place>,
        .nb_floor_divide = vector_on_left<floor_divide_method>,
        .nb_true_divide = vector_on_left<true_divide_method>,
    };

    // -----------------------------------------------------------------------------------------
    // Sequence and mapping protocols
    // -----------------------------------------------------------------------------------------

    [[gnu::cold, gnu::noinline]] static void index_error() noexcept {
        PyErr_SetString(PyExc_IndexError, "Vector index out of range");
    }

    /// The IndexError that ends every iteration and unpacking of a vector. Making an exception
    /// object costs far more than the items read before it, so one instance is kept and raised
    /// again whenever nothing else holds it; while someone still holds the last one, a fresh one
    /// is made and kept instead.
    static inline PyObject *end_of_items = nullptr;
    static inline PyObject *end_of_items_args = nullptr; ///< its own args tuple, as first made

    /// Makes the kept instance as a fresh one is. It also leaves through the item slot to code
    /// that calls it directly (`bisect.bisect_left(v, x, 0, 50)`), where a handler may have given
    /// it notes, attributes or other args before dropping it.
    static void reset_end_of_items() noexcept {
        auto *e = reinterpret_cast<PyBaseExceptionObject *>(end_of_items);
        Py_CLEAR(e->dict); // attributes, __notes__ among them
        Py_CLEAR(e->notes);
        if (e->args != end_of_items_args) PyException_SetArgs(end_of_items, end_of_items_args);
        PyException_SetTraceback(end_of_items, Py_None);
        PyException_SetCause(end_of_items, nullptr); // which sets __suppress_context__
        PyException_SetContext(end_of_items, nullptr);
        e->suppress_context = 0;
    }

    [[gnu::noinline]] static void raise_end_of_items() noexcept {
        if (!end_of_items || Py_REFCNT(end_of_items) != 1) {
            index_error();
            Py_XSETREF(end_of_items, PyErr_GetRaisedException());
            if (!end_of_items) return;
            Py_XSETREF(end_of_items_args,
                       Py_NewRef(reinterpret_cast<PyBaseExceptionObject *>(end_of_items)->args));
        }
        reset_end_of_items();
        PyErr_SetRaisedException(Py_NewRef(end_of_items));
    }

    static Py_ssize_t length(PyObject *) noexcept { return N; }

    /// The item slot, which iteration and unpacking go through: the IndexError past the last
    /// component is how they stop, so it carries no traceback entry (which costs far more than
    /// the read itself); `v[i]` from Python comes through `mp_subscript`, which adds one.
    static PyObject *sq_item(PyObject *self, Py_ssize_t i) noexcept {
        if (i < 0 || i >= N) [[unlikely]] {
            raise_end_of_items();
            return nullptr;
        }
        return PyFloat_FromDouble(static_cast<double>(reinterpret_cast<object *>(self)->c[i]));
    }

    static PyObject *mp_subscript(PyObject *self, PyObject *key) noexcept {
        int i;
        if (!as_int(key, i)) [[unlikely]] {
            add_traceback<qual<"__getitem__">>();
            return nullptr;
        }
        if (i < 0 || i >= N) [[unlikely]] {
            index_error();
            add_traceback<qual<"__getitem__">>();
            return nullptr;
        }
        return PyFloat_FromDouble(static_cast<double>(reinterpret_cast<object *>(self)->c[i]));
    }

    static int mp_ass_subscript(PyObject *self, PyObject *key, PyObject *value) noexcept {
        if (!value) {
            PyErr_Format(PyExc_NotImplementedError, "Subscript deletion not supported by %s",
                         cstr<qualname>());
            add_traceback<qual<"__delitem__">>();
            return -1;
        }
        int i;
        double d;
        if (!as_int(key, i) || !as_double(value, d)) {
            add_traceback<qual<"__setitem__">>();
            return -1;
        }
        if (i < 0 || i >= N) {
            index_error();
            add_traceback<qual<"__setitem__">>();
            return -1;
        }
        reinterpret_cast<object *>(self)->c[i] = static_cast<T>(d);
        return 0;
    }

    static inline PySequenceMethods as_sequence = {
        .sq_length = length,
        .sq_item = sq_item,
    };
    static inline PyMappingMethods as_mapping = {
        .mp_length = length,
        .mp_subscript = mp_subscript,
        .mp_ass_subscript = mp_ass_subscript,
    };

    // -----------------------------------------------------------------------------------------
    // Object protocol: hash, equality, repr
    // -----------------------------------------------------------------------------------------

    /// The hash of the tuple of the components as Python floats, computed without the tuple. A NaN
    /// component, which as a float hashes by its object's identity, hashes by the vector's.
    static Py_hash_t hash(PyObject *self) noexcept {
        constexpr Py_uhash_t prime1 = 11400714785074694791ULL, prime2 = 14029467366897019727ULL,
                             prime5 = 2870177450012600261ULL;
        Py_uhash_t acc = prime5;
        for (int i = 0; i < N; ++i) {
            Py_uhash_t lane = static_cast<Py_uhash_t>(
                float_hash(static_cast<double>(reinterpret_cast<object *>(self)->c[i]), self));
            acc += lane * prime2;
            acc = (acc << 31) | (acc >> 33);
            acc *= prime1;
        }
        acc += static_cast<Py_uhash_t>(N) ^ (prime5 ^ 3527539UL);
        if (acc == static_cast<Py_uhash_t>(-1)) return 1546275796;
        return static_cast<Py_hash_t>(acc);
    }
    static_assert(sizeof(Py_uhash_t) == 8, "the tuple hash is reproduced for 64-bit builds");

    static PyObject *richcompare(PyObject *a, PyObject *b, int op) noexcept {
        if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
        bool equal = false;
        if (check(a) && check(b)) {
            auto *x = reinterpret_cast<object *>(a), *y = reinterpret_cast<object *>(b);
            equal = true;
            for (int i = 0; i < N; ++i) equal = equal && x->c[i] == y->c[i];
        }
        return Py_NewRef((equal == (op == Py_EQ)) ? Py_True : Py_False);
    }

    static PyObject *repr(PyObject *self) noexcept {
        char buf[name.size + 2 + N * (float_repr_max + 2)];
        std::memcpy(buf, name.c_str(), name.size);
        char *p = buf + name.size;
        *p++ = '(';
        for (int i = 0; i < N; ++i) {
            if (i > 0) {
                std::memcpy(p, ", ", 2);
                p += 2;
            }
            p = write_float_repr(p, static_cast<double>(reinterpret_cast<object *>(self)->c[i]));
        }
        *p++ = ')';
        auto len = static_cast<Py_ssize_t>(p - buf);
        PyObject *r = PyUnicode_New(len, 127);
        if (r) [[likely]]
            std::memcpy(PyUnicode_1BYTE_DATA(r), buf, static_cast<std::size_t>(len));
        return r;
    }

    // -----------------------------------------------------------------------------------------
    // Properties: the components, the generated swizzles, and the length
    // -----------------------------------------------------------------------------------------

    template <int I>
    static constexpr fixed_string<2> letter = [] {
        fixed_string<2> s;
        s.s[0] = Tr::letters[I];
        return s;
    }();

    template <int I> static PyObject *get_component(object *s) noexcept {
        return PyFloat_FromDouble(static_cast<double>(s->c[I]));
    }
    template <int I> static int set_component(object *s, PyObject *value) noexcept {
        if (!value) {
            PyErr_SetString(PyExc_NotImplementedError, "__del__");
            return -1;
        }
        double d;
        if (!as_double(value, d)) return -1;
        s->c[I] = static_cast<T>(d);
        return 0;
    }

    /// The source components of a swizzle, read from its name.
    static constexpr std::array<int, N> swizzle_sources(const typename Tr::swizzle &name) {
        std::array<int, N> sources{};
        for (int i = 0; i < N; ++i) {
            sources[i] = -1;
            for (int j = 0; j < N; ++j)
                if (name[i] == Tr::letters[j]) sources[i] = j;
        }
        return sources;
    }
    static constexpr bool every_swizzle_once() {
        if (Tr::swizzles.size() != swizzle_count(N)) return false;
        for (std::size_t p = 0; p < Tr::swizzles.size(); ++p) {
            for (int source : swizzle_sources(Tr::swizzles[p]))
                if (source < 0) return false;
            for (std::size_t q = 0; q < p; ++q)
                if (swizzle_sources(Tr::swizzles[p]) == swizzle_sources(Tr::swizzles[q])) return false;
        }
        return true;
    }
    static_assert(every_swizzle_once(), "the swizzle list names every arrangement of the letters once");

    /// The swizzle at position P of the list. Flattened: with 256 of them in Vector4, the compiler's
    /// budget for inlining runs out before the allocation is inlined into each.
    template <std::size_t P> [[gnu::flatten]] static PyObject *get_swizzle(object *s) noexcept {
        static constexpr auto sources = swizzle_sources(Tr::swizzles[P]);
        return make([&](int i) { return s->c[sources[i]]; });
    }

    static double get_length(object *s) noexcept { return length_of(s); }

    /// The components, the swizzles in the order of the list, then the length.
    template <std::size_t... C, std::size_t... P>
    static constexpr auto all_properties(std::index_sequence<C...>, std::index_sequence<P...>) {
        return std::array{
            Base::template property<letter<C>, get_component<C>, set_component<C>>().typed(
                "float (settable)")...,
            Base::template property<Tr::swizzles[P], get_swizzle<P>>().typed(cstr<name>())...,
            Base::template property<"length", get_length>(),
        };
    }
    static constexpr auto properties =
        all_properties(std::make_index_sequence<N>{}, std::make_index_sequence<Tr::swizzles.size()>{});

    // -----------------------------------------------------------------------------------------
    // Python-visible methods
    // -----------------------------------------------------------------------------------------

    /// Return annotations: `tuple[float, ...]` and `tuple[int, ...]` with N items.
    template <fixed_string Item> static constexpr auto tuple_text() {
        if constexpr (N == 2)
            return fixed_string("tuple[") + Item + ", " + Item + "]";
        else if constexpr (N == 3)
            return fixed_string("tuple[") + Item + ", " + Item + ", " + Item + "]";
        else
            return fixed_string("tuple[") + Item + ", " + Item + ", " + Item + ", " + Item + "]";
    }
    static constexpr const char *self_text = cstr<name>();
    static constexpr const char *float_tuple_text = cstr<tuple_text<"float">()>();
    static constexpr const char *int_tuple_text = cstr<tuple_text<"int">()>();

    /// A Python method over a native entry that takes the skip-dispatch flag last.
    template <auto Entry>
    static constexpr auto flagged = [](object *s, auto... a) noexcept { return Entry(s, a..., 1); };

    static PyObject *dunder_deepcopy(object *s, PyObject *) noexcept { return copy_of(s); }
    static PyObject *dunder_copy(object *s) noexcept { return copy_of(s); }

    /// The static constructors, then the instance methods.
    template <std::size_t... I> static constexpr auto all_methods(std::index_sequence<I...>) {
        using Other = Instance<"other", Vector>;
        return std::array{
            Base::template static_method<fixed_string("from_") + Tr::short_name, copy_of, Other>().returning(
                self_text),
            Base::template static_method<"from_tuple", cfrom_tuple, Exactly<"other", &PyTuple_Type>>()
                .returning(self_text),
            Base::template static_method<"from_list", cfrom_list, Exactly<"other", &PyList_Type>>().returning(
                self_text),
            Base::template static_method<"from_ints", components::from_ints, Int<letter<I>>...>().returning(
                self_text),
            Base::template static_method<"from_floats", components::from_doubles_as_floats,
                                         Float<letter<I>>...>()
                .returning(self_text),
            Base::template static_method<fixed_string("from_") + Tr::letters, components::new_,
                                         Float<letter<I>>...>()
                .returning(self_text),
            Base::template method<"sadd", flagged<sadd>, Instance<"new_vec", Vector>,
                                  Instance<"old_vec", Vector>>()
                .returning("None"),
            Base::template method<"get_tuple", flagged<get_tuple>>().returning(float_tuple_text),
            Base::template method<"to_round", flagged<to_round>>().returning(self_text),
            Base::template method<"get_round", flagged<get_round>>().returning(self_text),
            Base::template method<"to_abs", flagged<to_abs>>().returning(self_text),
            Base::template method<"get_abs", flagged<get_abs>>().returning(self_text),
            Base::template method<"to_neg", flagged<to_neg>>().returning(self_text),
            Base::template method<"get_neg", flagged<get_neg>>().returning(self_text),
            Base::template method<"get_int_tuple", flagged<get_int_tuple>>().returning(int_tuple_text),
            Base::template method<"get_rounded_tuple", flagged<get_rounded_tuple>>().returning(
                int_tuple_text),
            Base::template method<"copy", flagged<copy>>().returning(self_text),
            Base::template method<"to_normalized", flagged<to_normalized>>().returning(self_text),
            Base::template method<"get_normalized", flagged<get_normalized>>().returning(self_text),
            Base::template method<"distance_to", flagged<distance_to>, Other>(),
            Base::template method<"distance_squared_to", flagged<distance_squared_to>, Other>(),
            Base::template method<"dot", flagged<dot>, Other>(),
            Base::template method<"__copy__", dunder_copy>().returning(self_text),
            Base::template method<"__deepcopy__", dunder_deepcopy, Any<"memo">>().returning(self_text),
        };
    }
    static constexpr auto methods = all_methods(std::make_index_sequence<N>{});

    static constexpr fixed_string pickling_refused = "Pickling of struct members such as self.data must be "
                                                     "explicitly requested with @auto_pickle(True)";

    /// Operator methods exposed by name.
    static constexpr PyMethodDef operator_methods[] = {
        {"__add__", add_method, METH_O | METH_COEXIST, "__add__($self, other, /)\n--\n\n"},
        {"__sub__", subtract_method, METH_O | METH_COEXIST, "__sub__($self, other, /)\n--\n\n"},
        {"__mul__", multiply_method, METH_O | METH_COEXIST, "__mul__($self, other, /)\n--\n\n"},
        {"__truediv__", true_divide_method, METH_O | METH_COEXIST, "__truediv__($self, other, /)\n--\n\n"},
        {"__floordiv__", floor_divide_method, METH_O | METH_COEXIST, "__floordiv__($self, other, /)\n--\n\n"},
    };

    static constexpr PyTypeObject slots() {
        return {
            .tp_dealloc = dealloc,
            .tp_repr = repr,
            .tp_as_number = &as_number,
            .tp_as_sequence = &as_sequence,
            .tp_as_mapping = &as_mapping,
            .tp_hash = hash,
            .tp_flags = Py_TPFLAGS_IMMUTABLETYPE,
            .tp_doc = cstr<name + "(*args)\n--\n\n">(),
            .tp_richcompare = richcompare,
            .tp_init = tp_init,
            .tp_new = tp_new,
            .tp_vectorcall = type_vectorcall,
        };
    }
};

} // namespace tarnel::vector
