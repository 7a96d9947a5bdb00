"""What Vector2, Vector3 and Vector4 share: construction, allocation, operators, protocols, methods
and properties, each test run on all three classes."""

import copy
import ctypes
import gc
import math
import operator
import pickle
import sys
import weakref
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

from helpers import KINDS, components, needs_free_lists, run_python, same_all

INF, NAN = math.inf, math.nan
PICKLING = "Pickling of struct members such as self.data must be explicitly requested with @auto_pickle(True)"


def first(kind, *values):
    """The first N of `values`."""
    return list(values[: kind.n])


def spread(kind, a, b):
    """N components: a first, b last, zeros between (so (3, 4) gives the 3-4-5 triangle in every class)."""
    return [a] + [0.0] * (kind.n - 2) + [b]


# ---------------------------------------------------------------------------------------------
# Construction
# ---------------------------------------------------------------------------------------------


def test_construction_forms(kind):
    cls, n = kind.cls, kind.n
    assert components(cls()) == (0.0,) * n
    assert repr(cls()) == f"{kind.name}({', '.join(['0.0'] * n)})"
    v = kind.make()
    assert repr(v) == f"{kind.name}({', '.join(repr(x) for x in kind.values())})"
    assert components(cls(True, *[False] * (n - 1))) == (1.0,) + (0.0,) * (n - 1)

    class Tuple(tuple):
        pass

    class List(list):
        pass

    for seq in (tuple(kind.values()), kind.values(), Tuple(kind.values()), List(kind.values())):
        assert cls(seq) == v
    c = cls(v)
    assert c == v and c is not v
    assert cls(**{}) == cls()


class Attributes:
    """An object read through its attributes because it has `clamp_magnitude_ip`."""

    clamp_magnitude_ip = None

    def __init__(self, **values):
        self.__dict__.update(values)


def test_construction_from_attributes(kind):
    values = dict(zip(kind.letters, [5, 6.5, 7, 8]))
    assert components(kind.cls(Attributes(**values))) == tuple(float(values[c]) for c in kind.letters)

    # Without clamp_magnitude_ip the same attributes mean nothing.
    class Plain:
        pass

    plain = Plain()
    plain.__dict__.update(values)
    with pytest.raises(TypeError, match=f"^{kind.name}\\(\\) invalid constructor argument: Plain$"):
        kind.cls(plain)

    # A missing attribute: AttributeError, the components read before it keep their new values.
    v = kind.cls()
    partial = dict(list(values.items())[:-1])
    with pytest.raises(AttributeError):
        v.__init__(Attributes(**partial))
    assert components(v) == tuple(float(x) for x in partial.values()) + (0.0,)


def test_clamp_magnitude_ip_is_looked_up_as_hasattr_does(kind):
    class Raising(tuple):
        def __init__(self, items, error):
            self.error = error

        @property
        def clamp_magnitude_ip(self):
            raise self.error

        def __new__(cls, items, error):
            return super().__new__(cls, items)

    # AttributeError means absent: the tuple is then taken as a sequence.
    assert kind.cls(Raising(kind.values(), AttributeError("no"))) == kind.make()
    with pytest.raises(ValueError, match="looked up"):
        kind.cls(Raising(kind.values(), ValueError("looked up")))


@pytest.mark.parametrize("count", range(6))
def test_construction_argument_count(kind, count):
    if count in (0, 1, kind.n):
        pytest.skip(f"{count} is a valid argument count of {kind.name}")
    with pytest.raises(TypeError) as e:
        kind.cls(*range(count))
    assert str(e.value) == f"{kind.name}() takes 0, 1, or {kind.n} arguments, but {count} were given"


@pytest.mark.parametrize("length", [0, 1, 5, 6])
@pytest.mark.parametrize("seq_type", [tuple, list])
def test_construction_sequence_length(kind, length, seq_type):
    if length == kind.n:
        pytest.skip(f"{length} is the length {kind.name} takes")
    with pytest.raises(TypeError) as e:
        kind.cls(seq_type(range(length)))
    assert str(e.value) == f"{kind.name}() takes a sequence of length {kind.n}, but got {length}"


@pytest.mark.parametrize(
    "argument, type_name",
    [
        ("ab", "str"),
        (None, "NoneType"),
        (5, "int"),
        (2.5, "float"),
        ({}, "dict"),
        (range(2), "range"),
        (np.zeros(4), "ndarray"),
    ],
    ids=repr,
)
def test_invalid_constructor_argument(kind, argument, type_name):
    with pytest.raises(TypeError) as e:
        kind.cls(argument)
    assert str(e.value) == f"{kind.name}() invalid constructor argument: {type_name}"


def test_no_vector_class_converts_into_another(kind):
    for other in KINDS:
        if other is not kind:
            with pytest.raises(TypeError) as e:
                kind.cls(other.make())
            assert str(e.value) == f"{kind.name}() invalid constructor argument: {other.name}"
            with pytest.raises(TypeError):
                getattr(kind.cls, kind.copy_ctor)(other.make())


def test_construction_refuses_keywords(kind):
    with pytest.raises(TypeError):
        kind.cls(x=1)
    with pytest.raises(TypeError):
        kind.cls(*kind.values(), x=1)
    v = kind.make()
    with pytest.raises(TypeError):
        v.__init__(x=1)
    assert v == kind.make()


