"""Every benchmark case of bench/cases.py runs once and gives the right result: always for tarnel and
the interpreter's own types, and for a peer library only where it is installed."""

import functools
import importlib
import importlib.util
import pathlib
import subprocess
import sys
import textwrap

import pytest

BENCH = pathlib.Path(__file__).resolve().parent.parent / "bench"


def _load_cases():
    spec = importlib.util.spec_from_file_location("bench_cases", BENCH / "cases.py")
    module = importlib.util.module_from_spec(spec)
    sys.modules[spec.name] = module  # dataclasses look their module up by name
    spec.loader.exec_module(module)
    return module


cases = _load_cases()
ALL = cases.all_cases()


@functools.cache
def importable(module):
    try:
        importlib.import_module(module)
    except ImportError:
        return False
    return True


def skip_unless_installed(case):
    if case.group in cases.DEVICE_GROUPS:
        title, module = {"audio": cases.AUDIO_LIBS, "draw": cases.DRAW_LIBS, "mouse": cases.MOUSE_LIBS}[
            case.group
        ][case.lib]
        if not importable(module):
            pytest.skip(f"{module} not built" if case.lib == "tarnel" else f"{title} not installed")
        return
    lib = cases.LIBS[case.lib]
    if lib.key != "tarnel" and lib.modules and not any(importable(m) for m in lib.modules):
        pytest.skip(f"{lib.title} not installed")


def test_every_library_and_operation_has_cases():
    names = {c.name for c in ALL}
    assert len(names) == len(ALL), "case names must be unique"
    for group in ("v2", "v3", "v4"):
        for op in cases.OPS:
            if op in ("cross", "frame_batched"):
                continue
            assert f"{group}/{op}/tarnel" in names
    assert "v3/cross/tarnel" in names and "v2/cross/tarnel" not in names
    assert "v2/add/complex" in names  # the reference of the binary operators
    bindings = [lib for lib in cases.DRAW_LIBS if lib != "c"]  # "c": raylib called from C, loading only
    assert {f"draw/{op}/{lib}" for op in cases.DRAW_OPS for lib in bindings} <= names
    assert "draw/load_texture/c" in names
    assert set(cases.RAYLIB_FUNCTIONS) == set(cases.DRAW_OPS)
    assert {f"mouse/{op}/{lib}" for op in cases.MOUSE_OPS for lib in cases.MOUSE_LIBS} <= names
    assert set(cases.MOUSE_RAYLIB_FUNCTIONS) == set(cases.MOUSE_OPS)


LIBRARY_GROUPS = sorted({(c.group, c.lib) for c in ALL if c.group not in cases.DEVICE_GROUPS})


@pytest.mark.parametrize(("group", "lib"), LIBRARY_GROUPS, ids=[f"{g}/{lib}" for g, lib in LIBRARY_GROUPS])
def test_vector_cases_run_once_with_the_right_result(group, lib):
    """All operations of one library at one size (one test each would only add overhead)."""
    selected = [c for c in ALL if c.group == group and c.lib == lib]
    skip_unless_installed(selected[0])
    wrong = []
    for case in selected:
        try:
            ns = cases.run_once(case)
        except Exception as exc:
            wrong.append(f"{case.name}: {case.stmt!r} raised {exc!r}")
            continue
        if not case.check(ns):
            wrong.append(f"{case.name}: {case.stmt!r} gave {ns.get('_')!r}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("case", [c for c in ALL if c.group in cases.DEVICE_GROUPS], ids=lambda c: c.name)
def test_device_case_runs_once_on_its_own_device(case):
    """In a process of its own, each side on its own libraylib's audio device or window; -P keeps
    the working directory off sys.path, so the child imports the installed tarnel, not the sources."""
    skip_unless_installed(case)
    code = textwrap.dedent(f"""
        import importlib.util, sys
        spec = importlib.util.spec_from_file_location("bench_cases", {str(BENCH / "cases.py")!r})
        cases = importlib.util.module_from_spec(spec)
        sys.modules[spec.name] = cases
        spec.loader.exec_module(cases)
        case = next(c for c in cases.all_cases() if c.name == {case.name!r})
        assert case.check(cases.run_once(case))
        print("ok")
    """)
    proc = subprocess.run(
        [sys.executable, "-P", "-c", code], check=False, capture_output=True, text=True, timeout=120
    )
    assert proc.returncode == 0 and proc.stdout.strip().endswith("ok"), proc.stderr[-2000:]
