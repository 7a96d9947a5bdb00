"""Signatures and types: `inspect.signature()` gives every public callable its real parameters, the
installed type stubs agree with the modules (mypy's stubtest), and type checkers using them flag a
user's mistakes."""

import ctypes
import importlib
import importlib.machinery
import inspect
import pathlib
import shutil
import subprocess
import sys
import types

import pytest

import helpers
import tarnel

HERE = pathlib.Path(__file__).resolve().parent
PACKAGE = pathlib.Path(tarnel.__file__).resolve().parent


def extension_modules():
    """Every `tarnel.<m>.<m>` that is built, whatever modules there are."""
    return sorted(
        f"tarnel.{d.name}.{d.name}"
        for d in PACKAGE.iterdir()
        if any((d / (d.name + s)).exists() for s in importlib.machinery.EXTENSION_SUFFIXES)
    )


def is_function(obj):
    return type(obj).__name__ == "tarnel_function"


def public_callables():
    """(label, owner class or None, the callable as looked up) for every module function, class,
    method and static method of every module; dunder members only where a caller uses them."""
    found = []
    for name in extension_modules():
        module = importlib.import_module(name)
        for key, value in vars(module).items():
            if isinstance(value, type) and value.__module__ == name:
                if not value.__flags__ & (1 << 7):  # Py_TPFLAGS_DISALLOW_INSTANTIATION
                    found.append((f"{name}.{key}", None, value))
                for member, d in vars(value).items():
                    if member.startswith("__") and not is_function(d) and member not in OPERATORS:
                        continue
                    if callable(d) or isinstance(d, staticmethod):
                        found.append((f"{name}.{key}.{member}", value, getattr(value, member)))
            elif callable(value) and not isinstance(value, types.ModuleType):
                found.append((f"{name}.{key}", None, value))
    return found


OPERATORS = {"__add__", "__sub__", "__mul__", "__truediv__", "__floordiv__", "__reduce__", "__setstate__"}
CALLABLES = public_callables()


def test_every_module_has_its_callables_found():
    assert {label.split(".")[1] for label, *_ in CALLABLES} == {m.split(".")[1] for m in extension_modules()}


def bare_instance(owner):
    """An instance of `owner` made without loading anything: by `__new__`, or, for a class Python
    cannot instantiate (Texture), by its native table's `new` with an empty record."""
    if owner.__flags__ & (1 << 7):  # Py_TPFLAGS_DISALLOW_INSTANTIATION
        return helpers.native_entry(owner, 0, ctypes.py_object, helpers.Texture)(helpers.Texture())
    return owner.__new__(owner)


@pytest.mark.parametrize("label, owner, f", CALLABLES, ids=[c[0] for c in CALLABLES])
def test_signature_names_the_parameters_the_call_binds(label, owner, f):
    """inspect.signature() works, and what it reports is what the binder binds: called with no
    argument, a function reports its first parameter missing; with one too many, it refuses. A
    method is checked bound to an instance made without loading anything; binding errors come
    before the body, so no raylib call is made."""
    sig = inspect.signature(f)
    if not is_function(f):
        return
    if owner is not None and not isinstance(inspect.getattr_static(owner, f.__name__), staticmethod):
        (first, *rest) = sig.parameters.values()
        assert (first.name, first.kind) == ("self", first.POSITIONAL_ONLY)
        f = getattr(bare_instance(owner), f.__name__)
        assert list(inspect.signature(f).parameters.values()) == rest
    params = inspect.signature(f).parameters.values()
    names = [p.name for p in params if p.kind is p.POSITIONAL_OR_KEYWORD]
    # Every parameter binds by position or name, but for optional ones that bind by name alone.
    assert all(
        p.kind is p.POSITIONAL_OR_KEYWORD or (p.kind is p.KEYWORD_ONLY and p.default is not p.empty)
        for p in params
    )
    if names:
        if next(iter(params)).default is inspect.Parameter.empty:  # else all may be left out
            with pytest.raises(TypeError, match=f"missing required argument '{names[0]}'"):
                f()
        with pytest.raises(TypeError, match=f"got an unexpected keyword argument 'not_{names[0]}'"):
            f(**{f"not_{names[0]}": 0})
    with pytest.raises(TypeError, match="takes"):
        f(*([0] * (len(names) + 1)))


