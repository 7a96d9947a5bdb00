// A class whose instances are read-only views of a copy of one raylib record: made only through its
// native `new`, neither constructible nor subclassable from Python.
#pragma once

#include "class.hpp"

#include <type_traits>

namespace tarnel {

/// One read-only integer property over the field `Member` of the record.
template <fixed_string Name, auto Member> struct ViewField {
    static constexpr auto name = Name;
    static constexpr auto member = Member;
};

/// The class `Name` of module `Short`. `Object` is its instance record: `vtab`, then `raw` the
/// record, then zero-initialised fields of its own; `Table` its native method table.
template <fixed_string Short, fixed_string Name, class Object, class Table, class... Fields>
struct RecordView : Class<RecordView<Short, Name, Object, Table, Fields...>, Short, Name, Object, Table,
                          Subclassing::closed> {
    using Base = Class<RecordView, Short, Name, Object, Table, Subclassing::closed>;
    using Record = decltype(Object::raw);

    /// Native `new`: a view of a copy of `raw`.
    static PyObject *new_(Record raw) noexcept {
        Object *o = Base::allocate();
        if (!o) [[unlikely]] {
            add_traceback<Base::qualname + ".new">();
            return nullptr;
        }
        o->raw = raw;
        return Base::as_python(o);
    }

    template <auto Member> static PyObject *get(Object *s) noexcept {
        auto v = s->raw.*Member;
        if constexpr (std::is_unsigned_v<decltype(v)>)
            return PyLong_FromUnsignedLong(v);
        else
            return PyLong_FromLong(v);
    }

    static constexpr PropertyDef properties[] = {
        Base::template property<Fields::name, get<Fields::member>>().typed("int")...};

    static constexpr PyTypeObject slots() {
        return {
            .tp_flags = Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
        };
    }
};

} // namespace tarnel
