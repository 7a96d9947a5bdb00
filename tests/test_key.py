"""Key state functions: argument binding and conversion, and raylib's answers for any code."""

import pytest

import tarnel.key
from helpers import child_source, entries, raylib_path, run_python
from tarnel.key import key as key_module

NAMES = ["pressed", "released", "pressed_repeat", "down", "up"]
FUNCTIONS = [getattr(key_module, n) for n in NAMES]


def test_module_holds_the_five_functions():
    own = [n for n in vars(key_module) if not n.startswith("__")]
    assert own == NAMES
    for name in NAMES:
        f = getattr(key_module, name)
        assert (f.__name__, f.__qualname__, f.__module__) == (name, name, "tarnel.key.key")
        assert getattr(tarnel.key, name) is f


# raylib 6.0 answers only for 0 < key < 512 (rcore.c range-checks before indexing its tables);
# with no window and no input, every key is up and nothing was pressed or released.
CODES = [-(2**31), -1, 0, 1, 32, 65, 511, 512, 100000, 2**31 - 1]


@pytest.mark.parametrize("code", CODES)
def test_any_code_answers_a_bool(code):
    in_range = 0 < code < 512
    answers = {name: getattr(key_module, name)(code) for name in NAMES}
    assert all(type(a) is bool for a in answers.values())
    assert answers == {
        "pressed": False,
        "released": False,
        "pressed_repeat": False,
        "down": False,
        "up": in_range,
    }


WINDOW = (
    child_source(raylib_path)
    + """
rl = ctypes.CDLL(raylib_path())
rl.SetTraceLogLevel(4)
rl.InitWindow(64, 64, b"keys")
assert rl.IsWindowReady()
rl.PollInputEvents()
"""
)


@pytest.mark.parametrize("with_window", [False, True], ids=["no window", "window"])
def test_out_of_range_codes_never_crash(with_window):
    code = "from tarnel.key import key\n"
    code += WINDOW if with_window else ""
    code += f"""
for code in {CODES!r} + list(range(-600, 1200)):
    for f in (key.pressed, key.released, key.pressed_repeat, key.down, key.up):
        assert type(f(code)) is bool
"""
    run_python(code)


@pytest.mark.parametrize("f", FUNCTIONS, ids=NAMES)
def test_keyword_is_the_same_call(f):
    assert f(key=32) is f(32)
    assert f(key=1) is f(1)


class Index:
    def __index__(self):
        return 65


class IntSub(int):
    pass


class ReturnsIntSub:
    def __int__(self):
        return IntSub(1)


class ReturnsFloat:
    def __int__(self):
        return 1.0


@pytest.mark.parametrize(
    "argument, code",
    [(True, 1), (False, 0), (1.9, 1), (0.9, 0), (-0.5, 0), (511.9, 511), (512.1, 512), (IntSub(1), 1)],
)
def test_conversion_reaches_raylib_as_truncated_code(argument, code):
    # `up` is True exactly for the codes raylib keeps (1 to 511), so it shows the code that arrived.
    assert key_module.up(argument) is (0 < code < 512)


def test_int_returning_an_int_subclass_is_accepted_with_a_warning():
    with pytest.warns(DeprecationWarning):
        assert key_module.up(ReturnsIntSub()) is True


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda f: f(), TypeError),
        (lambda f: f(1, 2), TypeError),
        (lambda f: f(32, key=32), TypeError),
        (lambda f: f(code=32), TypeError),
        (lambda f: f(**{"key": 32, "other": 1}), TypeError),
        (lambda f: f("A"), TypeError),
        (lambda f: f(None), TypeError),
        (lambda f: f(Index()), TypeError),
        (lambda f: f(ReturnsFloat()), TypeError),
        (lambda f: f(2**31), OverflowError),
        (lambda f: f(-(2**31) - 1), OverflowError),
        (lambda f: f(1e10), OverflowError),
        (lambda f: f(float("nan")), ValueError),
        (lambda f: f(float("inf")), OverflowError),
    ],
)
@pytest.mark.parametrize("f", FUNCTIONS, ids=NAMES)
def test_refused_arguments(f, call, error):
    with pytest.raises(error) as info:
        call(f)
    assert f"tarnel.key.key.{f.__name__}" in entries(info)
