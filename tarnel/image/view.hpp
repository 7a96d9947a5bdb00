// A class whose instances are read-only views of a copy of one raylib record: made only through its
// native `new`, neither constructible nor subclassable from Python.
#pragma once

#include "_frame/frame.hpp"

#include <type_traits>

namespace tarnel::view {

/// One read-only integer property over a field of the record.
template <fixed_string Name, auto Member> struct Field {
    static constexpr auto name = Name;
    static constexpr auto member = Member;
};

/// The class `Name` of module `Module`. `Object` is its instance record: `vtab`, then `raw` the
/// record, then zero-initialised fields of its own; `Table` its native method table.
template <fixed_string Module, fixed_string Name, class Object, class Table, class... Fields> struct View {
    using object = Object;
    using Record = decltype(object::raw);
    static constexpr auto module = Module;
    static constexpr auto name = Name;
    static constexpr auto qualname = Module + "." + Name;
    using M = members<View>;

    static PyTypeObject type;
    static PyTypeObject *type_object() noexcept { return &type; }
    static bool check(PyObject *o) noexcept { return Py_IS_TYPE(o, &type); }
    static inline const Table *vtab = nullptr;

    /// Native `new`: a view of a copy of `raw`.
    static PyObject *new_(Record raw) noexcept {
        auto *o = reinterpret_cast<object *>(type.tp_alloc(&type, 0));
        if (!o) [[unlikely]] {
            add_traceback<qualname + ".new">();
            return nullptr;
        }
        o->vtab = vtab;
        o->raw = raw;
        return reinterpret_cast<PyObject *>(o);
    }

    template <auto Member> static PyObject *get(object *s) noexcept {
        auto v = s->raw.*Member;
        if constexpr (std::is_unsigned_v<decltype(v)>)
            return PyLong_FromUnsignedLong(v);
        else
            return PyLong_FromLong(v);
    }

    static inline PyGetSetDef getset[] = {
        {cstr<Fields::name>(), M::template getter<Fields::name, get<Fields::member>>, nullptr, "int",
         nullptr}...,
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };

    /// Publishes the class with `table` as its native method table.
    static int publish(PyObject *module, Table *table) noexcept {
        vtab = table;
        return publish_class(module, &type, cstr<name>(), table);
    }
};

template <fixed_string Module, fixed_string Name, class Object, class Table, class... Fields>
PyTypeObject View<Module, Name, Object, Table, Fields...>::type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = cstr<qualname>(),
    .tp_basicsize = sizeof(object),
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .tp_getset = getset,
};

/// The module (short name `Short`) of one view class `V` with its native method table `Table`.
template <class V, auto *Table, fixed_string Short> struct ViewModule {
    static constexpr auto short_name = Short;
    static constexpr auto full_name = V::module;
    static int init(PyObject *module) noexcept { return V::publish(module, Table); }
};

} // namespace tarnel::view
