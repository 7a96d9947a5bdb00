"""Every operator and method against a numpy reference (float32 for Vector2 and Vector3, float64
for Vector4) over random finite components, from subnormals to the largest finite values.
Results are compared bit for bit: -0.0 differs from 0.0, and any NaN matches any NaN."""

import functools
import math

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from helpers import KINDS, components, same, same_all

examples = settings(max_examples=100, deadline=None)
by_kind = pytest.mark.parametrize("kind", KINDS, ids=lambda k: k.name)


@pytest.fixture(autouse=True, scope="module")
def quiet_numpy():
    """Overflow, division by zero and invalid results are expected here, in numpy as in the vectors."""
    with np.errstate(all="ignore"):
        yield


def notable(dtype):
    info = np.finfo(dtype)
    tiny, smallest, big = float(info.tiny), float(info.smallest_subnormal), float(info.max)
    return [
        0.0,
        -0.0,
        smallest,
        -smallest,
        tiny,
        tiny - smallest,
        -tiny,
        big,
        -big,
        1.0,
        49.0,
        0.1,
        1e-30,
        1e20,
    ]


@functools.cache
def vector_values(kind):
    """Strategy: the N components of a vector."""
    return st.lists(component(kind), min_size=kind.n, max_size=kind.n)


def random_bits(kind, exponents):
    """Floats of the component type with uniformly random mantissas (rarely the simple values that
    hide a wrong rounding), signs, and biased exponents in `exponents`."""
    mantissa_bits = 23 if kind.single else 52
    word = np.uint32 if kind.single else np.uint64

    def build(sign, exponent, mantissa):
        sign_bit = mantissa_bits + (8 if kind.single else 11)
        pattern = (sign << sign_bit) | (exponent << mantissa_bits) | mantissa
        return float(word(pattern).view(kind.dtype))

    return st.builds(build, st.integers(0, 1), exponents, st.integers(0, 2**mantissa_bits - 1))


def component(kind):
    width = 32 if kind.single else 64
    top = 254 if kind.single else 2046  # the largest biased exponent of a finite value
    bias = 127 if kind.single else 1023
    return st.one_of(
        st.floats(width=width, allow_nan=False, allow_infinity=False),
        random_bits(kind, st.integers(bias - 20, bias + 20)),  # ordinary magnitudes
        random_bits(kind, st.integers(0, top)),  # any magnitude, subnormals included
        st.sampled_from([kind.stored(x) for x in notable(kind.dtype)]),
    )


def draw(data, kind, count=1):
    """`count` random vectors, each followed by its components as a numpy array of the component type."""
    drawn = []
    for _ in range(count):
        values = data.draw(vector_values(kind))
        drawn += [kind.cls(*values), np.array(values, dtype=kind.dtype)]
    return drawn


scalars = st.one_of(
    st.floats(allow_nan=False, allow_infinity=False),
    st.integers(-(2**70), 2**70),
    st.booleans(),
    st.sampled_from([0, 0.0, -0.0, 49, 1e-310, 1e300]),
)


def matches(v, expected, kind):
    return type(v) is kind.cls and same_all(components(v), [float(x) for x in expected], kind.dtype)


def f32_sum_of_products(a, b):
    """In the component type, in order: a0*b0 + a1*b1 + ..., each product and sum rounded."""
    acc = a[0] * b[0]
    for x, y in zip(a[1:], b[1:]):
        acc = acc + x * y
    return acc


def round_half_away(x):
    t = float(math.trunc(x))
    if abs(x - t) >= 0.5:
        t += math.copysign(1.0, x)
    return math.copysign(t, x)


# ---------------------------------------------------------------------------------------------


@by_kind
@given(data=st.data())
@examples
def test_construction_rounds_to_the_component_type(kind, data):
    values = data.draw(st.lists(st.floats(allow_nan=False), min_size=kind.n, max_size=kind.n))
    expected = np.array(values, dtype=np.float64).astype(kind.dtype)
    assert matches(kind.cls(*values), expected, kind)
    assert matches(getattr(kind.cls, kind.components_ctor)(*values), expected, kind)
    singles = np.array(values, dtype=np.float64).astype(np.float32)
    assert matches(kind.cls.from_floats(*values), singles, kind)
    ints = data.draw(st.lists(st.integers(-(2**31), 2**31 - 1), min_size=kind.n, max_size=kind.n))
    assert matches(kind.cls.from_ints(*ints), np.array(ints, dtype=np.float64).astype(kind.dtype), kind)


