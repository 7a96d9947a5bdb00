// Module loading: the module definition with its creation and execution steps, publishing a
// class with its native method table, and binding to another module's class at load time.
#pragma once

#include "function.hpp"

#include <cstdint>
#include <span>

namespace tarnel {

// ---------------------------------------------------------------------------------------------
// Classes and their native method tables
// ---------------------------------------------------------------------------------------------

/// The capsule under which a class publishes its native method table.
inline constexpr fixed_string vtable_key = "__pyx_vtable__";

/// The imported-class check: import `module`, take its attribute `name`, require a class whose
/// instances are at least `size` bytes (larger only warns), and fetch its native method table.
inline int import_class(const char *module, const char *name, Py_ssize_t size, PyTypeObject **type_out,
                        const void **vtable_out) noexcept {
    owned mod(PyImport_ImportModule(module));
    if (!mod) return -1;
    owned cls(PyObject_GetAttrString(mod.get(), name));
    if (!cls) return -1;
    if (!PyType_Check(cls.get())) {
        PyErr_Format(PyExc_TypeError, "%.200s.%.200s is not a type object", module, name);
        return -1;
    }
    auto *type = reinterpret_cast<PyTypeObject *>(cls.get());
    if (type->tp_basicsize < size) {
        PyErr_Format(PyExc_ValueError,
                     "%.200s.%.200s size changed, may indicate binary incompatibility. "
                     "Expected %zd from C header, got %zd from PyObject",
                     module, name, size, type->tp_basicsize);
        return -1;
    }
    if (type->tp_basicsize > size &&
        PyErr_WarnFormat(PyExc_RuntimeWarning, 0,
                         "%.200s.%.200s size changed, may indicate binary incompatibility. "
                         "Expected %zd from C header, got %zd from PyObject",
                         module, name, size, type->tp_basicsize) < 0)
        return -1;
    PyObject *key = interned<vtable_key>();
    if (!key) return -1;
    PyObject *capsule = PyDict_GetItemWithError(type->tp_dict, key);
    if (!capsule) {
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key);
        return -1;
    }
    void *vtable = PyCapsule_GetPointer(capsule, nullptr);
    if (!vtable) {
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_RuntimeError, "%.200s.%.200s has no native method table", module, name);
        return -1;
    }
    *type_out = reinterpret_cast<PyTypeObject *>(cls.release());
    *vtable_out = vtable;
    return 0;
}

/// Installs functions into a class's dictionary (or, for module functions, the module's):
/// instance methods and static methods (wrapped in `staticmethod`) as function objects.
inline int install_functions(PyObject *dict, const char *owner, const char *module,
                             std::span<const FunctionDef> defs) noexcept {
    for (const FunctionDef &d : defs) {
        if (d.site) *d.site = d.where;
        owned qualname(owner ? PyUnicode_FromFormat("%s.%s", owner, d.name) : PyUnicode_FromString(d.name));
        if (!qualname) return -1;
        owned f(make_function(d.name, qualname.get(), module, d.call, d.returns, d.signature, d.annotate,
                              d.text));
        if (!f) return -1;
        if (d.kind == FunctionDef::static_method) {
            f = owned(PyStaticMethod_New(f.get()));
            if (!f) return -1;
        }
        if (PyDict_SetItemString(dict, d.name, f.get()) < 0) return -1;
    }
    return 0;
}

/// Readies a class, publishes its native method table and sets the class in the module.
inline int publish_class(PyObject *module, PyTypeObject *type, const char *name,
                         const void *vtable) noexcept {
    if (PyType_Ready(type) < 0) return -1;
    // The capsule hands out the address; no module writes through it.
    owned capsule(PyCapsule_New(const_cast<void *>(vtable), nullptr, nullptr));
    if (!capsule) return -1;
    PyObject *key = interned<vtable_key>();
    if (!key || PyDict_SetItem(type->tp_dict, key, capsule.get()) < 0) return -1;
    if (PyModule_AddObjectRef(module, name, reinterpret_cast<PyObject *>(type)) < 0) return -1;
    return 0;
}