def vector_instances():
    from tarnel.vector2 import Vector2
    from tarnel.vector3 import Vector3
    from tarnel.vector4 import Vector4

    return [Vector2(1, 2), Vector3(1, 2, 3), Vector4(1, 2, 3, 4)]


@pytest.mark.parametrize("v", vector_instances(), ids=lambda v: type(v).__name__)
def test_bound_methods_bind_by_the_names_they_show(v):
    for name in ("dot", "distance_to", "distance_squared_to"):
        method = getattr(v, name)
        assert str(inspect.signature(method)) == "(other)"
        assert method(other=v) == method(v)
    assert str(inspect.signature(v.copy)) == "()"
    assert str(inspect.signature(type(v).from_floats)) == "(" + ", ".join("xyzw"[: len(v)]) + ")"


@pytest.mark.parametrize(
    "cls, text",
    [
        ("tarnel.vector2.vector2.Vector2", "(*args)"),
        ("tarnel.pcmfeed.pcmfeed.AudioStream", "(sample_rate, sample_size, channels)"),
        ("tarnel.drawtarget.drawtarget.RenderTexture", "(width, height)"),
        ("tarnel.camera.camera.Camera2D", "(offset=(0, 0), target=(0, 0), rotation=0.0, zoom=1.0)"),
    ],
)
def test_class_signatures(cls, text):
    module, name = cls.rsplit(".", 1)
    assert str(inspect.signature(getattr(importlib.import_module(module), name))) == text


def test_help_shows_the_parameters():
    import pydoc

    from tarnel.vector2 import Vector2

    assert "dot(self, /, other)" in pydoc.render_doc(Vector2.dot, renderer=pydoc.plaintext)


# ---------------------------------------------------------------------------------------------
# Stubs
# ---------------------------------------------------------------------------------------------


def test_every_module_ships_a_stub_and_the_package_is_typed():
    assert (PACKAGE / "py.typed").exists()
    for name in extension_modules():
        short = name.rsplit(".", 1)[1]
        assert (PACKAGE / short / f"{short}.pyi").exists(), name


def run(args, cwd):
    return subprocess.run(args, check=False, capture_output=True, text=True, cwd=cwd, timeout=600)


def test_stubtest_finds_the_stubs_true_to_the_modules(tmp_path):
    # From an empty folder, so that only the installed package is seen.
    proc = run(
        [
            sys.executable,
            "-m",
            "mypy.stubtest",
            "--allowlist",
            str(HERE / "stubtest-allowlist.txt"),
            *extension_modules(),
        ],
        tmp_path,
    )
    assert proc.returncode == 0, proc.stdout + proc.stderr


USER_SCRIPT = """\
from tarnel.sound import Sound
from tarnel.vector2 import Vector2

pos = Vector2(1, 2)
a = pos + (1, 2)
b = 2 * pos
c = pos.lenght
ok = (pos + Vector2(3, 4)) * 2.0
length: float = ok.length + pos.dot(other=ok)
sound = Sound.load("jump.wav")
sound.volume = 0.5
playing: bool = sound.playing
"""
MISTAKES = {5: "pos + (1, 2)", 6: "2 * pos", 7: "pos.lenght"}


def flagged_lines(output, script):
    lines = set()
    for line in output.splitlines():
        if script.name in line and "error" in line:
            # mypy: path:LINE: error ...; pyright: path:LINE:COL - error ...
            lines.add(int(line.split(script.name + ":", 1)[1].split(":", 1)[0].split(" ")[0]))
    return lines


@pytest.fixture
def user_script(tmp_path):
    script = tmp_path / "game.py"
    script.write_text(USER_SCRIPT)
    return script


def test_mypy_flags_the_mistakes_and_nothing_else(user_script):
    proc = run(
        [sys.executable, "-m", "mypy", "--no-incremental", "--strict", user_script.name], user_script.parent
    )
    assert flagged_lines(proc.stdout, user_script) == set(MISTAKES), proc.stdout


def test_pyright_flags_the_mistakes_and_nothing_else(user_script):
    pyright = shutil.which("basedpyright", path=str(pathlib.Path(sys.executable).parent))
    if pyright is None:
        pytest.skip("basedpyright not installed")
    (user_script.parent / "pyrightconfig.json").write_text('{"typeCheckingMode": "standard"}')
    proc = run([pyright, "--pythonpath", sys.executable, user_script.name], user_script.parent)
    assert flagged_lines(proc.stdout, user_script) == set(MISTAKES), proc.stdout
