"""The module frame, on the three vector modules: loading, the native table's capsule, function
objects, argument binding and conversions, and traceback entries under qualified names."""

import builtins
import ctypes
import importlib
import pathlib
import pickle
import sys
import textwrap
import traceback
import types

import pytest

from helpers import (
    V2,
    V3,
    V4,
    api,
    capsule,
    child_source,
    components,
    entries,
    native_entry,
    run_python,
    table_address,
)
from tarnel.camera.camera import Camera2D
from tarnel.drawtarget.drawtarget import RenderTexture
from tarnel.key import key
from tarnel.pcmfeed.pcmfeed import AudioStream
from tarnel.sound.sound import Sound

Vector2, Vector3, Vector4 = V2.cls, V3.cls, V4.cls

api.PyModule_GetDef.restype = ctypes.c_void_p
api.PyModule_GetDef.argtypes = [ctypes.py_object]
api.PyModule_ExecDef.restype = ctypes.c_int
api.PyModule_ExecDef.argtypes = [ctypes.py_object, ctypes.c_void_p]
api.PyObject_Vectorcall.restype = ctypes.py_object
api.PyObject_Vectorcall.argtypes = [
    ctypes.py_object,
    ctypes.POINTER(ctypes.py_object),
    ctypes.c_size_t,
    ctypes.py_object,
]


# ---------------------------------------------------------------------------------------------
# Loading
# ---------------------------------------------------------------------------------------------


def test_module_is_created_once(kind):
    name = kind.module
    module = importlib.import_module(name)
    cls = module.__dict__[kind.name]
    table = capsule(cls)
    before = kind.make()
    assert importlib.import_module(name) is module

    del sys.modules[name]
    assert importlib.import_module(name) is module
    assert sys.modules[name] is module

    assert importlib.reload(module) is module
    assert module.__dict__[kind.name] is cls is kind.cls
    assert capsule(cls) is table and before + kind.make() == kind.make() * 2


def test_module_namespace(kind):
    module = sys.modules[kind.module]
    spec = module.__spec__
    assert module.__builtins__ is builtins
    assert not module.__file__.startswith(str(SOURCES / "tarnel"))  # the installed package, not the sources
    assert module.__file__ == spec.origin and module.__loader__ is spec.loader
    assert module.__package__ == kind.module.rsplit(".", 1)[0]
    assert not hasattr(module, "__path__")
    assert [k for k in vars(module) if not k.startswith("__")] == [kind.name]


def test_execution_step_refuses_another_module_object(kind):
    module = sys.modules[kind.module]
    definition = api.PyModule_GetDef(module)
    with pytest.raises(RuntimeError) as e:
        api.PyModule_ExecDef(types.ModuleType(kind.module), definition)
    assert str(e.value) == (
        f"Module '{kind.short}' has already been imported. Re-initialisation is not supported."
    )
    # The module's own object again: a repeated execution does nothing.
    assert api.PyModule_ExecDef(module, definition) == 0
    assert getattr(module, kind.name) is kind.cls


def test_subinterpreters_are_refused():
    proc = run_python(
        """
        import _testcapi
        try:
            import _interpreters as subinterpreters  # 3.13
        except ImportError:
            import _xxsubinterpreters as subinterpreters
        import tarnel.vector2.vector2, tarnel.vector3.vector3, tarnel.vector4.vector4
        code = '''if 1:
            for m in ("vector2", "vector3", "vector4"):
                try:
                    __import__(f"tarnel.{m}.{m}")
                except ImportError as e:
                    print(WHERE, m, e)
                else:
                    print(WHERE, m, "loaded")
        '''
        # A legacy subinterpreter shares the main one's rules: the module's creation step refuses.
        assert _testcapi.run_in_subinterp("WHERE = 'legacy'\\n" + code) == 0
        # An isolated one refuses earlier, in CPython itself.
        interp = subinterpreters.create()
        subinterpreters.run_string(interp, "WHERE = 'isolated'\\n" + code)
        subinterpreters.destroy(interp)
        """
    )
    lines = proc.stdout.splitlines()
    for m in ("vector2", "vector3", "vector4"):
        assert (
            f"legacy {m} Interpreter change detected - this module can only be loaded into one "
            "interpreter per process."
        ) in lines
        assert f"isolated {m} module tarnel.{m}.{m} does not support loading in subinterpreters" in lines


