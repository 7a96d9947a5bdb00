"""The installed package as a repaired wheel lays it out: raylib and glfw bundled in tarnel.libs/
beside the package, found relative to the modules. A damaged copy of that layout must fail to
import with an ImportError that says what is wrong, never crash. Skipped for a development
install, whose modules find raylib in the build tree."""

import pathlib
import shutil
import subprocess
import sys

import pytest

import tarnel

PACKAGE = pathlib.Path(tarnel.__file__).resolve().parent
LIBS = PACKAGE.parent / "tarnel.libs"

pytestmark = pytest.mark.skipif(not LIBS.is_dir(), reason="not installed from a repaired wheel")


@pytest.fixture
def copied(tmp_path):
    """A copy of the installed package and its bundled libraries, with the copy of libraylib."""
    shutil.copytree(PACKAGE, tmp_path / "tarnel", ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copytree(LIBS, tmp_path / "tarnel.libs")
    (raylib,) = (tmp_path / "tarnel.libs").glob("libraylib*")
    return tmp_path, raylib


def import_in_child(root, module):
    """Imports `module` in a fresh interpreter that sees only `root` (no site-packages)."""
    code = f"import sys; sys.path.insert(0, {str(root)!r}); import {module}; print({module}.__file__)"
    return subprocess.run(
        [sys.executable, "-I", "-S", "-c", code], check=False, capture_output=True, text=True, timeout=60
    )


def test_the_copy_imports_from_its_own_folder(copied):
    root, _ = copied
    proc = import_in_child(root, "tarnel.key.key")
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.strip().startswith(str(root))


def library_of(root):
    return next((root / "tarnel.libs").glob("libglfw*")).read_bytes()


@pytest.mark.parametrize(
    "damage, says",
    [
        # deleted: the loader names the file it looked for
        (lambda path, root: path.unlink(), lambda path: [path.name, "No such file"]),
        # not a library at all
        (lambda path, root: path.write_bytes(b"not a library\n"), lambda path: [path.name]),
        # a real library, but not raylib: the first raylib function the module needs is missing
        (lambda path, root: path.write_bytes(library_of(root)), lambda path: ["undefined symbol", "Key"]),
    ],
    ids=["deleted", "not a library", "another library"],
)
def test_a_damaged_libraylib_is_an_import_error(copied, damage, says):
    root, raylib = copied
    damage(raylib, root)
    proc = import_in_child(root, "tarnel.key.key")
    assert proc.returncode == 1, (proc.returncode, proc.stderr)
    last = proc.stderr.strip().splitlines()[-1]
    assert last.startswith("ImportError: ")
    for text in says(raylib):
        assert text in last
