"""The native method tables of Vector2, Vector3 and Vector4, called slot by slot through ctypes."""

import ctypes
import math
import sys

import numpy as np
import pytest

from helpers import KINDS, Table, components, entries, same_all, slots, table_address


@pytest.fixture
def table(kind):
    return Table(kind)


def fresh(r):
    """`r` is held by the caller's one name alone (the other two references: this function's
    parameter and getrefcount's argument)."""
    return sys.getrefcount(r) == 3


@pytest.mark.parametrize("k, size", [(KINDS[0], 31), (KINDS[1], 31), (KINDS[2], 30)], ids=lambda x: str(x))
def test_table_sizes(k, size):
    assert len(slots(k)) == size


def test_constructors(kind, table):
    n, cls = kind.n, kind.cls
    args = [0.1 * (i + 1) for i in range(n)]
    stored = [kind.stored(a) for a in args]
    for entry in (table.new, getattr(table, "c" + kind.components_ctor)):
        r = entry(*args)
        assert type(r) is cls and fresh(r) and components(r) == tuple(stored)

    assert components(table.cfrom_list([*args, "ignored"])) == tuple(stored)
    assert components(table.cfrom_tuple((*args, None))) == tuple(stored)
    assert components(table.cfrom_floats(*args)) == tuple(float(np.float32(a)) for a in args)

    big = [16777217, -(2**31), 2**31 - 1, 3][:n]
    assert components(table.cfrom_ints(*big)) == tuple(kind.stored(b) for b in big)

    v = kind.make()
    c = getattr(table, "c" + kind.copy_ctor)(v)
    assert c == v and c is not v and fresh(c)


def test_sequence_constructor_failures(kind, table):
    short = tuple(range(kind.n - 1))
    cases = ((table.cfrom_tuple, short, "from_tuple"), (table.cfrom_list, list(short), "from_list"))
    for entry, seq, member in cases:
        with pytest.raises(TypeError) as e:
            entry(seq)
        assert str(e.value) == (
            f"{kind.name}.{member}() takes a sequence of at least {kind.n} items, but got {kind.n - 1}"
        )
        assert entries(e)[-1] == kind.qual("c" + member)
    with pytest.raises(TypeError, match="must be real number, not str"):
        table.cfrom_list([1.0] * (kind.n - 1) + ["a"])


def test_arithmetic_entries(kind, table):
    a, b = kind.make(1.0), kind.make(10.0)
    sum_, diff = table._add(a, b), table._sub(a, b)
    assert fresh(sum_) and sum_ == a + b and fresh(diff) and diff == a - b

    for entry, op in ((table._iadd, "__add__"), (table._isub, "__sub__"), (table._imul, "__mul__")):
        v = kind.make(2.0)
        expected = getattr(v, op)(b)
        assert entry(v, b) is None and v == expected
        v = kind.make(2.0)
        expected = getattr(v, op)(v)
        entry(v, v)  # the instance as its own operand
        assert v == expected


@pytest.mark.parametrize("form", ["_sadd", "sadd0", "sadd1"])
def test_sadd_entries(kind, table, form):
    def sadd(s, new_vec, old_vec):
        if form == "_sadd":
            return table._sadd(s, new_vec, old_vec)
        return table.sadd(s, new_vec, old_vec, int(form[-1]))

    a, b = kind.make(1.0), kind.make(10.0)
    v = kind.cls()
    assert sadd(v, a, b) is None and v == b + a
    v = kind.make(3.0)
    sadd(v, v, b)  # the instance as new_vec
    assert v == kind.make(3.0) + b
    v = kind.make(3.0)
    sadd(v, a, v)  # the instance as old_vec
    assert v == kind.make(3.0) + a
    v = kind.make(3.0)
    sadd(v, v, v)
    assert v == kind.make(3.0) * 2


@pytest.mark.parametrize("flag", [0, 1])
def test_tuple_entries(kind, table, flag):
    v = kind.cls(*[2.7, -2.7, 2.5, -0.4][: kind.n])
    t = table.get_tuple(v, flag)
    assert type(t) is tuple and fresh(t) and t == components(v)
    assert table.c_get_tuple(v) == t
    assert table.get_int_tuple(v, flag) == (2, -2, 2, 0)[: kind.n]
    assert table.get_rounded_tuple(v, flag) == (3, -3, 3, 0)[: kind.n]


@pytest.mark.parametrize("flag", [0, 1])
@pytest.mark.parametrize(
    "entry, method",
    [
        ("to_round", "get_round"),
        ("to_abs", "get_abs"),
        ("to_neg", "get_neg"),
        ("to_normalized", "get_normalized"),
    ],
)
def test_in_place_entries_return_self(kind, table, flag, entry, method):
    v = kind.cls(*[2.5, -2.5, 0.5, -0.4][: kind.n])
    expected = getattr(v, method)()
    before = sys.getrefcount(v)
    r = getattr(table, entry)(v, flag)
    assert r is v
    assert sys.getrefcount(v) == before + 1  # the entry returned a new reference to self
    assert same_all(components(v), components(expected))


@pytest.mark.parametrize("flag", [0, 1])
@pytest.mark.parametrize("entry", ["get_round", "get_abs", "get_neg", "get_normalized", "copy"])
def test_copying_entries(kind, table, flag, entry):
    v = kind.cls(*[2.5, -2.5, 0.5, -0.4][: kind.n])
    before = components(v)
    r = getattr(table, entry)(v, flag)
    python = getattr(v, entry)()
    assert type(r) is kind.cls and r is not v and fresh(r)
    assert same_all(components(r), components(python))
    assert components(v) == before


@pytest.mark.parametrize("flag", [0, 1])
def test_double_entries(kind, table, flag):
    v, w = kind.make(1.0), kind.cls(*[4.0, 8.0, 1.0, 5.0][: kind.n])
    for entry in ("distance_to", "distance_squared_to", "dot"):
        r = getattr(table, entry)(v, w, flag)
        assert type(r) is float and r == getattr(v, entry)(w)
    assert table.distance_squared_to(kind.make(0.0), kind.make(0.0), flag) == 0.0
    assert math.isclose(table.distance_to(v, w, flag) ** 2, table.distance_squared_to(v, w, flag))


def test_instance_layout(kind, table):
    """Header, then the table pointer, then the components: set on every allocation, reused ones too."""
    header = object.__basicsize__
    width = np.dtype(kind.dtype).itemsize
    assert kind.cls.__basicsize__ == (header + 8 + kind.n * width + 7) // 8 * 8  # padded to 8 bytes

    def layout(v):
        address = id(v)
        pointer = ctypes.c_void_p.from_address(address + header).value
        data = np.frombuffer(ctypes.string_at(address + header + 8, kind.n * width), dtype=kind.dtype)
        return pointer, data.tolist()

    released = [kind.make(7.0) for _ in range(10)]
    del released  # the next vectors come from the free list
    for v in (
        kind.make(),
        kind.cls.__new__(kind.cls),
        kind.make() + kind.make(),
        table.new(*kind.values()),
        getattr(kind.make(), kind.swizzles[0]),
        [kind.make() for _ in range(2000)][-1],
    ):
        pointer, data = layout(v)
        assert pointer == table_address(kind.cls)
        assert data == list(components(v))