def test_failed_initialisation_leaves_the_module_unloaded():
    # The execution step takes `builtins` through the import system; refusing that import makes
    # the initialisation fail at its first step.
    proc = run_python(
        child_source(entries)
        + textwrap.dedent("""
        import builtins, importlib, sys
        names = ["tarnel.vector2.vector2", "tarnel.vector3.vector3", "tarnel.vector4.vector4"]
        real_import = builtins.__import__
        def refusing_import(name, *args, **kwargs):
            if name == "builtins":
                raise ImportError("builtins refused")
            return real_import(name, *args, **kwargs)
        builtins.__import__ = refusing_import
        for name in names:
            try:
                importlib.import_module(name)
            except ImportError as e:
                print(name, e, "init " + name in entries(e), name in sys.modules)
        builtins.__import__ = real_import
        # A later import starts again from the creation step, and succeeds.
        for name in names:
            module = importlib.import_module(name)
            cls = getattr(module, "Vector" + name[-1])
            print(name, cls(*range(int(name[-1]))))
        """)
    )
    assert proc.stdout.splitlines() == [
        "tarnel.vector2.vector2 builtins refused True False",
        "tarnel.vector3.vector3 builtins refused True False",
        "tarnel.vector4.vector4 builtins refused True False",
        "tarnel.vector2.vector2 Vector2(0.0, 1.0)",
        "tarnel.vector3.vector3 Vector3(0.0, 1.0, 2.0)",
        "tarnel.vector4.vector4 Vector4(0.0, 1.0, 2.0, 3.0)",
    ]


def test_native_table_capsule(kind):
    cap = capsule(kind.cls)
    assert type(cap).__name__ == "PyCapsule"
    assert api.PyCapsule_GetName(cap) is None
    address = table_address(kind.cls)
    assert address
    slot0 = ctypes.c_void_p.from_address(address).value
    new = ctypes.PYFUNCTYPE(ctypes.py_object, *[ctypes.c_double] * kind.n)(slot0)
    v = new(*kind.values())
    assert type(v) is kind.cls and v == kind.make()


# ---------------------------------------------------------------------------------------------
# Function objects
# ---------------------------------------------------------------------------------------------

Py_TPFLAGS_METHOD_DESCRIPTOR = 1 << 17


@pytest.mark.parametrize("member", ["from_tuple", "from_ints", "dot", "copy", "__deepcopy__", "sadd"])
def test_function_object_names(kind, member):
    f = getattr(kind.cls, member)
    assert f.__name__ == member
    assert f.__qualname__ == f"{kind.name}.{member}"
    assert f.__module__ == kind.module
    assert type(f).__flags__ & Py_TPFLAGS_METHOD_DESCRIPTOR


def test_static_and_instance_methods(kind):
    statics = ["from_tuple", "from_list", "from_ints", "from_floats", kind.copy_ctor, kind.components_ctor]
    for name in statics:
        assert type(kind.cls.__dict__[name]) is staticmethod
    # A static method is called on an instance with no instance argument; the instance is untouched.
    v = kind.cls()
    w = getattr(v, kind.components_ctor)(*kind.values())
    assert w == kind.make() and components(v) == (0.0,) * kind.n

    # An instance method binds like a Python function.
    a, b = kind.make(1.0), kind.make(2.0)
    bound = kind.cls.dot.__get__(a)
    assert bound.__self__ is a and bound(b) == a.dot(b) == kind.cls.dot(a, b)
    assert kind.cls.__dict__["dot"].__get__(None, kind.cls) is kind.cls.dot


def test_plain_builtin_methods(kind):
    plain = ("__add__", "__sub__", "__mul__", "__truediv__", "__floordiv__", "__reduce__", "__setstate__")
    for name in plain:
        assert type(kind.cls.__dict__[name]).__name__ == "method_descriptor"