inline int install_class_functions(PyObject *module, PyTypeObject *type, const char *name,
                                   std::span<const FunctionDef> functions) noexcept {
    const char *module_name = PyModule_GetName(module);
    if (!module_name) return -1;
    if (install_functions(type->tp_dict, name, module_name, functions) < 0) return -1;
    PyType_Modified(type);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The module definition
// ---------------------------------------------------------------------------------------------

/// The frame of one extension module. `Descriptor` provides `short_name`, `full_name` (fixed
/// strings) and `static int init(PyObject *module)`, which fills and publishes its class or functions.
template <class Descriptor> struct Module {
    static inline PyObject *module = nullptr;     ///< the one module object of this process
    static inline int64_t first_interpreter = -1; ///< the interpreter that first created it

    static int copy_spec_attr(PyObject *spec, PyObject *dict, const char *from, const char *to,
                              bool none_too) noexcept {
        PyObject *value = nullptr;
        owned name(PyUnicode_FromString(from));
        if (!name) return -1;
        int found = lookup_attr(spec, name.get(), &value);
        if (found <= 0) return found;
        owned v(value);
        if (!none_too && value == Py_None) return 0;
        return PyDict_SetItemString(dict, to, value);
    }

    static PyObject *create(PyObject *spec, PyModuleDef *) noexcept {
        int64_t id = PyInterpreterState_GetID(PyThreadState_Get()->interp);
        if (id == -1 && PyErr_Occurred()) return nullptr;
        if (first_interpreter == -1) {
            first_interpreter = id;
        } else if (id != first_interpreter) {
            return raise(PyExc_ImportError, "Interpreter change detected - this module can only be loaded "
                                            "into one interpreter per process.");
        }
        if (module) return Py_NewRef(module);
        owned name(PyObject_GetAttrString(spec, "name"));
        if (!name) return nullptr;
        owned m(PyModule_NewObject(name.get()));
        if (!m) return nullptr;
        PyObject *dict = PyModule_GetDict(m.get());
        if (copy_spec_attr(spec, dict, "loader", "__loader__", true) < 0 ||
            copy_spec_attr(spec, dict, "origin", "__file__", true) < 0 ||
            copy_spec_attr(spec, dict, "parent", "__package__", true) < 0 ||
            copy_spec_attr(spec, dict, "submodule_search_locations", "__path__", false) < 0)
            return nullptr;
        return m.release();
    }

    static int exec_steps(PyObject *m) noexcept {
        owned builtins(PyImport_ImportModule("builtins"));
        if (!builtins || PyModule_AddObjectRef(m, "__builtins__", builtins.get()) < 0) return -1;
        owned name(PyModule_GetNameObject(m));
        if (!name || !PyDict_SetDefault(PyImport_GetModuleDict(), name.get(), m)) return -1;
        return Descriptor::init(m);
    }

    static int exec(PyObject *m) noexcept {
        if (module) {
            if (module == m) return 0;
            PyErr_Format(PyExc_RuntimeError,
                         "Module '%s' has already been imported. Re-initialisation is not supported.",
                         cstr<Descriptor::short_name>());
            return -1;
        }
        module = Py_NewRef(m);
        if (exec_steps(m) < 0) {
            add_traceback<fixed_string("init ") + Descriptor::full_name>();
            Py_CLEAR(module);
            return -1;
        }
        return 0;
    }

    static inline PyModuleDef_Slot slots[] = {
        {Py_mod_create, reinterpret_cast<void *>(create)},
        {Py_mod_exec, reinterpret_cast<void *>(exec)},
        {0, nullptr},
    };

    /// The module's docstring: `Descriptor::doc` when it has one (null: none).
    static constexpr const char *doc() noexcept {
        if constexpr (requires { Descriptor::doc; })
            return Descriptor::doc;
        else
            return nullptr;
    }

    static inline PyModuleDef def = {
        .m_base = PyModuleDef_HEAD_INIT,
        .m_name = cstr<Descriptor::short_name>(),
        .m_doc = doc(),
        .m_size = 0,
        .m_methods = nullptr,
        .m_slots = slots,
    };

    /// What `PyInit_<name>` returns.
    static PyObject *init_def() noexcept { return PyModuleDef_Init(&def); }
};

} // namespace tarnel
