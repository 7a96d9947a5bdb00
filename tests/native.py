"""The vector classes' native method tables through ctypes: every slot as a function pointer with
its declared C signature. PYFUNCTYPE keeps the interpreter lock held during the call and raises
the exception a slot leaves pending; a `py_object` result takes over the new reference."""

import ctypes
from ctypes import c_double, c_float, c_int, c_void_p, py_object

api = ctypes.pythonapi
api.PyCapsule_GetPointer.restype = c_void_p
api.PyCapsule_GetPointer.argtypes = [py_object, ctypes.c_char_p]
api.PyCapsule_GetName.restype = ctypes.c_char_p
api.PyCapsule_GetName.argtypes = [py_object]
api.PyErr_Occurred.restype = c_void_p
api.PyErr_Occurred.argtypes = []


class CVector2(ctypes.Structure):
    """raylib's Vector2 record."""

    _fields_ = [("x", c_float), ("y", c_float)]


O = py_object


def shared_slots(kind):
    """The slots every vector table holds, from `cfrom_list` to `dot`, in table order."""
    n = kind.n
    flagged = [O, c_int]
    return [
        ("cfrom_list", O, [O]),
        ("cfrom_ints", O, [c_int] * n),
        ("cfrom_floats", O, [c_float] * n),
        ("cfrom_tuple", O, [O]),
        ("c" + kind.copy_ctor, O, [O]),
        ("c" + kind.components_ctor, O, [c_double] * n),
        ("_add", O, [O, O]),
        ("_sub", O, [O, O]),
        ("_iadd", None, [O, O]),
        ("_isub", None, [O, O]),
        ("_imul", None, [O, O]),
        ("_sadd", None, [O, O, O]),
        ("sadd", None, [O, O, O, c_int]),
        ("get_tuple", O, flagged),
        ("c_get_tuple", O, [O]),
        ("to_round", O, flagged),
        ("get_round", O, flagged),
        ("to_abs", O, flagged),
        ("get_abs", O, flagged),
        ("to_neg", O, flagged),
        ("get_neg", O, flagged),
        ("get_int_tuple", O, flagged),
        ("get_rounded_tuple", O, flagged),
        ("copy", O, flagged),
        ("to_normalized", O, flagged),
        ("get_normalized", O, flagged),
        ("distance_to", c_double, [O, O, c_int]),
        ("distance_squared_to", c_double, [O, O, c_int]),
        ("dot", c_double, [O, O, c_int]),
    ]


def slots(kind):
    """The whole table of a class, slot by slot: (entry name, result type, argument types)."""
    new = ("new", O, [c_double] * kind.n)
    if kind.name == "Vector2":
        return [new, ("cfrom_struct", O, [CVector2])] + shared_slots(kind)
    if kind.name == "Vector3":
        return [new] + shared_slots(kind) + [("cross", O, [O, O, c_int])]
    return [new] + shared_slots(kind)


def capsule(cls):
    return cls.__dict__["__pyx_vtable__"]


def table_address(cls):
    return api.PyCapsule_GetPointer(capsule(cls), None)


class Table:
    """A class's native method table; each entry is an attribute named as in the table."""

    def __init__(self, kind):
        base = table_address(kind.cls)
        self.size = 0
        for i, (name, restype, argtypes) in enumerate(slots(kind)):
            address = c_void_p.from_address(base + i * ctypes.sizeof(c_void_p)).value
            setattr(self, name, ctypes.PYFUNCTYPE(restype, *argtypes)(address))
            self.size += 1