@pytest.mark.parametrize(
    "call",
    [
        lambda v: type(v).dot(),  # no instance at all
        lambda v: type(v).dot(3, v),  # an instance of another class
        lambda v: type(v).copy(Vector2() if type(v) is not Vector2 else Vector3()),
    ],
    ids=["no-instance", "int-instance", "other-class"],
)
def test_method_on_wrong_instance(kind, call):
    with pytest.raises(TypeError):
        call(kind.make())


# ---------------------------------------------------------------------------------------------
# Argument binding
# ---------------------------------------------------------------------------------------------


BINDING_ERRORS = {
    "argument-to-no-parameters": lambda v, w: v.copy(1),
    "keyword-to-no-parameters": lambda v, w: v.copy(a=1),
    "too-few": lambda v, w: v.dot(),
    "too-many": lambda v, w: v.dot(w, w),
    "unexpected-keyword": lambda v, w: v.dot(o=w),
    "given-twice": lambda v, w: v.dot(w, other=w),
    "static-too-few": lambda v, w: type(v).from_tuple(),
    "static-given-twice": lambda v, w: type(v).from_ints(*range(len(v)), x=1),
    "static-unexpected-keyword": lambda v, w: type(v).from_tuple(other=(1, 2, 3, 4), extra=1),
    "keyword-not-a-string": lambda v, w: v.dot(**{1: w}),
    "operator-method-keyword": lambda v, w: v.__add__(other=w),
    "operator-method-too-few": lambda v, w: v.__add__(),
    "operator-method-too-many": lambda v, w: v.__mul__(2, 2),
    "deepcopy-without-memo": lambda v, w: v.__deepcopy__(),
    "copy-with-argument": lambda v, w: v.__copy__(1),
}


@pytest.mark.parametrize("call", BINDING_ERRORS.values(), ids=BINDING_ERRORS.keys())
def test_binding_errors(kind, call):
    v, w = kind.make(1.0), kind.make(2.0)
    before = components(v)
    with pytest.raises(TypeError):
        call(v, w)
    assert components(v) == before


def test_binding_by_keyword(kind):
    v, w = kind.make(1.0), kind.make(5.0)
    assert v.dot(other=w) == v.dot(w)
    assert v.distance_to(other=w) == v.distance_to(w)
    letters = list(kind.letters)
    values = dict(zip(reversed(letters), range(kind.n)))  # keywords in reverse order
    expected = kind.cls(*[values[c] for c in letters])
    assert getattr(kind.cls, kind.components_ctor)(**values) == expected
    assert kind.cls.from_ints(**values) == expected
    assert v.__deepcopy__(memo={}) == v
    u = kind.cls()
    assert u.sadd(old_vec=v, new_vec=w) is None and u == v + w


def test_binder_refuses_keyword_names_that_are_not_strings(kind):
    # CPython itself refuses `f(**{1: w})`; a native caller can still pass such a name.
    v, w = kind.make(1.0), kind.make(2.0)
    args = (ctypes.py_object * 2)(v, w)
    with pytest.raises(TypeError, match="keywords must be strings"):
        api.PyObject_Vectorcall(kind.cls.dot, args, 1, (1,))
    args = (ctypes.py_object * 2)(v, w)
    assert api.PyObject_Vectorcall(kind.cls.dot, args, 1, ("other",)) == v.dot(w)


# ---------------------------------------------------------------------------------------------
# Conversions
# ---------------------------------------------------------------------------------------------


class IndexOnly:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class FloatOnly:
    def __float__(self):
        return 2.5


class FloatRaises:
    def __float__(self):
        raise ZeroDivisionError("from __float__")


class IntRaises:
    def __int__(self):
        raise ZeroDivisionError("from __int__")


class IntWithFloat(int):
    def __float__(self):
        return 0.25


class FloatWithFloat(float):
    def __float__(self):
        return 0.75


class IntWithInt(int):
    def __int__(self):
        return 99


