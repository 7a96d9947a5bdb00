// The recipe for a class of the package. A class is declared once, with its module, its name, its
// instance record, its native method table and whether Python classes may derive from it; its
// qualified names, instance test, allocation (which sets the table pointer), pickling refusal, the
// common fields of its type object and the module that publishes it follow from that declaration.
#pragma once

#include "function.hpp"
#include "module.hpp"

#include <array>
#include <iterator>
#include <span>
#include <tuple>

namespace tarnel {

/// Whether Python classes may derive from a class of the package.
enum class Subclassing : bool { closed, open };

/// A class of another module that a module binds to when it loads, through the imported-class
/// check: `Module` (full name) and `Name` find it, `Object` is the instance record the binding
/// module expects and `Table` its native method table.
template <fixed_string Module, fixed_string Name, class Object, class Table> struct ImportedClass {
    using object = Object;
    static constexpr auto name = Name;
    static inline PyTypeObject *type = nullptr;
    static inline const Table *table = nullptr;

    static int bind() noexcept {
        const void *found = nullptr;
        if (import_class(cstr<Module>(), cstr<Name>(), sizeof(Object), &type, &found) < 0) return -1;
        table = static_cast<const Table *>(found);
        return 0;
    }
};

/// `__reduce__` and `__setstate__` of class `C`, both raising TypeError with `Message`; they stay
/// plain built-in methods of the class.
template <class C, fixed_string Message> struct pickling_refusal {
    template <fixed_string Member> static PyObject *refuse(PyObject *, PyObject *) noexcept {
        PyErr_SetString(PyExc_TypeError, cstr<Message>());
        add_traceback<C::qualname + "." + Member>();
        return nullptr;
    }
    static constexpr PyMethodDef reduce = {"__reduce__", refuse<"__reduce__">, METH_NOARGS,
                                           "__reduce__($self, /)\n--\n\n"};
    static constexpr PyMethodDef setstate = {"__setstate__", refuse<"__setstate__">, METH_O,
                                             "__setstate__($self, state, /)\n--\n\n"};
};

/// The plain built-in methods of class `C`: its pickling refusal and its operator methods.
template <class C> constexpr auto collect_builtin_methods() {
    constexpr bool refuses = requires { C::pickling_refused; };
    constexpr std::size_t operators = [] {
        if constexpr (requires { C::operator_methods; })
            return std::size(C::operator_methods);
        else
            return std::size_t{0};
    }();
    std::array<PyMethodDef, (refuses ? 2 : 0) + operators + 1> all{};
    std::size_t i = 0;
    if constexpr (refuses) {
        using refusal = pickling_refusal<C, C::pickling_refused>;
        all[i++] = refusal::reduce;
        all[i++] = refusal::setstate;
    }
    if constexpr (operators != 0)
        for (const PyMethodDef &m : C::operator_methods) all[i++] = m;
    all[i] = {nullptr, nullptr, 0, nullptr};
    return all;
}
/// A variable template, so that it is made only once `C` is complete.
template <class C> constinit inline auto builtin_methods = collect_builtin_methods<C>();

/// The getset table of class `C`, filled from its `properties` when it is published; the entry
/// after them stays empty and ends the table.
template <class C> constinit inline std::array<PyGetSetDef, std::size(C::properties) + 1> getset_table{};

/// The base of every class of the package, `Self` being the class itself (its members, as static
/// functions). `Self` provides:
///   static constexpr PyTypeObject slots()   the slots and flags of its own (designated fields);
///                                           name, size, Py_TPFLAGS_DEFAULT, Py_TPFLAGS_BASETYPE
///                                           and tp_methods are filled in here. It comes first in
///                                           the class: the type object is made from it as soon
///                                           as a member that uses the type is compiled.
/// and, when it has them:
///   properties              its properties (PropertyDef), in this order
///   methods                 its function objects (FunctionDef), installed in this order
///   pickling_refused        the message of its pickling refusal (a fixed_string)
///   operator_methods        plain built-in methods exposed by name (PyMethodDef)
///   using imports = std::tuple<ImportedClass<...>...>, bound in this order
///   static int prepare()    what else the class needs before it can be used (-1 with an exception)
/// Its instance record starts with the object header and the table pointer `vtab`.
template <class Self, fixed_string Short, fixed_string Name, class Object, class Table, Subclassing Sub>
struct Class : members<Self> {
    using object = Object;
    static constexpr auto short_name = Short;
    static constexpr auto full_name = fixed_string("tarnel.") + Short + "." + Short;
    static constexpr auto name = Name;
    static constexpr auto qualname = full_name + "." + Name;
    static constexpr bool subclassable = Sub == Subclassing::open;

    template <fixed_string Member> static constexpr auto qual = qualname + "." + Member;

    /// The native method table, set when the module loads, before the class is published.
    static inline const Table *table = nullptr;

    static PyTypeObject *type_object() noexcept { return &type; }
    static bool check(PyObject *o) noexcept {
        if constexpr (subclassable)
            return PyObject_TypeCheck(o, &type);
        else
            return Py_IS_TYPE(o, &type);
    }
    static object *as_object(PyObject *o) noexcept { return reinterpret_cast<object *>(o); }
    static PyObject *as_python(object *s) noexcept { return reinterpret_cast<PyObject *>(s); }