def test_init_stores_each_component_as_converted(kind):
    v = kind.make(10.0)
    with pytest.raises(TypeError):
        v.__init__(*range(7, 7 + kind.n - 1), "a")
    assert components(v) == tuple(float(x) for x in range(7, 7 + kind.n - 1)) + (kind.n + 9.0,)

    v = kind.make(10.0)
    with pytest.raises(TypeError):
        v.__init__([7, "a"] + [0] * (kind.n - 2))
    assert components(v)[:2] == (7.0, 11.0)

    v = kind.make(10.0)
    v.__init__()
    assert components(v) == (0.0,) * kind.n


def test_new_ignores_arguments(kind):
    assert components(kind.cls.__new__(kind.cls, *kind.values())) == (0.0,) * kind.n
    with pytest.raises(TypeError):
        kind.cls.__new__(int)


# ---------------------------------------------------------------------------------------------
# Static constructors
# ---------------------------------------------------------------------------------------------


def test_static_constructors(kind):
    cls, n = kind.cls, kind.n
    v = kind.make()
    c = getattr(cls, kind.copy_ctor)(v)
    assert c == v and c is not v
    assert cls.from_tuple((*kind.values(), "ignored")) == v
    assert cls.from_list([*kind.values(), "ignored"]) == v
    assert getattr(cls, kind.components_ctor)(*kind.values()) == v

    assert components(cls.from_ints(1.9, -1.9, *[True] * (n - 2))) == (1.0, -1.0) + (1.0,) * (n - 2)
    assert cls.from_ints(16777217, *[0] * (n - 1)).x == (16777216.0 if kind.single else 16777217.0)
    with pytest.raises(OverflowError):
        cls.from_ints(2**31, *[0] * (n - 1))

    # from_floats rounds to 32-bit floats in every class; the component constructor stores as
    # the class stores.
    assert cls.from_floats(0.1, *[0] * (n - 1)).x == 0.10000000149011612
    assert getattr(cls, kind.components_ctor)(0.1, *[0] * (n - 1)).x == kind.stored(0.1)
    assert cls(0.1, *[0] * (n - 1)).x == kind.stored(0.1)


@pytest.mark.parametrize(
    "member, argument",
    [
        ("from_tuple", [1, 2, 3, 4]),
        ("from_list", (1, 2, 3, 4)),
        ("from_tuple", None),
        ("from_list", None),
        ("from_tuple", type("T", (tuple,), {})((1, 2, 3, 4))),
        ("from_list", type("L", (list,), {})([1, 2, 3, 4])),
        ("copy", None),
        ("copy", (1, 2, 3, 4)),
    ],
    ids=[
        "tuple-given-list",
        "list-given-tuple",
        "tuple-None",
        "list-None",
        "tuple-subclass",
        "list-subclass",
        "vector-None",
        "vector-tuple",
    ],
)
def test_static_constructor_refusals(kind, member, argument):
    member = kind.copy_ctor if member == "copy" else member
    with pytest.raises(TypeError):
        getattr(kind.cls, member)(argument)


@pytest.mark.parametrize("member, seq_type", [("from_tuple", tuple), ("from_list", list)])
def test_static_constructor_short_sequence(kind, member, seq_type):
    class Item(float):
        converted = 0

        def __float__(self):
            Item.converted += 1
            return 1.0

    for length in range(kind.n):
        with pytest.raises(TypeError) as e:
            getattr(kind.cls, member)(seq_type([Item()] * length))
        assert str(e.value) == (
            f"{kind.name}.{member}() takes a sequence of at least {kind.n} items, but got {length}"
        )
    assert Item.converted == 0  # refused before any item converts


def test_list_shrinking_while_items_convert():
    # An item's __float__ empties the list: the constructor must notice, not read freed items.
    proc = run_python(
        """
        import gc
        from tarnel.vector2.vector2 import Vector2
        from tarnel.vector3.vector3 import Vector3
        from tarnel.vector4.vector4 import Vector4

        class Clearing:
            def __init__(self, target):
                self.target = target
            def __float__(self):
                self.target.clear()
                gc.collect()
                return 1.0

        for cls, n in ((Vector2, 2), (Vector3, 3), (Vector4, 4)):
            for at in range(n):
                items = [float(i) + 0.5 for i in range(n)]
                items[at] = Clearing(items)
                items.append(object())
                try:
                    cls.from_list(items)
                except TypeError as e:
                    print(cls.__name__, at, e)
                else:
                    print(cls.__name__, at, "no error")
        """
    )
    lines = proc.stdout.splitlines()
    assert len(lines) == 9
    for line in lines:
        name, at, message = line.split(" ", 2)
        n = int(name[-1])
        if int(at) == n - 1:  # the last item cleared the list after the others were read
            assert message == "no error"
        else:
            assert message == f"{name}.from_list() takes a sequence of at least {n} items, but got 0"


# ---------------------------------------------------------------------------------------------
# Allocation: the free list
# ---------------------------------------------------------------------------------------------


@pytest.fixture
def no_gc():
    gc.collect()
    gc.disable()
    yield
    gc.enable()


def drain(cls):
    """Takes whatever the free list holds (at most 1000 objects), so that it is empty."""
    return [cls.__new__(cls) for _ in range(1000)]


@needs_free_lists
def test_free_list_starts_reused_objects_from_zero(kind, no_gc):
    held = drain(kind.cls)
    released = [kind.make(100.0 + i) for i in range(1000)]  # all fresh: the list is empty
    del released  # all 1000 go to the list
    reused = [kind.cls.__new__(kind.cls) for _ in range(1000)]
    assert all(components(v) == (0.0,) * kind.n for v in reused)
    del held