@pytest.mark.parametrize(
    "value, expected",
    [
        (1.9, 1.9),
        (-1.9, -1.9),
        (True, 1.0),
        (2**31, 2147483648.0),
        (2**53 + 1, 9007199254740992.0),
        (IndexOnly(7), 7.0),
        (FloatOnly(), 2.5),
        (IntWithFloat(3), 0.25),  # an int subclass's own __float__
        (FloatWithFloat(3.0), 0.75),  # a float subclass's own __float__
        ("1", TypeError),
        (None, TypeError),
        (1j, TypeError),
        (FloatRaises(), ZeroDivisionError),
        (IndexOnly(10**400), OverflowError),
        (10**400, OverflowError),
    ],
    ids=repr,
)
def test_float_conversion(value, expected):
    # Vector4 keeps doubles, so the converted value itself is visible.
    if isinstance(expected, type):
        with pytest.raises(expected):
            Vector4.from_xyzw(value, 0, 0, 0)
        with pytest.raises(expected):
            Vector4(0, 0, 0, value)
        return
    assert Vector4.from_xyzw(value, 0, 0, 0).x == expected
    assert Vector4(0, 0, 0, value).w == expected
    v = Vector4()
    v.y = value
    v[2] = value
    assert (v.y, v.z) == (expected, expected)


@pytest.mark.parametrize(
    "value, expected",
    [
        (1.9, 1),
        (-1.9, -1),
        (True, 1),
        (-(2**31), -(2**31)),
        (2**31 - 1, 2**31 - 1),
        (IntWithInt(5), 5),  # an int subclass by its value
        (2**31, OverflowError),
        (-(2**31) - 1, OverflowError),
        (2.5e9, OverflowError),
        ("1", TypeError),
        (None, TypeError),
        (IndexOnly(1), TypeError),  # __index__ alone is not enough
        (FloatOnly(), TypeError),
        (FloatRaises(), TypeError),  # __float__ is never asked
        (IntRaises(), ZeroDivisionError),
    ],
    ids=repr,
)
def test_integer_conversion(value, expected):
    if isinstance(expected, type):
        with pytest.raises(expected):
            Vector4.from_ints(value, 0, 0, 0)
        return
    assert Vector4.from_ints(0, 0, 0, value).w == expected


# ---------------------------------------------------------------------------------------------
# Traceback entries
# ---------------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "call, exception, members",
    [
        (lambda k: getattr(k.cls, k.components_ctor)(*["a"] * k.n), TypeError, ["{c}"]),
        (lambda k: k.cls.from_tuple((1, "a", 3, 4)), TypeError, ["from_tuple", "cfrom_tuple"]),
        (lambda k: k.cls.from_list([1]), TypeError, ["from_list", "cfrom_list"]),
        (lambda k: k.cls.from_ints(2**31, *[0] * (k.n - 1)), OverflowError, ["from_ints"]),
        (lambda k: k.cls().dot(None), TypeError, ["dot"]),
        (lambda k: k.cls().copy(1), TypeError, ["copy"]),
        (lambda k: setattr(k.cls(), "x", "a"), TypeError, ["x.__set__"]),
        (lambda k: delattr(k.cls(), "x"), NotImplementedError, ["x.__set__"]),
        (lambda k: k.cls()["a"], TypeError, ["__getitem__"]),
        (lambda k: k.cls()[9], IndexError, ["__getitem__"]),
        (lambda k: k.cls().__setitem__(9, 1), IndexError, ["__setitem__"]),
        (lambda k: k.cls() * 10**400, OverflowError, ["__mul__"]),
        (lambda k: k.cls() + 1, TypeError, ["__add__"]),
        (lambda k: k.cls(*range(k.n + 1)), TypeError, ["__init__"]),
    ],
    ids=[
        "from-components",
        "from_tuple",
        "from_list",
        "from_ints",
        "dot",
        "copy",
        "x-set",
        "x-delete",
        "getitem-conversion",
        "getitem-range",
        "setitem",
        "mul",
        "add",
        "init",
    ],
)
def test_traceback_entries(kind, call, exception, members):
    with pytest.raises(exception) as e:
        call(kind)
    names = entries(e)
    expected = [kind.qual(m.format(c=kind.components_ctor)) for m in members]
    assert names[len(names) - len(expected) :] == expected