    /// Set once the module has bound every class it imports. The class is readied before that
    /// binding, and stays reachable (object.__subclasses__()) when the binding fails; its members
    /// would then call through tables that were never fetched.
    static inline bool bound = false;

    [[gnu::cold, gnu::noinline]] static object *not_bound() noexcept {
        PyErr_Format(PyExc_ImportError, "%s did not finish loading (its import failed): %s cannot be used",
                     cstr<full_name>(), cstr<name>());
        return nullptr;
    }

    /// A zero-filled instance of `t` (this class unless a subclass is being made) with its table
    /// pointer set; null with an exception when no memory can be had, or when the module never
    /// finished loading.
    static object *allocate(PyTypeObject *t = &type) noexcept {
        if (!bound) [[unlikely]]
            return not_bound();
        object *s = as_object(t->tp_alloc(t, 0));
        if (s) [[likely]]
            s->vtab = table;
        return s;
    }

  private:
    static constexpr PyTypeObject complete_type() {
        PyTypeObject t = Self::slots();
        constexpr PyTypeObject head = {PyVarObject_HEAD_INIT(nullptr, 0)};
        t.ob_base = head.ob_base;
        t.tp_name = cstr<qualname>();
        t.tp_basicsize = sizeof(object);
        t.tp_flags |= Py_TPFLAGS_DEFAULT | (subclassable ? Py_TPFLAGS_BASETYPE : 0);
        t.tp_methods = builtin_methods<Self>.data();
        if constexpr (requires { Self::properties; }) t.tp_getset = getset_table<Self>.data();
        return t;
    }

    template <class... Imported> static int bind_all(std::tuple<Imported...> *) noexcept {
        return ((Imported::bind() < 0) || ...) ? -1 : 0;
    }

  public:
    static PyTypeObject type;

    /// The module's own initialisation: publishes the class with its native method table, binds
    /// to the imported classes, prepares what else the class needs, then installs the class's function
    /// objects and `extra` ones.
    static int publish(PyObject *module, const Table *native_table,
                       std::span<const FunctionDef> extra = {}) noexcept {
        table = native_table;
        if constexpr (requires { Self::properties; }) {
            std::size_t i = 0;
            for (const PropertyDef &p : Self::properties) {
                PyGetSetDef def = p.def;
                def.doc = property_doc_text(p);
                getset_table<Self>[i++] = def;
                *p.site = p.where;
            }
        }
        if (publish_class(module, &type, cstr<name>(), table) < 0) return -1;
        if constexpr (requires { typename Self::imports; })
            if (bind_all(static_cast<typename Self::imports *>(nullptr)) < 0) return -1;
        if constexpr (requires { Self::prepare(); })
            if (Self::prepare() < 0) return -1;
        bound = true;
        if constexpr (requires { Self::methods; })
            if (install_class_functions(module, &type, cstr<name>(), Self::methods) < 0) return -1;
        return install_class_functions(module, &type, cstr<name>(), extra);
    }
};

// Defined outside the class, so that their initialisers are instantiated where `Self` is complete.
template <class Self, fixed_string Short, fixed_string Name, class Object, class Table, Subclassing Sub>
constinit PyTypeObject Class<Self, Short, Name, Object, Table, Sub>::type = complete_type();

inline constexpr std::array<FunctionDef, 0> no_functions{};

/// The module of one class `C`, published with the native method table `*Table` and, after its
/// own function objects, the module's `Extra` ones. `PyInit_<module>` returns `definition()`.
/// The module's docstring is `C::module_doc` when the class has one.
template <class C, auto *Table, const auto &Extra = no_functions> struct ClassModule {
    static constexpr auto short_name = C::short_name;
    static constexpr auto full_name = C::full_name;
    static constexpr const char *doc = [] {
        if constexpr (requires { C::module_doc; })
            return C::module_doc;
        else
            return static_cast<const char *>(nullptr);
    }();
    static int init(PyObject *module) noexcept { return C::publish(module, Table, Extra); }
    static PyObject *definition() noexcept { return Module<ClassModule>::init_def(); }
};

/// A module of functions only (no class), `tarnel.<Short>.<Short>`: its functions are declared with
/// `function<...>()` and `PyInit_<module>` returns `definition<functions>()`, or
/// `definition<functions, "docstring">()`.
template <fixed_string Short>
struct FunctionModule : module_functions<fixed_string("tarnel.") + Short + "." + Short> {
    static constexpr auto short_name = Short;
    static constexpr auto full_name = fixed_string("tarnel.") + Short + "." + Short;

    template <const auto &Functions, fixed_string Doc = ""> struct with {
        static constexpr auto short_name = Short;
        static constexpr auto full_name = FunctionModule::full_name;
        static constexpr const char *doc = Doc.size ? cstr<Doc>() : nullptr;
        static int init(PyObject *module) noexcept {
            return install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(), Functions);
        }
    };
    template <const auto &Functions, fixed_string Doc = ""> static PyObject *definition() noexcept {
        return Module<with<Functions, Doc>>::init_def();
    }
};

} // namespace tarnel