def blocks_freed_dropping(box):
    """How many memory blocks dropping the one object in the list `box` frees, less one (this
    function's own int `before` is counted the same way in every call)."""
    before = sys.getallocatedblocks()
    box.pop()
    return before - sys.getallocatedblocks()


@needs_free_lists
def test_free_list_holds_1000_objects(kind, no_gc):
    cls = kind.cls
    held = drain(cls)
    extra = [cls.__new__(cls) for _ in range(600)]  # fresh objects
    last = [held.pop()]
    del held  # 999 go to the list
    kept = blocks_freed_dropping(last)  # the 1000th is kept
    freed = blocks_freed_dropping([extra.pop()])  # the list is full: this one's memory is freed
    assert freed == kept + 1

    before = sys.getallocatedblocks()
    del extra  # 599 more, all freed
    assert before - sys.getallocatedblocks() >= 599

    held = drain(cls)
    fresh = [cls.__new__(cls) for _ in range(500)]
    before = sys.getallocatedblocks()
    del fresh  # into the emptied list: nothing freed but the list's own storage
    assert before - sys.getallocatedblocks() < 10
    del held


@needs_free_lists
def test_results_come_from_the_free_list(kind, no_gc):
    # A result taken from the free list costs the allocator nothing: making 200 results, each
    # replacing the one before (which goes back to the list), leaves the block count as it was.
    # Results taken from the allocator instead would fill the list and then hold 200 new blocks.
    v, w = kind.make(1.0), kind.make(5.0)
    cls, swizzle, values, ints = kind.cls, kind.swizzles[-1], kind.values(), list(range(kind.n))
    copy_ctor, singles = getattr(cls, kind.copy_ctor), (1.5,) * kind.n
    makers = {
        "+": lambda: v + w,
        "-": lambda: v - w,
        "*": lambda: v * w,
        "/": lambda: v / w,
        "//": lambda: v // w,
        "*s": lambda: v * 2.5,
        "/s": lambda: v / 3,
        "//s": lambda: v // 1.5,
        "neg": lambda: -v,
        "swizzle": lambda: getattr(v, swizzle),
        "get_round": v.get_round,
        "get_abs": v.get_abs,
        "get_neg": v.get_neg,
        "get_normalized": v.get_normalized,
        "copy": v.copy,
        "__copy__": v.__copy__,
        "Vector()": cls,
        "Vector(values)": lambda: cls(*values),
        "Vector(v)": lambda: cls(v),
        "from_ints": lambda: cls.from_ints(*ints),
        "copy constructor": lambda: copy_ctor(v),
        "from_tuple": lambda: cls.from_tuple(singles),
    }
    held = drain(cls)  # an empty list, so that objects released by a bypass would stay in it
    box = [None]
    for name, make in makers.items():
        before = sys.getallocatedblocks()
        for _ in range(200):
            box[0] = make()
        grown = sys.getallocatedblocks() - before
        assert grown < 20, name
    del held


# ---------------------------------------------------------------------------------------------
# Operators
# ---------------------------------------------------------------------------------------------