def test_traceback_of_a_static_constructor_by_name():
    with pytest.raises(TypeError) as e:
        Vector2.from_xy("a", 1)
    assert entries(e)[-1] == "tarnel.vector2.vector2.Vector2.from_xy"
    with pytest.raises(TypeError) as e:
        Vector2().x = "a"
    assert entries(e)[-1] == "tarnel.vector2.vector2.Vector2.x.__set__"


@pytest.mark.parametrize(
    "cls", [V2.cls, V3.cls, V4.cls, AudioStream, Sound, RenderTexture, Camera2D], ids=lambda c: c.__name__
)
@pytest.mark.parametrize(
    "member, attempt",
    [
        ("__reduce__", lambda o: o.__reduce__()),
        ("__setstate__", lambda o: o.__setstate__(None)),
        ("__reduce__", pickle.dumps),
        ("__reduce__", lambda o: o.__reduce_ex__(2)),
    ],
    ids=["reduce", "setstate", "dumps", "reduce_ex"],
)
def test_pickling_refusal_adds_its_traceback_entry(cls, member, attempt):
    obj = cls.__new__(cls)  # allocated only: nothing reaches raylib
    with pytest.raises(TypeError) as e:
        attempt(obj)
    assert entries(e)[-1] == f"{cls.__module__}.{cls.__name__}.{member}"


SOURCES = pathlib.Path(__file__).resolve().parents[1]


def bare(cls):
    return cls.__new__(cls)


@pytest.mark.parametrize(
    "call, file, text",
    [
        (lambda: key.down("a"), "tarnel/key/key.cpp", '"down"'),
        (lambda: Vector3().cross(None), "tarnel/vector3/vector3.cpp", '"cross"'),
        (lambda: Vector2.from_xy("a", 1), "tarnel/_vector/vector.hpp", '"from_") + Tr::letters'),
        (lambda: setattr(Vector2(), "x", "a"), "tarnel/_vector/vector.hpp", "set_component"),
        (
            lambda: native_entry(Vector2, 2, ctypes.py_object, ctypes.py_object)([1.0]),
            "tarnel/_vector/vector.hpp",
            "add_traceback",
        ),
        (lambda: bare(AudioStream).update(None, 1), "tarnel/pcmfeed/pcmfeed.cpp", '"update"'),
        (lambda: setattr(bare(AudioStream), "volume", "loud"), "tarnel/pcmfeed/pcmfeed.cpp", '"volume"'),
        (lambda: AudioStream("a", 1, 1), "tarnel/pcmfeed/pcmfeed.cpp", '"__init__"'),
        (lambda: Sound.load(1), "tarnel/sound/sound.cpp", '"load"'),
        (lambda: bare(RenderTexture).__exit__(), "tarnel/drawtarget/drawtarget.cpp", '"__exit__"'),
        (lambda: RenderTexture(1), "tarnel/drawtarget/drawtarget.cpp", '"__init__"'),
    ],
    ids=[
        "function",
        "own-method",
        "static-method",
        "setter",
        "native-entry",
        "resource-method",
        "cached-property",
        "init",
        "static-constructor",
        "context-manager",
        "init-dict-binder",
    ],
)
def test_traceback_entries_point_at_the_members_source(call, file, text):
    with pytest.raises(TypeError) as e:
        call()
    frame = traceback.extract_tb(e.tb)[-1]
    assert frame.filename == file
    source = SOURCES / file
    if not source.exists():
        pytest.skip("the C++ sources are not beside the tests (a run against an installed wheel)")
    lines = source.read_text().splitlines()
    # A call that spans lines is reported at the line of its argument list.
    assert any(text in line for line in lines[frame.lineno - 2 : frame.lineno]), (frame.lineno, text)