@by_kind
@given(data=st.data())
@examples
def test_vector_with_vector(kind, data):
    v, a, w, b = draw(data, kind, 2)
    expected = {"+": a + b, "-": a - b, "*": a * b, "/": a / b, "//": np.floor(a / b)}
    assert matches(v + w, expected["+"], kind)
    assert matches(v - w, expected["-"], kind)
    assert matches(v * w, expected["*"], kind)
    assert matches(v / w, expected["/"], kind)
    assert matches(v // w, expected["//"], kind)
    for op, key in (("__iadd__", "+"), ("__isub__", "-"), ("__imul__", "*")):
        u = v.copy()
        assert getattr(u, op)(w) is u and matches(u, expected[key], kind)
    u = kind.cls()
    u.sadd(w, v)
    assert matches(u, expected["+"], kind)
    assert matches(v, a, kind) and matches(w, b, kind)  # the operands are unchanged


@by_kind
@given(data=st.data(), s=scalars)
@examples
def test_vector_with_number(kind, data, s):
    v, a = draw(data, kind)
    wide = a.astype(np.float64)
    product = (wide * float(s)).astype(kind.dtype)
    quotient = (wide / float(s)).astype(kind.dtype)
    floored = np.floor(wide / float(s)).astype(kind.dtype)
    assert matches(v * s, product, kind)
    assert matches(v / s, quotient, kind)
    assert matches(v // s, floored, kind)


@by_kind
@given(data=st.data())
@examples
def test_dot_length_and_normalisation(kind, data):
    v, a, w, b = draw(data, kind, 2)
    dot = f32_sum_of_products(a, b)
    squared = f32_sum_of_products(a, a)
    assert same(v.dot(w), float(dot))
    assert same(v.dot(v), float(squared))  # the squared length, in the component type
    length = math.sqrt(float(squared))  # its square root, taken in double precision
    assert same(v.length, length)

    if squared == 0:
        expected = np.zeros(kind.n)
    else:
        r = 1.0 / length
        expected = (a.astype(np.float64) * r).astype(kind.dtype)
    assert matches(v.get_normalized(), expected, kind)
    u = v.copy()
    assert u.to_normalized() is u and matches(u, expected, kind)


@by_kind
@given(data=st.data())
@examples
def test_distances(kind, data):
    v, a, w, b = draw(data, kind, 2)
    d = [float(x) for x in (a - b)]  # differences in the component type, then widened
    squared = d[0] * d[0]
    for x in d[1:]:
        squared = squared + x * x
    assert same(v.distance_squared_to(w), squared)
    assert same(v.distance_to(w), math.sqrt(squared))


@by_kind
@given(data=st.data())
@examples
def test_rounding_sign_and_tuples(kind, data):
    v, a = draw(data, kind)
    rounded = np.array([round_half_away(float(x)) for x in a], dtype=kind.dtype)
    assert matches(v.get_round(), rounded, kind)
    assert matches(v.copy().to_round(), rounded, kind)
    assert matches(v.get_abs(), np.abs(a), kind) and matches(v.copy().to_abs(), np.abs(a), kind)
    assert matches(v.get_neg(), -a, kind) and matches(-v, -a, kind) and matches(v.copy().to_neg(), -a, kind)

    assert v.get_tuple() == tuple(float(x) for x in a)
    in_range = [abs(float(x)) < 2**31 - 1 for x in a]
    for got, x, ok in zip(v.get_int_tuple(), a, in_range):
        if ok:
            assert got == math.trunc(float(x))
    for got, x, ok in zip(v.get_rounded_tuple(), rounded, in_range):
        if ok:
            assert got == int(x)


@by_kind
@given(data=st.data())
@examples
def test_equality_hash_and_repr(kind, data):
    v, a, w, b = draw(data, kind, 2)
    assert (v == w) == bool(np.all(a == b)) and (v != w) == (not np.all(a == b))
    # Flipping the sign of the zero components gives an equal vector with the same hash.
    u = kind.cls(*[(-x if x == 0 else x) for x in a.tolist()])
    assert u == v and hash(u) == hash(v)
    assert hash(v) == hash(tuple(float(x) for x in a))
    assert repr(v) == f"{kind.name}({', '.join(repr(float(x)) for x in a)})"


@given(data=st.data())
@examples
def test_cross_product(data):
    kind = KINDS[1]
    v, a, w, b = draw(data, kind, 2)
    expected = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    assert matches(v.cross(w), expected, kind)


any_bits = st.integers(0, 2**64 - 1)


@by_kind
@examples
@given(patterns=st.lists(any_bits, min_size=4, max_size=4))
def test_repr_prints_each_component_as_python_prints_its_float(kind, patterns):
    # Every bit pattern of the component type: NaNs with payloads, infinities, subnormals, -0.0.
    word = np.uint32 if kind.single else np.uint64
    values = [float(word(p % 2 ** (32 if kind.single else 64)).view(kind.dtype)) for p in patterns[: kind.n]]
    assert repr(kind.cls(*values)) == f"{kind.name}({', '.join(repr(v) for v in values)})"


@pytest.mark.parametrize(
    "value",
    [
        1e16,
        1e15,
        9999999999999998.0,
        1e-4,
        1e-5,
        0.00012,
        5e-324,
        1.7976931348623157e308,
        0.1,
        0.1 + 0.2,
        123456789012345680.0,
        2.0**53,
        1e22,
        1e23,
        -1.5e-7,
        123e-300,
        100.0,
        -0.0,
        math.inf,
        -math.inf,
        math.nan,
        -math.nan,
    ],
)
def test_repr_at_the_edges_of_fixed_and_scientific_notation(value):
    from tarnel.vector4 import Vector4

    assert repr(Vector4(value, 0, 0, 0)) == f"Vector4({value!r}, 0.0, 0.0, 0.0)"
