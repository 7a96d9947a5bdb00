"""What a newcomer meets first: help text on every public name (in the stubs editors read, and at
run time beyond the seven design modules, whose runtime docstrings stay empty), and a start that
prints none of raylib's INFO lines unless asked."""

import ast
import importlib
import inspect
import pkgutil
from pathlib import Path

import pytest

import tarnel
from helpers import run_python

PACKAGE = Path(tarnel.__file__).parent
MODULES = sorted(m.name for m in pkgutil.iter_modules(tarnel.__path__) if not m.name.startswith("_"))
# The modules whose runtime docstrings are fixed as empty: their text lives in the stubs alone.
STUB_ONLY = {"vector2", "vector3", "vector4", "key", "pcmfeed", "sound", "drawtarget"}


def is_docstring(node):
    return (
        isinstance(node, ast.Expr)
        and isinstance(node.value, ast.Constant)
        and isinstance(node.value.value, str)
    )


def undocumented_in_stub(tree):
    """The public names of a stub without a docstring: modules, classes, functions (one docstring
    per group of overloads), and constants and attributes (the string right after them)."""
    missing = [] if ast.get_docstring(tree) else ["<module>"]

    def visit(body, prefix):
        overloads_documented = {}
        for i, node in enumerate(body):
            if isinstance(node, ast.ClassDef | ast.FunctionDef):
                if node.name.startswith("_") and not (
                    node.name.startswith("__") and node.name.endswith("__")
                ):
                    continue
                documented = ast.get_docstring(node) is not None
                if any(getattr(d, "id", getattr(d, "attr", None)) == "overload" for d in node.decorator_list):
                    overloads_documented[node.name] = overloads_documented.get(node.name, False) or documented
                elif not documented and not node.name.startswith("__"):
                    missing.append(prefix + node.name)
                if isinstance(node, ast.ClassDef):
                    visit(node.body, f"{prefix}{node.name}.")
            elif isinstance(node, ast.AnnAssign | ast.Assign):
                target = node.target if isinstance(node, ast.AnnAssign) else node.targets[0]
                name = getattr(target, "id", "")
                if name and not name.startswith("_") and name != "__all__":
                    if not (i + 1 < len(body) and is_docstring(body[i + 1])):
                        missing.append(prefix + name)
        missing.extend(prefix + name for name, documented in overloads_documented.items() if not documented)

    visit(tree.body, "")
    return missing


@pytest.mark.parametrize("name", MODULES)
def test_every_public_name_has_help_in_the_stub(name):
    stub = PACKAGE / name / f"{name}.pyi"
    assert undocumented_in_stub(ast.parse(stub.read_text())) == []


@pytest.mark.parametrize("name", MODULES)
def test_every_constant_of_a_package_has_help(name):
    """The constants the packages define in Python (key codes, colours, log levels), which editors
    read from the source."""
    tree = ast.parse((PACKAGE / name / "__init__.py").read_text())
    assert ast.get_docstring(tree)
    constants = [
        (i, node.targets[0].id)
        for i, node in enumerate(tree.body)
        if isinstance(node, ast.Assign)
        and isinstance(node.targets[0], ast.Name)
        and node.targets[0].id.isupper()
    ]
    assert [
        name for i, name in constants if not (i + 1 < len(tree.body) and is_docstring(tree.body[i + 1]))
    ] == []


def public_members(module):
    exported = getattr(module, "__all__", None) or [n for n in vars(module) if not n.startswith("_")]
    for attribute in exported:
        value = getattr(module, attribute)
        if inspect.isclass(value):
            yield attribute, value
            for member, inner in vars(value).items():
                if not member.startswith("_") and (callable(inner) or inspect.isdatadescriptor(inner)):
                    yield f"{attribute}.{member}", inner
        elif callable(value):
            yield attribute, value


@pytest.mark.parametrize("name", sorted(set(MODULES) - STUB_ONLY))
def test_every_public_name_has_help_at_run_time(name):
    package = importlib.import_module(f"tarnel.{name}")
    extension = importlib.import_module(f"tarnel.{name}.{name}")
    missing = [f"{m.__name__} (module)" for m in (package, extension) if not (m.__doc__ or "").strip()]
    missing += [member for member, value in public_members(package) if not (value.__doc__ or "").strip()]
    assert missing == []


LOG_LINES = """
import sys
from tarnel import {module}
{start}
print("done")
"""


@pytest.mark.parametrize(
    "module, start",
    [
        ("window", "window.init_window(64, 64, 'quiet')\nwindow.close_window()"),
        ("audio", "audio.init_audio_device()\naudio.close_audio_device()"),
    ],
)
def test_a_program_starts_quietly_and_can_ask_for_raylibs_lines(module, start):
    quiet = run_python(LOG_LINES.format(module=module, start=start))
    assert "INFO:" not in quiet.stdout + quiet.stderr and "done" in quiet.stdout
    louder = run_python(
        LOG_LINES.format(
            module=module, start=f"import tarnel.window\ntarnel.window.set_trace_log_level(3)\n{start}"
        )
    )
    assert "INFO:" in louder.stdout + louder.stderr


def test_the_level_a_program_set_survives_importing_the_other_module():
    proc = run_python("""
        from tarnel import window
        window.set_trace_log_level(window.LOG_INFO)
        from tarnel import audio
        audio.init_audio_device()
        audio.close_audio_device()
    """)
    assert "INFO:" in proc.stdout + proc.stderr
