// The function object type of methods and module functions, the argument binder, the parameter
// kinds, and the templates that turn a typed C++ implementation into a fast-call entry point.
#pragma once

#include "convert.hpp"

#include <cstddef>
#include <cstring>
#include <source_location>
#include <string_view>
#include <structmember.h>
#include <tuple>
#include <type_traits>

namespace tarnel {

// ---------------------------------------------------------------------------------------------
// Function objects
// ---------------------------------------------------------------------------------------------

/// A callable that binds like a Python function and is called through vectorcall. Because its
/// type is a method descriptor, `v.method(x)` calls straight through with `v` as the first
/// argument and no bound-method object is made.
struct FunctionObject {
    PyObject_HEAD vectorcallfunc vectorcall;
    PyObject *name;
    PyObject *qualname;
    PyObject *module;
    PyObject *annotations;      ///< a dict, as a Python function's `__annotations__`
    const char *text_signature; ///< `__text_signature__`, from which `inspect.signature()` reads
    const char *doc;            ///< `__doc__` (static storage), or null for none
};

/// Where the member with the qualified name `Qual` is declared, for its traceback entries: set when
/// its function object or property is made, read only when it fails, so that the calls that
/// succeed carry nothing for it.
template <fixed_string Qual> inline std::source_location member_site{};

inline PyObject *function_get(PyObject *self, PyObject *obj, PyObject *) noexcept {
    if (obj == nullptr || obj == Py_None) return Py_NewRef(self);
    return PyMethod_New(self, obj);
}

inline void function_dealloc(PyObject *self) noexcept {
    auto *f = reinterpret_cast<FunctionObject *>(self);
    Py_XDECREF(f->name);
    Py_XDECREF(f->qualname);
    Py_XDECREF(f->module);
    Py_XDECREF(f->annotations);
    Py_TYPE(self)->tp_free(self);
}

inline PyObject *function_repr(PyObject *self) noexcept {
    return PyUnicode_FromFormat("<function %U at %p>", reinterpret_cast<FunctionObject *>(self)->qualname,
                                self);
}

inline PyObject *function_doc(PyObject *self, void *) noexcept {
    const char *doc = reinterpret_cast<FunctionObject *>(self)->doc;
    if (!doc) Py_RETURN_NONE;
    return PyUnicode_FromString(doc);
}

inline PyObject *function_text_signature(PyObject *self, void *) noexcept {
    const char *text = reinterpret_cast<FunctionObject *>(self)->text_signature;
    if (!text) Py_RETURN_NONE;
    return PyUnicode_FromString(text);
}

inline PyMemberDef function_members[] = {
    {"__name__", T_OBJECT, offsetof(FunctionObject, name), READONLY, nullptr},
    {"__qualname__", T_OBJECT, offsetof(FunctionObject, qualname), READONLY, nullptr},
    {"__module__", T_OBJECT, offsetof(FunctionObject, module), READONLY, nullptr},
    {"__annotations__", T_OBJECT, offsetof(FunctionObject, annotations), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

inline PyGetSetDef function_getset[] = {
    {"__doc__", function_doc, nullptr, nullptr, nullptr},
    {"__text_signature__", function_text_signature, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

inline PyTypeObject function_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0).tp_name = "tarnel_function",
    .tp_basicsize = sizeof(FunctionObject),
    .tp_dealloc = function_dealloc,
    .tp_vectorcall_offset = offsetof(FunctionObject, vectorcall),
    .tp_repr = function_repr,
    .tp_call = PyVectorcall_Call,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_VECTORCALL | Py_TPFLAGS_METHOD_DESCRIPTOR |
                Py_TPFLAGS_IMMUTABLETYPE,
    .tp_members = function_members,
    .tp_getset = function_getset,
    .tp_descr_get = function_get,
};

/// Makes a function's `__annotations__` dict, given its return annotation (null: none).
using annotate_fn = PyObject *(*)(const char *returns) noexcept;

/// A new function object; its strings are made here, once, at module initialisation.
/// `returns`, when given, is its return annotation; `text_signature` (static storage) its
/// parameters as `inspect` reads them; `annotate`, when given, adds its parameters' annotations;
/// `doc` (static storage), when given, its docstring.
inline PyObject *make_function(const char *name, PyObject *qualname, const char *module, vectorcallfunc call,
                               const char *returns = nullptr, const char *text_signature = nullptr,
                               annotate_fn annotate = nullptr, const char *doc = nullptr) noexcept {
    if (PyType_Ready(&function_type) < 0) return nullptr;
    auto *f = PyObject_New(FunctionObject, &function_type);
    if (!f) return nullptr;
    f->vectorcall = call;
    f->text_signature = text_signature;
    f->doc = doc;
    f->name = PyUnicode_InternFromString(name);
    f->qualname = Py_NewRef(qualname);
    f->module = PyUnicode_InternFromString(module);
    if (annotate)
        f->annotations = annotate(returns);
    else
        f->annotations = returns ? Py_BuildValue("{ss}", "return", returns) : PyDict_New();
    if (!f->name || !f->module || !f->annotations) {
        Py_DECREF(f);
        return nullptr;
    }
    return reinterpret_cast<PyObject *>(f);
}

// ---------------------------------------------------------------------------------------------
// Argument binding (fast call with keywords)
// ---------------------------------------------------------------------------------------------

/// The names of a member's parameters: as C strings for messages, and as interned strs, so that
/// keywords are matched by pointer first.
template <std::size_t N> struct Params {
    const char *names[N == 0 ? 1 : N];
    PyObject *(*interned[N == 0 ? 1 : N])();
};

/// Binds positional and keyword arguments to `n` named parameters, all required.
[[gnu::noinline]] inline bool bind_slow(const char *fname, const char *const *names,
                                        PyObject *(*const *interned)(), Py_ssize_t n, PyObject *const *args,
                                        Py_ssize_t nargs, PyObject *kwnames, PyObject **out) noexcept {
    if (nargs > n) {
        if (n == 0)
            raise_format(PyExc_TypeError, "%s() takes no arguments (%zd given)", fname, nargs);
        else
            raise_format(PyExc_TypeError, "%s() takes %zd positional argument%s but %zd were given", fname, n,
                         n == 1 ? "" : "s", nargs);
        return false;
    }
    for (Py_ssize_t i = 0; i < n; ++i) out[i] = i < nargs ? args[i] : nullptr;
    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject *key = PyTuple_GET_ITEM(kwnames, k);
        if (!PyUnicode_Check(key)) {
            raise_format(PyExc_TypeError, "%s() keywords must be strings", fname);
            return false;
        }
        Py_ssize_t found = -1;
        for (Py_ssize_t i = 0; i < n && found < 0; ++i) {
            PyObject *name = interned[i]();
            if (!name) return false;
            if (key == name) found = i;
        }
        for (Py_ssize_t i = 0; i < n && found < 0; ++i)
            if (PyUnicode_Compare(key, interned[i]()) == 0) found = i;
        if (found < 0) {
            if (n == 0)
                raise_format(PyExc_TypeError, "%s() takes no keyword arguments", fname);
            else
                raise_format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", fname, key);
            return false;
        }
        if (out[found]) {
            raise_format(PyExc_TypeError, "%s() got multiple values for argument '%s'", fname, names[found]);
            return false;
        }
        out[found] = args[nargs + k];
    }
    for (Py_ssize_t i = 0; i < n; ++i) {
        if (!out[i]) {
            raise_format(PyExc_TypeError, "%s() missing required argument '%s' (pos %zd)", fname, names[i],
                         i + 1);
            return false;
        }
    }
    return true;
}

/// The one binder: the common call (all positional, no keywords) is a plain copy.
template <std::size_t N>
inline bool bind(const char *fname, const Params<N> &params, PyObject *const *args, Py_ssize_t nargs,
                 PyObject *kwnames, PyObject **out) noexcept {
    if (!kwnames && nargs == static_cast<Py_ssize_t>(N)) [[likely]] {
        for (std::size_t i = 0; i < N; ++i) out[i] = args[i];
        return true;
    }
    return bind_slow(fname, params.names, params.interned, N, args, nargs, kwnames, out);
}

// ---------------------------------------------------------------------------------------------
// Parameter kinds: each names its parameter and converts one argument into its C++ type.
// ---------------------------------------------------------------------------------------------

/// A number by float conversion.
template <fixed_string Name> struct Float {
    static constexpr auto name = Name;
    using type = double;
    static const char *annotation() noexcept { return "float"; }
    static bool convert(PyObject *o, type &v) noexcept { return as_double(o, v); }
};

/// A signed 32-bit integer by integer conversion.
template <fixed_string Name> struct Int {
    static constexpr auto name = Name;
    using type = int;
    static const char *annotation() noexcept { return "int"; }
    static bool convert(PyObject *o, type &v) noexcept { return as_int(o, v); }
};

/// Any object, borrowed.
template <fixed_string Name> struct Any {
    static constexpr auto name = Name;
    using type = PyObject *;
    static const char *annotation() noexcept { return "object"; }
    static bool convert(PyObject *o, type &v) noexcept {
        v = o;
        return true;
    }
};

[[gnu::cold, gnu::noinline]] inline bool wrong_argument_type(const char *name, PyTypeObject *expected,
                                                             PyObject *got) noexcept {
    PyErr_Format(PyExc_TypeError, "Argument '%s' has incorrect type (expected %s, got %s)", name,
                 expected->tp_name, Py_TYPE(got)->tp_name);
    return false;
}

/// An instance of class `C` (or of a subclass), as a pointer to its instance record.
template <fixed_string Name, class C> struct Instance {
    static constexpr auto name = Name;
    using type = typename C::object *;
    static const char *annotation() noexcept { return cstr<C::name>(); }
    static bool convert(PyObject *o, type &v) noexcept {
        if (!C::check(o)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), C::type_object(), o);
        v = reinterpret_cast<type>(o);
        return true;
    }
};

/// Exactly an object of type `T` (no subclass, no None).
template <fixed_string Name, PyTypeObject *T> struct Exactly {
    static constexpr auto name = Name;
    using type = PyObject *;
    static const char *annotation() noexcept { return T->tp_name; }
    static bool convert(PyObject *o, type &v) noexcept {
        if (!Py_IS_TYPE(o, T)) [[unlikely]]
            return wrong_argument_type(cstr<Name>(), T, o);
        v = o;
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// Signatures: the parameters as text, in the form `inspect` parses from `__text_signature__`.
// Every parameter may be given by position or by name; a method's instance only by position
// (`$self` marks it, so that `inspect` drops it once the method is bound). A parameter kind with
// a `default_text` shows it as the parameter's default.
// ---------------------------------------------------------------------------------------------

template <class P> constexpr auto parameter_text() {
    if constexpr (requires { P::default_text; })
        return P::name + "=" + P::default_text;
    else
        return P::name;
}

template <class P, class... Rest> constexpr auto parameter_list() {
    if constexpr (sizeof...(Rest) == 0)
        return parameter_text<P>();
    else
        return parameter_text<P>() + ", " + parameter_list<Rest...>();
}

template <bool Method, class... Ps> constexpr auto text_signature() {
    if constexpr (Method && sizeof...(Ps) == 0)
        return fixed_string("($self, /)");
    else if constexpr (Method)
        return fixed_string("($self, /, ") + parameter_list<Ps...>() + ")";
    else if constexpr (sizeof...(Ps) == 0)
        return fixed_string("()");
    else
        return fixed_string("(") + parameter_list<Ps...>() + ")";
}

namespace detail {
// The text `inspect` parses, for the shapes the members use and for a parameter with a default.
struct DefaultedExample {
    static constexpr auto name = fixed_string("volume");
    static constexpr auto default_text = fixed_string("1.0");
};
static_assert(std::string_view(text_signature<true>().s) == "($self, /)");
static_assert(std::string_view(text_signature<false>().s) == "()");
static_assert(std::string_view(text_signature<true, Float<"x">, DefaultedExample>().s) ==
              "($self, /, x, volume=1.0)");
static_assert(std::string_view(text_signature<false, Int<"key">>().s) == "(key)");
} // namespace detail

/// The annotation of what a typed implementation returns, where its C++ type tells it.
template <class R> constexpr const char *result_annotation() {
    if constexpr (std::is_void_v<R>)
        return "None";
    else if constexpr (std::is_same_v<R, bool>)
        return "bool";
    else if constexpr (std::is_same_v<R, double>)
        return "float";
    else
        return nullptr; // an object: the member states it with `returning`
}

inline bool set_text(PyObject *dict, const char *key, const char *text) noexcept {
    owned value(PyUnicode_FromString(text));
    return value && PyDict_SetItemString(dict, key, value.get()) == 0;
}

/// `__annotations__`: each parameter whose kind names its type, then the return annotation
/// (`returns`, else the one `R` implies, else none).
template <class R, class... Ps> PyObject *annotations(const char *returns) noexcept {
    owned d(PyDict_New());
    if (!d) return nullptr;
    bool ok = ([&] {
        if constexpr (requires { Ps::annotation(); })
            return set_text(d.get(), cstr<Ps::name>(), Ps::annotation());
        else
            return true;
    }() && ...);
    if (!returns) returns = result_annotation<R>();
    if (ok && returns) ok = set_text(d.get(), "return", returns);
    return ok ? d.release() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------------

inline PyObject *to_python(PyObject *r) noexcept { return r; }
inline PyObject *to_python(double r) noexcept { return PyFloat_FromDouble(r); }
inline PyObject *to_python(bool r) noexcept { return Py_NewRef(r ? Py_True : Py_False); }

/// Calls `f` with the converted values, which it may take by value or, for a parameter kind whose
/// value owns something (a path's encoded bytes), by reference.
template <class F, class... A> inline PyObject *call_to_python(F f, A &&...a) noexcept {
    using R = std::invoke_result_t<F, A...>;
    if constexpr (std::is_void_v<R>) {
        f(std::forward<A>(a)...);
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    } else {
        return to_python(f(std::forward<A>(a)...));
    }
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

/// Binds, converts (in parameter order, stopping at the first failure) and calls `Impl` with
/// `lead...` (the instance, for a method) followed by the converted values. A failure adds the
/// traceback entry `Qual` at the member's declaration.
template <fixed_string Qual, fixed_string Short, auto Impl, class... Ps, class... Lead>
inline PyObject *bind_and_call(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                               Lead... lead) noexcept {
    constexpr std::size_t N = sizeof...(Ps);
    static constexpr Params<N> params{{cstr<Ps::name>()...}, {interned<Ps::name>...}};
    PyObject *bound[N == 0 ? 1 : N];
    if (!bind<N>(cstr<Short>(), params, args, nargs, kwnames, bound)) {
        add_traceback(cstr<Qual>(), member_site<Qual>);
        return nullptr;
    }
    std::tuple<typename Ps::type...> values;
    bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (Ps::convert(bound[I], std::get<I>(values)) && ...);
    }(std::index_sequence_for<Ps...>{});
    if (!ok) [[unlikely]] {
        add_traceback(cstr<Qual>(), member_site<Qual>);
        return nullptr;
    }
    PyObject *r = std::apply([&](auto &...v) { return call_to_python(Impl, lead..., v...); }, values);
    if (!r) [[unlikely]]
        add_traceback(cstr<Qual>(), member_site<Qual>);
    return r;
}

/// `bind_and_call` of a method for the (tuple, dict) arguments that `tp_init` receives; its
/// traceback entries point at the caller.
template <fixed_string Qual, fixed_string Short, auto Impl, class... Ps, class Object>
PyObject *bind_and_call_tuple_dict(PyObject *args, PyObject *kwds, Object *self,
                                   std::source_location where = std::source_location::current()) noexcept {
    member_site<Qual> = where;
    Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    if (!kwds || PyDict_GET_SIZE(kwds) == 0) [[likely]]
        return bind_and_call<Qual, Short, Impl, Ps...>(&PyTuple_GET_ITEM(args, 0), nargs, nullptr, self);
    Py_ssize_t nkw = PyDict_GET_SIZE(kwds);
    // The positional and keyword values side by side in one tuple, which also keeps them alive
    // while the conversions run Python code.
    owned values(PyTuple_New(nargs + nkw));
    owned kwnames(PyTuple_New(nkw));
    if (!values || !kwnames) {
        add_traceback(cstr<Qual>(), member_site<Qual>);
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < nargs; ++i)
        PyTuple_SET_ITEM(values.get(), i, Py_NewRef(PyTuple_GET_ITEM(args, i)));
    Py_ssize_t pos = 0, i = 0;
    PyObject *key, *value;
    while (PyDict_Next(kwds, &pos, &key, &value) && i < nkw) {
        PyTuple_SET_ITEM(kwnames.get(), i, Py_NewRef(key));
        PyTuple_SET_ITEM(values.get(), nargs + i, Py_NewRef(value));
        ++i;
    }
    return bind_and_call<Qual, Short, Impl, Ps...>(&PyTuple_GET_ITEM(values.get(), 0), nargs, kwnames.get(),
                                                   self);
}

/// The parameters `Ps` of a class's `__init__`, declared once for both its binding and the
/// class's signature text.
template <class... Ps> struct InitParameters {
    /// `bind_and_call_tuple_dict` of `Impl` with these parameters; traceback entries point at the caller.
    template <fixed_string Qual, fixed_string Short, auto Impl, class Object>
    static PyObject *bind_and_call(PyObject *args, PyObject *kwds, Object *self,
                                   std::source_location where = std::source_location::current()) noexcept {
        return bind_and_call_tuple_dict<Qual, Short, Impl, Ps...>(args, kwds, self, where);
    }
    /// The class's `tp_doc`, which gives `inspect.signature()` of class `Name` these parameters.
    template <fixed_string Name>
    static constexpr const char *class_doc = cstr<Name + text_signature<false, Ps...>() + "\n--\n\n">();
    /// The same, followed by the class's docstring `Text`.
    template <fixed_string Name, fixed_string Text>
    static constexpr const char *class_doc_with =
        cstr<Name + text_signature<false, Ps...>() + "\n--\n\n" + Text>();
};

[[gnu::cold, gnu::noinline]] inline PyObject *bad_self(const char *member, PyTypeObject *type,
                                                       PyObject *const *args, Py_ssize_t nargs) noexcept {
    if (nargs < 1)
        return raise_format(PyExc_TypeError, "unbound method %s.%s() needs an argument", type->tp_name,
                            member);
    return raise_format(PyExc_TypeError, "descriptor '%s' for '%s' objects doesn't apply to a '%s' object",
                        member, type->tp_name, Py_TYPE(args[0])->tp_name);
}

/// One function's registration: its name, its entry point, how it is installed, and where it is
/// declared.
struct FunctionDef {
    enum Kind { instance, static_method, module_function };
    const char *name;
    vectorcallfunc call;
    Kind kind;
    const char *returns = nullptr;        ///< the return annotation, if any
    std::source_location where = {};      ///< where it is declared
    std::source_location *site = nullptr; ///< its `member_site`, which installing sets to `where`
    const char *signature = nullptr;      ///< its `__text_signature__`
    annotate_fn annotate = nullptr;       ///< makes its `__annotations__`
    const char *text = nullptr;           ///< its `__doc__`: what it does, in a line or a few

    /// The same function with the return annotation `r`.
    constexpr FunctionDef returning(const char *r) const {
        FunctionDef d = *this;
        d.returns = r;
        return d;
    }
    /// The same function with the docstring `t` (static storage).
    constexpr FunctionDef doc(const char *t) const {
        FunctionDef d = *this;
        d.text = t;
        return d;
    }
};

template <auto Impl, class... A> using result_of = std::invoke_result_t<decltype(Impl), A...>;

/// A function's registration from its parameter kinds `Ps`: its text signature (with the
/// instance first for a `Method`), and its annotations, the return one implied by `R`.
template <class R, bool Method, class... Ps>
constexpr FunctionDef function_def(const char *name, vectorcallfunc call, FunctionDef::Kind kind,
                                   std::source_location where, std::source_location *site) {
    constexpr const char *signature = cstr<text_signature<Method, Ps...>()>();
    return {name, call, kind, nullptr, where, site, signature, annotations<R, Ps...>};
}

/// One property's registration: its getset entry, and where it is declared. The entry's doc is the
/// property's type, with " (settable)" when it can be set; a property with a text of its own
/// (`doc`) gets "<type>\n\n<text>" when its class is published.
struct PropertyDef {
    PyGetSetDef def;
    std::source_location where;
    std::source_location *site; ///< its `member_site`, which publishing the class sets to `where`
    const char *text = nullptr; ///< what it is, in a line or a few (static storage)

    /// The same property with the doc `t` (a getter that returns an object does not say its type).
    constexpr PropertyDef typed(const char *t) const {
        PropertyDef p = *this;
        p.def.doc = t;
        return p;
    }
    /// The same property with the text `t` after its type.
    constexpr PropertyDef doc(const char *t) const {
        PropertyDef p = *this;
        p.text = t;
        return p;
    }
};

/// A property's full doc, "<type>\n\n<text>", made once and kept for the process; the type alone
/// when it has no text (or no memory can be had for the joined string).
inline const char *property_doc_text(const PropertyDef &p) noexcept {
    if (!p.text) return p.def.doc;
    const char *type = p.def.doc ? p.def.doc : "";
    std::size_t a = std::strlen(type), b = std::strlen(p.text);
    auto *joined = static_cast<char *>(PyMem_RawMalloc(a + b + 3));
    if (!joined) return p.def.doc;
    std::memcpy(joined, type, a);
    std::memcpy(joined + a, "\n\n", 2);
    std::memcpy(joined + a + 2, p.text, b + 1);
    return joined;
}

/// A property's doc from what its getter returns: its type when the C++ type tells it.
template <class R, bool Settable> constexpr const char *property_doc() {
    if constexpr (std::is_same_v<R, bool> && !Settable)
        return "bool";
    else if constexpr (std::is_same_v<R, double>)
        return Settable ? "float (settable)" : "float";
    else
        return nullptr; // an object: the property states it with `typed`
}

/// Members of a class `C`, which provides `qualname` (full dotted name), `name`, `object`,
/// `check()` and `type_object()`.
template <class C> struct members {
    template <fixed_string Name> static constexpr auto qual = C::qualname + "." + Name;
    template <fixed_string Name> static constexpr auto method_name = C::name + "." + Name;

    template <fixed_string Name, auto Impl, class... Ps>
    static PyObject *method_entry(PyObject *, PyObject *const *args, size_t nargsf,
                                  PyObject *kwnames) noexcept {
        Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
        if (nargs < 1 || !C::check(args[0])) [[unlikely]] {
            PyObject *r = bad_self(cstr<Name>(), C::type_object(), args, nargs);
            add_traceback(cstr<qual<Name>>(), member_site<qual<Name>>);
            return r;
        }
        return bind_and_call<qual<Name>, method_name<Name>, Impl, Ps...>(
            args + 1, nargs - 1, kwnames, reinterpret_cast<typename C::object *>(args[0]));
    }

    template <fixed_string Name, auto Impl, class... Ps>
    static PyObject *static_entry(PyObject *, PyObject *const *args, size_t nargsf,
                                  PyObject *kwnames) noexcept {
        return bind_and_call<qual<Name>, method_name<Name>, Impl, Ps...>(args, PyVectorcall_NARGS(nargsf),
                                                                         kwnames);
    }

    /// An instance method: `Impl(C::object *self, Ps::type...)`.
    template <fixed_string Name, auto Impl, class... Ps>
    static constexpr FunctionDef method(std::source_location where = std::source_location::current()) {
        using R = result_of<Impl, typename C::object *, typename Ps::type...>;
        return function_def<R, true, Ps...>(cstr<Name>(), method_entry<Name, Impl, Ps...>,
                                            FunctionDef::instance, where, &member_site<qual<Name>>);
    }
    /// A static method: `Impl(Ps::type...)`.
    template <fixed_string Name, auto Impl, class... Ps>
    static constexpr FunctionDef static_method(std::source_location where = std::source_location::current()) {
        using R = result_of<Impl, typename Ps::type...>;
        return function_def<R, false, Ps...>(cstr<Name>(), static_entry<Name, Impl, Ps...>,
                                             FunctionDef::static_method, where, &member_site<qual<Name>>);
    }

    /// A property getter: `Get(C::object *self)` returning an object, a double or a bool.
    template <fixed_string Name, auto Get> static PyObject *getter(PyObject *self, void *) noexcept {
        PyObject *r = to_python(Get(reinterpret_cast<typename C::object *>(self)));
        if (!r) [[unlikely]]
            add_traceback(cstr<qual<Name> + ".__get__">(), member_site<qual<Name>>);
        return r;
    }
    /// A property setter: `Set(C::object *self, PyObject *value_or_null)` returning 0 or -1.
    template <fixed_string Name, auto Set>
    static int setter(PyObject *self, PyObject *value, void *) noexcept {
        int r = Set(reinterpret_cast<typename C::object *>(self), value);
        if (r < 0) [[unlikely]]
            add_traceback(cstr<qual<Name> + ".__set__">(), member_site<qual<Name>>);
        return r;
    }

    /// A read-only property over `Get`.
    template <fixed_string Name, auto Get>
    static constexpr PropertyDef property(std::source_location where = std::source_location::current()) {
        constexpr const char *doc = property_doc<result_of<Get, typename C::object *>, false>();
        return {{cstr<Name>(), getter<Name, Get>, nullptr, doc, nullptr}, where, &member_site<qual<Name>>};
    }
    /// A read-write property over `Get` and `Set`.
    template <fixed_string Name, auto Get, auto Set>
    static constexpr PropertyDef property(std::source_location where = std::source_location::current()) {
        constexpr const char *doc = property_doc<result_of<Get, typename C::object *>, true>();
        return {{cstr<Name>(), getter<Name, Get>, setter<Name, Set>, doc, nullptr},
                where,
                &member_site<qual<Name>>};
    }
};

/// Functions of a module whose full dotted name is `Module` (no class): `Impl(Ps::type...)`.
template <fixed_string Module> struct module_functions {
    template <fixed_string Name, auto Impl, class... Ps>
    static PyObject *entry(PyObject *, PyObject *const *args, size_t nargsf, PyObject *kwnames) noexcept {
        return bind_and_call<Module + "." + Name, Name, Impl, Ps...>(args, PyVectorcall_NARGS(nargsf),
                                                                     kwnames);
    }
    template <fixed_string Name, auto Impl, class... Ps>
    static constexpr FunctionDef function(std::source_location where = std::source_location::current()) {
        using R = result_of<Impl, typename Ps::type...>;
        return function_def<R, false, Ps...>(cstr<Name>(), entry<Name, Impl, Ps...>,
                                             FunctionDef::module_function, where,
                                             &member_site<Module + "." + Name>);
    }
};

} // namespace tarnel