def test_arithmetic(kind):
    cls = kind.cls
    a, b = cls(*first(kind, 1, 2, 3, 4)), cls(*first(kind, 3, 5, 6, 8))
    assert components(a + b) == tuple(first(kind, 4.0, 7.0, 9.0, 12.0))
    assert components(a - b) == tuple(first(kind, -2.0, -3.0, -3.0, -4.0))
    assert components(a * b) == tuple(first(kind, 3.0, 10.0, 18.0, 32.0))
    assert components(b / cls(*first(kind, 2, 5, 4, 16))) == tuple(first(kind, 1.5, 1.0, 1.5, 0.5))
    assert components(b // cls(*first(kind, 2, 2, 4, -3))) == tuple(first(kind, 1.0, 2.0, 1.0, -3.0))
    assert components(a * 3) == tuple(first(kind, 3.0, 6.0, 9.0, 12.0))
    assert components(a * True) == components(a)
    assert components(a * 0.5) == tuple(first(kind, 0.5, 1.0, 1.5, 2.0))
    assert components(a / 2) == tuple(first(kind, 0.5, 1.0, 1.5, 2.0))
    assert components(cls(*first(kind, 7, -7, 7.5, -0.5)) // 2) == tuple(first(kind, 3.0, -4.0, 3.0, -1.0))
    assert components(a * np.float64(2)) == components(a * 2)  # a float subclass is a number here
    # The operands are unchanged, and every result is a new vector.
    assert components(a) == tuple(first(kind, 1.0, 2.0, 3.0, 4.0))
    for r in (a + b, a * 1, a / 1, a // 1):
        assert r is not a


def test_floor_division_divides(kind):
    # x * (1/x) is below 1 for x = 41 in single precision and for x = 49 in double precision:
    # a division through a reciprocal would floor these quotients to 0.
    v = kind.cls(*first(kind, 49, 41, 49, 41))
    assert components(v // v) == (1.0,) * kind.n
    assert (v // 49).x == 1.0 and (v // 41).y == 1.0
    u = kind.cls(*first(kind, 49, 1, 41, 1))
    assert components(u // kind.cls(*first(kind, 49, 1, 41, 1))) == (1.0,) * kind.n


@pytest.mark.parametrize(
    "operation",
    [
        lambda v: v + tuple(components(v)),
        lambda v: v + 1,
        lambda v: v - None,
        lambda v: v - list(components(v)),
        lambda v: tuple(components(v)) + v,
        lambda v: 2 * v,
        lambda v: 2 / v,
        lambda v: 2 // v,
        lambda v: 2 - v,
        lambda v: v * "a",
        lambda v: v / "a",
        lambda v: v // None,
        lambda v: v * Decimal(2),
        lambda v: v / Fraction(1, 2),
        lambda v: v * 1j,
        lambda v: v @ v,
        lambda v: v % 2,
        lambda v: v**2,
        lambda v: divmod(v, 2),
        lambda v: v << 1,
        lambda v: +v,
        lambda v: abs(v),
        lambda v: ~v,
        lambda v: int(v),
        lambda v: float(v),
        lambda v: operator.index(v),
        lambda v: round(v),
        lambda v: v < v,
        lambda v: v <= v,
        lambda v: v > v,
        lambda v: v >= v,
    ],
    ids=[
        "v+tuple",
        "v+1",
        "v-None",
        "v-list",
        "tuple+v",
        "2*v",
        "2/v",
        "2//v",
        "2-v",
        "v*str",
        "v/str",
        "v//None",
        "v*Decimal",
        "v/Fraction",
        "v*complex",
        "v@v",
        "v%2",
        "v**2",
        "divmod",
        "v<<1",
        "+v",
        "abs",
        "~v",
        "int",
        "float",
        "index",
        "round",
        "<",
        "<=",
        ">",
        ">=",
    ],
)
def test_unsupported_operations(kind, operation):
    v = kind.make()
    with pytest.raises(TypeError):
        operation(v)
    assert v == kind.make()


def test_other_vector_classes_are_refused_as_operands(kind):
    v = kind.make()
    for other in KINDS:
        if other is not kind:
            w = other.make()
            for op in (
                operator.add,
                operator.sub,
                operator.mul,
                operator.truediv,
                operator.floordiv,
                operator.iadd,
                operator.isub,
                operator.imul,
            ):
                with pytest.raises(TypeError):
                    op(v, w)
            assert v == kind.make() and v != w


def test_operator_methods_by_name(kind):
    v, w = kind.make(1.0), kind.make(2.0)
    assert v.__add__(w) == v + w and v.__sub__(w) == v - w
    assert kind.cls.__add__(v, w) == v + w
    assert v.__mul__(2) == v * 2 and v.__truediv__(w) == v / w and v.__floordiv__(2) == v // 2
    for name in ("__mul__", "__truediv__", "__floordiv__"):
        assert getattr(v, name)("a") is NotImplemented
        assert getattr(v, name)(None) is NotImplemented
    for name in ("__add__", "__sub__"):
        with pytest.raises(TypeError):
            getattr(v, name)(1)
        with pytest.raises(TypeError):
            getattr(v, name)(None)


def test_in_place_operators(kind):
    a, b = kind.make(1.0), kind.make(5.0)
    pairs = ((operator.iadd, operator.add), (operator.isub, operator.sub), (operator.imul, operator.mul))
    for op, plain in pairs:
        v = kind.make(1.0)
        alias = v
        v = op(v, b)
        assert v is alias and v == plain(a, b)
        v = kind.make(1.0)
        v = op(v, v)  # the vector as its own operand
        assert v == plain(a, a)

    # True and floor division have no in-place form: the name is rebound to a new vector.
    for op, plain in ((operator.itruediv, operator.truediv), (operator.ifloordiv, operator.floordiv)):
        for divisor in (2, b):
            v = kind.make(1.0)
            alias = v
            v = op(v, divisor)
            assert v is not alias and alias == a and v == plain(a, divisor)


@pytest.mark.parametrize("operand", [2, 2.0, None, (1, 2, 3, 4), "a"], ids=repr)
@pytest.mark.parametrize("op", [operator.iadd, operator.isub, operator.imul], ids=["+=", "-=", "*="])
def test_in_place_refusals_leave_the_vector_unchanged(kind, op, operand):
    v = kind.make()
    with pytest.raises(TypeError):
        op(v, operand)
    assert components(v) == tuple(kind.values())


def test_negation(kind):
    v = -kind.cls(*first(kind, 0, 1, -2, -0.0))
    assert same_all(components(v), first(kind, -0.0, -1.0, 2.0, 0.0))
    assert repr(-kind.cls()) == f"{kind.name}({', '.join(['-0.0'] * kind.n)})"


# ---------------------------------------------------------------------------------------------
# Equality, hashing, length, indexing, iteration, printing
# ---------------------------------------------------------------------------------------------


def test_equality(kind):
    v = kind.make()
    assert v == kind.cls(*[float(x) for x in kind.values()])
    assert not (v != kind.make())
    assert kind.cls() == kind.cls(*[-0.0] * kind.n)
    for i in range(kind.n):
        w = kind.make()
        w[i] += 1
        assert v != w and not (v == w)
    for other in (tuple(kind.values()), list(kind.values()), None, 1, "a"):
        assert (v == other) is False and (v != other) is True
        assert (other == v) is False and (other != v) is True
    assert v.__eq__(tuple(kind.values())) is False  # False itself, not NotImplemented
    assert kind.cls.__lt__(v, v) is NotImplemented


@pytest.mark.parametrize(
    "value",
    [
        -1.0,
        -2.0,
        0.5,
        -0.0,
        2.0**24 + 2,
        2.0**60,
        -(2.0**61),
        2.0**61,
        2.0**61 - 2**40,
        2.0**62,
        1e300,
        -1e-300,
        INF,
        -INF,
    ],
    ids=repr,
)
def test_hash_of_a_component(kind, value):
    v = kind.cls(*[value] * kind.n)
    assert hash(v) == hash(components(v))


def test_hash(kind):
    v = kind.cls(*first(kind, 1, 2.5, -0.0, 1e30))
    assert hash(v) == hash(components(v))
    assert hash(kind.make()) == hash(tuple(int(x) for x in kind.values()))
    assert hash(kind.cls()) == hash(kind.cls(*[-0.0] * kind.n))
    v = kind.make()
    table = {v: "found"}
    assert table[kind.make()] == "found"
    v.x = 100
    assert hash(v) == hash(components(v))
    assert kind.make() not in table and v not in table  # the hash follows the components


def tuple_hash(lanes):
    """CPython's hash of a tuple whose items hash to `lanes` (its xxHash-based combination)."""
    prime1, prime2, prime5, mask = 11400714785074694791, 14029467366897019727, 2870177450012600261, 2**64 - 1
    acc = prime5
    for lane in lanes:
        acc = (acc + (lane & mask) * prime2) & mask
        acc = ((acc << 31) | (acc >> 33)) & mask
        acc = (acc * prime1) & mask
    acc = (acc + (len(lanes) ^ (prime5 ^ 3527539))) & mask
    if acc == mask:
        return 1546275796
    return acc - 2**64 if acc >= 2**63 else acc


def random_components(kind, count, seed):
    """`count` vectors' worth of components from random bit patterns of the component type, with
    zeros, subnormals, the extremes, infinities and NaNs of both signs among them."""
    unsigned = np.uint32 if kind.single else np.uint64
    info = np.finfo(kind.dtype)
    special = [
        0.0,
        -0.0,
        info.smallest_subnormal,
        -info.smallest_subnormal,
        info.tiny,
        info.max,
        -info.max,
        INF,
        -INF,
        NAN,
        -NAN,
        0.5,
        -1.0,
        2.0**52 + 0.5,
    ]
    patterns = np.random.default_rng(seed).integers(0, np.iinfo(unsigned).max, count * kind.n, dtype=unsigned)
    values = [float(x) for x in patterns.view(kind.dtype)]
    values[: len(special)] = [float(kind.dtype(x)) for x in special]
    return [values[i : i + kind.n] for i in range(0, len(values), kind.n)]


def test_hash_matches_the_floats_hashes_over_random_bit_patterns(kind):
    assert tuple_hash([hash(x) for x in (1.5, -0.0, INF)]) == hash((1.5, -0.0, INF))
    for xs in random_components(kind, 3000, seed=kind.n):
        v = kind.cls(*xs)
        assert components(v) == pytest.approx(xs, nan_ok=True, rel=0, abs=0)
        # A NaN float hashes by its object's identity; a NaN component hashes by the vector's.
        lanes = [object.__hash__(v) if math.isnan(x) else hash(x) for x in xs]
        assert hash(v) == tuple_hash(lanes), xs
        if not any(math.isnan(x) for x in xs):
            assert hash(v) == hash(tuple(xs))


def test_length_and_truth(kind):
    assert len(kind.cls()) == kind.n
    assert bool(kind.cls()) is True
    assert bool(kind.cls(*[-0.0] * kind.n))


def test_indexing(kind):
    v = kind.make()
    for i in range(kind.n):
        assert v[i] == kind.values()[i] and type(v[i]) is float
        assert v[i + 0.9] == v[i]
    assert v[True] == v[1] and v[np.int64(1)] == v[1]
    for bad in (kind.n, -1, -kind.n, 2**31 - 1):
        with pytest.raises(IndexError) as e:
            v[bad]
        assert str(e.value) == "Vector index out of range"
    refused = ((slice(0, 1), TypeError), ("0", TypeError), (None, TypeError), (2**31, OverflowError))
    for bad, exception in refused:
        with pytest.raises(exception):
            v[bad]


class Recorder:
    """A value whose conversion is recorded."""

    def __init__(self):
        self.calls = 0

    def __float__(self):
        self.calls += 1
        return 9.0


def test_item_assignment(kind):
    v = kind.make()
    v[0] = 5
    v[1.9] = 7
    assert components(v)[:2] == (5.0, 7.0)
    v[kind.n - 1] = 1e39
    assert v[kind.n - 1] == kind.stored(1e39)

    v = kind.make()
    with pytest.raises(IndexError) as e:
        v[kind.n] = 5
    assert str(e.value) == "Vector index out of range"
    with pytest.raises(IndexError):
        v[-1] = 5
    # The value is converted before the index is checked, and the index before the value.
    with pytest.raises(TypeError, match="must be real number"):
        v[kind.n + 1] = "a"
    recorder = Recorder()
    with pytest.raises(TypeError):
        v["a"] = recorder
    with pytest.raises(OverflowError):
        v[2**31] = recorder
    assert recorder.calls == 0
    with pytest.raises(IndexError):
        v[kind.n] = recorder
    assert recorder.calls == 1
    assert v == kind.make()

    with pytest.raises(NotImplementedError):
        del v[0]
    with pytest.raises(NotImplementedError):
        del v[kind.n]
    assert v == kind.make()


def test_iteration(kind):
    v = kind.make()
    values = [float(x) for x in kind.values()]
    assert list(v) == values
    assert [*v] == values
    assert list(reversed(v)) == values[::-1]
    assert values[-1] in v and 0.5 not in v
    assert sum(v) == sum(values)
    assert np.array(v).tolist() == values
    assert not hasattr(v, "__iter__") and not hasattr(v, "__contains__")


def test_the_error_that_ends_iteration_is_never_changed_while_someone_holds_it(kind):
    # The item slot raises its IndexError past the end; the instance it reuses for that must not
    # be one that a caller still holds.
    get_item = ctypes.pythonapi.PySequence_GetItem
    get_item.restype = ctypes.py_object
    get_item.argtypes = [ctypes.py_object, ctypes.c_ssize_t]
    v = kind.make()
    with pytest.raises(IndexError) as held:
        get_item(v, kind.n)
    kept, kept_tb = held.value, held.value.__traceback__
    assert kept_tb is not None
    try:
        raise ValueError("being handled")
    except ValueError:
        a, *rest = v
    assert kept.__traceback__ is kept_tb and kept.__context__ is None
    with pytest.raises(IndexError) as again:
        get_item(v, kind.n)
    assert again.value is not kept and str(again.value) == "Vector index out of range"
    assert again.value.__context__ is None


# Ways a handler may change the IndexError it caught from the item slot before dropping it.
ESCAPED_ERROR_CHANGES = {
    "note": "e.add_note('seen')",
    "args": "e.args = ('changed', 1)",
    "attribute": "e.extra = 1",
    "cause": "e.__cause__ = KeyError('cause')",
    "context": "e.__context__ = KeyError('context')",
    "suppress_context": "e.__suppress_context__ = True",
}


@pytest.mark.parametrize("change", ESCAPED_ERROR_CHANGES.values(), ids=ESCAPED_ERROR_CHANGES)
def test_the_error_that_ends_iteration_comes_back_as_fresh_after_a_handler_changed_it(change):
    # bisect calls the item slot directly, so the kept instance reaches Python code, which may
    # change it and drop it; the next end of iteration must not show any of that.
    run_python(
        f"""
        import bisect
        from tarnel.vector2 import Vector2
        from tarnel.vector3 import Vector3
        from tarnel.vector4 import Vector4

        def state(e):
            return (type(e), e.args, getattr(e, "__notes__", None), dict(vars(e)), e.__cause__,
                    e.__context__, e.__suppress_context__)

        fresh = state(IndexError("Vector index out of range"))
        for v in (Vector2(1, 2), Vector3(1, 2, 3), Vector4(1, 2, 3, 4)):
            for round in range(2):
                try:
                    bisect.bisect_left(v, 10.0, 0, 50)
                except IndexError as e:
                    assert state(e) == fresh, (round, state(e))
                    {change}
            a, *rest = v
            assert state(IndexError("Vector index out of range")) == fresh
            try:
                bisect.bisect_left(v, 10.0, 0, 50)
            except IndexError as e:
                assert state(e) == fresh, state(e)
        """
    )


def test_repr(kind):
    values = first(kind, -0.0, INF, 0.1, NAN)
    v = kind.cls(*values)
    expected = f"{kind.name}({', '.join(repr(kind.stored(x)) for x in values)})"
    assert repr(v) == str(v) == expected
    tiny = repr(kind.stored(1e-45))
    assert repr(kind.cls(*[1e-45] * kind.n)) == f"{kind.name}({', '.join([tiny] * kind.n)})"
    if kind.single:
        assert repr(kind.cls(0.1, *[0.5] * (kind.n - 1))).startswith(f"{kind.name}(0.10000000149011612, 0.5")


def test_copying(kind):
    v = kind.make()
    for c in (
        copy.copy(v),
        copy.deepcopy(v),
        v.copy(),
        v.__copy__(),
        v.__deepcopy__({}),
        v.__deepcopy__(None),
    ):
        assert type(c) is kind.cls and c == v and c is not v
    nested = copy.deepcopy([v, v])
    assert nested[0] == v and nested[0] is not v


def test_pickling_is_refused(kind):
    v = kind.make()
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        with pytest.raises(TypeError) as e:
            pickle.dumps(v, protocol)
        assert str(e.value) == PICKLING
    for call in (v.__reduce__, lambda: v.__setstate__(()), lambda: v.__reduce_ex__(2)):
        with pytest.raises(TypeError) as e:
            call()
        assert str(e.value) == PICKLING
    with pytest.raises(TypeError):
        v.__reduce__(1)
    with pytest.raises(TypeError):
        v.__setstate__()


# ---------------------------------------------------------------------------------------------
# The class
# ---------------------------------------------------------------------------------------------


def test_class_is_closed(kind):
    cls = kind.cls
    assert cls.__bases__ == (object,) and cls.__doc__ is None
    assert cls.__module__ == kind.module and cls.__qualname__ == kind.name
    for name in ("foo", "from_tuple", "x", "__add__"):
        with pytest.raises(TypeError):
            setattr(cls, name, 1)
        with pytest.raises(TypeError):
            delattr(cls, name)
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})

    v = kind.make()
    assert not hasattr(v, "__dict__")
    with pytest.raises(AttributeError):
        v.foo = 1
    with pytest.raises(TypeError):
        weakref.ref(v)
    assert not gc.is_tracked(v)


SLOT_METHODS = {
    "__new__", "__init__", "__repr__", "__hash__",
    "__lt__", "__le__", "__eq__", "__ne__", "__gt__", "__ge__",
    "__add__", "__radd__", "__sub__", "__rsub__", "__mul__", "__rmul__",
    "__truediv__", "__rtruediv__", "__floordiv__", "__rfloordiv__",
    "__neg__", "__iadd__", "__isub__", "__imul__",
    "__len__", "__getitem__", "__setitem__", "__delitem__",
}  # fmt: skip


def test_exactly_the_listed_protocol_slots(kind):
    own = {name for name in vars(kind.cls) if name.startswith("__") and name.endswith("__")}
    methods = {"__copy__", "__deepcopy__", "__reduce__", "__setstate__", "__pyx_vtable__", "__doc__"}
    assert own == SLOT_METHODS | methods
    # str comes from repr, truth from the length, iteration and `in` from the item slot.
    assert kind.cls.__str__ is object.__str__


# ---------------------------------------------------------------------------------------------
# Properties
# ---------------------------------------------------------------------------------------------


def test_property_table_order(kind):
    getsets = [name for name, d in vars(kind.cls).items() if type(d).__name__ == "getset_descriptor"]
    assert getsets == list(kind.letters) + list(kind.swizzles) + ["length"]


def test_component_properties(kind):
    v = kind.make()
    for i, letter in enumerate(kind.letters):
        assert getattr(v, letter) == v[i] and type(getattr(v, letter)) is float
        setattr(v, letter, 3)
        assert v[i] == 3.0
        setattr(v, letter, 0.1)
        assert v[i] == kind.stored(0.1)
        setattr(v, letter, 1e39)
        assert v[i] == kind.stored(1e39)

    v = kind.make()
    for letter in kind.letters:
        for bad, exception in (("a", TypeError), (None, TypeError), (10**400, OverflowError)):
            with pytest.raises(exception):
                setattr(v, letter, bad)
        with pytest.raises(NotImplementedError, match="__del__"):
            delattr(v, letter)
    assert v == kind.make()


def test_swizzles(kind):
    v = kind.make()
    for name in kind.swizzles:
        s = getattr(v, name)
        assert type(s) is kind.cls and s is not v
        assert components(s) == tuple(getattr(v, c) for c in name)
        with pytest.raises(AttributeError):
            setattr(v, name, v)
        with pytest.raises(AttributeError):
            delattr(v, name)
    identity = getattr(v, kind.letters)
    assert identity == v and identity is not v
    v.x = 100
    assert identity.x == 1.0 and getattr(v, kind.letters) is not identity


def test_swizzles_copy_bits(kind):
    v = kind.cls(*first(kind, -0.0, INF, NAN, -INF))
    for name in kind.swizzles:
        assert same_all(components(getattr(v, name)), [getattr(v, c) for c in name], kind.dtype)


def test_no_other_swizzles(kind):
    v = kind.make()
    for length in {2, 3, 4, 5} - {kind.n}:
        name = (kind.letters * 3)[:length]
        with pytest.raises(AttributeError):
            getattr(v, name)
    with pytest.raises(AttributeError):
        v.xq


def test_length_property(kind):
    v = kind.cls(*spread(kind, 3, 4))
    assert v.length == 5.0 and type(v.length) is float
    with pytest.raises(AttributeError):
        v.length = 1
    with pytest.raises(AttributeError):
        del v.length


# ---------------------------------------------------------------------------------------------
# Methods
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize("name", ["to_round", "to_abs", "to_neg", "to_normalized"])
def test_to_methods_return_the_instance(kind, name):
    v = kind.make()
    expected = getattr(v, "get" + name[2:])()
    assert getattr(v, name)() is v and v == expected


@pytest.mark.parametrize("name", ["get_round", "get_abs", "get_neg", "get_normalized", "copy"])
def test_get_methods_leave_the_instance(kind, name):
    v = kind.cls(*first(kind, 2.5, -1.5, 3.25, -0.0))
    before = components(v)
    r = getattr(v, name)()
    assert type(r) is kind.cls and r is not v
    assert same_all(components(v), before)


def test_rounding(kind):
    v = kind.cls(*first(kind, 2.5, -2.5, 0.5, -0.4))
    assert same_all(components(v.get_round()), first(kind, 3.0, -3.0, 1.0, -0.0))
    assert v.get_rounded_tuple() == tuple(first(kind, 3, -3, 1, 0))
    v = kind.cls(*first(kind, 0.5, -0.4, 2.5, -2.5))
    assert same_all(components(v.get_round()), first(kind, 1.0, -0.0, 3.0, -3.0))
    big = 2.0**23 + 1  # beyond 2**23 every single-precision value is an integer
    assert kind.cls(*[big] * kind.n).get_round().x == big
    assert kind.cls(*first(kind, 2.7, -2.7, 0.9, -0.9)).get_int_tuple() == tuple(first(kind, 2, -2, 0, 0))
    assert all(type(i) is int for i in v.get_int_tuple() + v.get_rounded_tuple())
    assert v.get_tuple() == components(v) and all(type(x) is float for x in v.get_tuple())


def test_abs_and_neg(kind):
    v = kind.cls(*first(kind, -0.0, -1, 2, 0.0))
    assert same_all(components(v.get_abs()), first(kind, 0.0, 1.0, 2.0, 0.0))
    assert same_all(components(v.get_neg()), first(kind, 0.0, 1.0, -2.0, -0.0))
    negated = kind.cls(*first(kind, 0, 1, 0, 0)).get_neg()
    assert repr(negated) == f"{kind.name}(-0.0, -1.0{', -0.0' * (kind.n - 2)})"
    v = kind.cls(*first(kind, 3, -4, 5, -6))
    assert all(c <= 0 for c in v.to_abs().to_neg())


def test_normalisation(kind):
    v = kind.cls(*spread(kind, 3, 4))
    r = 1 / 5  # one reciprocal of the length, then a product per component
    assert components(v.get_normalized()) == tuple(kind.stored(x * r) for x in spread(kind, 3, 4))
    if kind.single:
        assert components(v.get_normalized())[:: kind.n - 1] == (0.6000000238418579, 0.800000011920929)
    assert components(kind.cls().get_normalized()) == (0.0,) * kind.n
    v = kind.cls()
    assert v.to_normalized() is v and components(v) == (0.0,) * kind.n
    # In single precision the squared length of a tiny vector underflows to 0.
    tiny = kind.cls(1e-30, *[0] * (kind.n - 1)).get_normalized()
    assert components(tiny) == ((0.0,) * kind.n if kind.single else (1.0,) + (0.0,) * (kind.n - 1))


def test_length_and_distances(kind):
    huge = kind.cls(1e20, *[0] * (kind.n - 1))
    if kind.single:
        assert huge.length == INF  # the squared length overflows in single precision
        assert huge.distance_to(kind.cls()) == 1.0000000200408773e20  # the distances do not
    else:
        assert huge.length == 1e20 == huge.distance_to(kind.cls())
    a = kind.cls(*spread(kind, 1, 4))
    b = kind.cls(*spread(kind, 4, 8))
    assert a.distance_squared_to(b) == 25.0 and a.distance_to(b) == 5.0
    assert a.distance_to(a) == 0.0


def test_dot(kind):
    a, b = kind.make(1.0), kind.make(4.0)
    assert a.dot(b) == sum(x * y for x, y in zip(kind.values(1.0), kind.values(4.0)))
    assert a.dot(other=b) == a.dot(b) == b.dot(a)
    for bad in (tuple(b), None, 1.0):
        with pytest.raises(TypeError):
            a.dot(bad)
        with pytest.raises(TypeError):
            a.distance_to(bad)


def test_sadd(kind):
    a, b = kind.make(1.0), kind.make(10.0)
    v = kind.cls()
    assert v.sadd(a, b) is None and v == b + a
    v = kind.make(3.0)
    v.sadd(v, v)
    assert v == kind.make(3.0) * 2
    v = kind.make(3.0)
    v.sadd(a, v)
    assert v == kind.make(3.0) + a
    for args in ((a, None), (None, a), (a, tuple(a)), (a, 1)):
        v = kind.make(3.0)
        with pytest.raises(TypeError):
            v.sadd(*args)
        assert v == kind.make(3.0)


# ---------------------------------------------------------------------------------------------
# IEEE 754 behaviour under the build's floating-point flags
# ---------------------------------------------------------------------------------------------


def test_signed_zeros(kind):
    z = kind.cls(*[-0.0] * kind.n)
    assert same_all(components(z), [-0.0] * kind.n)  # rounding to the component type keeps the sign
    underflow = kind.cls(-1e-60, *[0] * (kind.n - 1))
    assert same_all(components(underflow), [-0.0 if kind.single else -1e-60] + [0.0] * (kind.n - 1))
    assert same_all(components(-kind.cls()), [-0.0] * kind.n)
    assert same_all(components(kind.make() * -0.0), [-0.0] * kind.n)
    assert same_all(components(kind.make() * kind.cls(*[-0.0] * kind.n)), [-0.0] * kind.n)
    v = kind.make()
    assert same_all(components(v - v), [0.0] * kind.n)
    assert same_all(components(z + z), [-0.0] * kind.n)
    assert same_all(components(kind.cls(*[-0.4] * kind.n).get_round()), [-0.0] * kind.n)
    assert same_all(components(z.get_abs()), [0.0] * kind.n)
    # Floor division is the floor of the quotient (Python's float // would give -1.0 here).
    assert same_all(components(kind.cls(*[-0.5] * kind.n) // INF), [-0.0] * kind.n)


def test_infinities_and_nan(kind):
    cls, n = kind.cls, kind.n
    if kind.single:
        assert components(cls(1e39, -1e39, *[0] * (n - 2))) == (INF, -INF) + (0.0,) * (n - 2)
        big = cls(*[3e38] * n)
        assert components(big * cls(*[10] * n)) == (INF,) * n  # single-precision overflow
        assert components(big + big) == (INF,) * n
        assert components(big * 1e10) == (INF,) * n  # double product, infinite once rounded
    else:
        assert components(cls(1e39, -1e39, 0, 0)) == (1e39, -1e39, 0.0, 0.0)
        big = cls(*[1e308] * n)
        assert components(big * 10) == (INF,) * n
        assert components(big + big) == (INF,) * n
    # Division by zero raises nothing.
    v = cls(*first(kind, 1, -1, 0, 2))
    for q in (v / 0, v / 0.0, v / cls(), v // 0, v // cls()):
        c = components(q)
        assert c[:2] == (INF, -INF)
        if n > 2:
            assert math.isnan(c[2])
        if n > 3:
            assert c[3] == INF
    assert all(math.isnan(x) for x in components(cls() / 0))
    assert all(math.isnan(x) for x in components(cls() / cls()))
    assert same_all(components(cls(*[1] * n) / -INF), [-0.0] * n)


def test_subnormals_are_kept(kind):
    tiny = 2.0**-126 if kind.single else 2.0**-1022  # the smallest normal value
    v = kind.cls(*[tiny] * kind.n)
    half = kind.cls(*[0.5] * kind.n)
    assert (v * half).x == tiny / 2  # a subnormal result is not flushed to zero
    sub = v * half
    assert (sub + sub).x == tiny  # nor is a subnormal operand
    assert (v * 0.5).x == tiny / 2 and (v / 2).x == tiny / 2
    smallest = 2.0**-149 if kind.single else 5e-324
    assert kind.cls(*[smallest] * kind.n).x == smallest
    assert kind.cls(*[smallest] * kind.n).dot(kind.cls(*[1] * kind.n)) == smallest * kind.n
