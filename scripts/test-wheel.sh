#!/usr/bin/env bash
# test-wheel.sh WHEEL [PYTEST-ARGS...]: installs WHEEL into a fresh virtual environment in a
# temporary folder and runs the tests there against it, as on a newcomer's machine: the tests are
# copied next to the environment, the run starts in that folder with no PYTHONPATH, and before
# the tests a check proves that every module and libraylib are loaded from the environment, not
# from this source tree or its .deps. The interpreter is CPython $TARNEL_PYTHON (default 3.12).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
say() { printf 'test-wheel: %s\n' "$*"; }
die() { printf 'test-wheel: ERROR: %s\n' "$*" >&2; exit 1; }

(($#)) || die "usage: $0 WHEEL [PYTEST-ARGS...]"
WHEEL=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[[ -f $WHEEL ]] || die "no wheel $WHEEL (make wheel makes it)"

# The interpreter under the project's virtual environment of that version.
VERSION=${TARNEL_PYTHON:-3.12}
PROJECT_VENV=$ROOT/.venv
[[ $VERSION == 3.12 ]] || PROJECT_VENV=$ROOT/.venv-$VERSION
BASE=$("$PROJECT_VENV/bin/python" -c 'import sys; print(sys._base_executable)')

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
say "fresh environment in $TMP with $("$BASE" -c 'import sys; print(sys.version.split()[0])')"
"$BASE" -m venv "$TMP/venv"
PY=$TMP/venv/bin/python
PIP=("$PY" -m pip install -q --disable-pip-version-check)
"${PIP[@]}" "$WHEEL"
# What the tests themselves use (not the build tools).
"${PIP[@]}" $(grep -E '^(pytest|numpy|hypothesis|mypy|basedpyright|soundfile)\b' "$ROOT/requirements-dev.txt")

# The tests, with what some of them read or run as a user would (the benchmark cases, the
# README's usage examples and the demo), copied: nothing of the package comes along.
mkdir -p "$TMP/run/bench"
cp -r "$ROOT/tests" "$TMP/run/tests"
cp -r "$ROOT/examples" "$TMP/run/examples"
cp "$ROOT/bench/cases.py" "$TMP/run/bench/"
cp "$ROOT/README.md" "$TMP/run/"
# The wheel carries no raylib.h; the tests that compare raylib's names with tarnel's read a copy
# of the header it was built against.
mkdir -p "$TMP/run/include"
cp "$ROOT/.deps/prefix/include/raylib.h" "$TMP/run/include/"
find "$TMP/run" -name __pycache__ -prune -exec rm -rf {} +
cat >"$TMP/run/pytest.ini" <<'EOF'
[pytest]
testpaths = tests
addopts = --import-mode=importlib -ra -p no:cacheprovider
pythonpath = tests
EOF

cd "$TMP/run"
unset PYTHONPATH PYTHONHOME
export TARNEL_TEST_WHEEL=1
export TARNEL_RAYLIB_HEADER=$TMP/run/include/raylib.h

say "checking where tarnel and libraylib are loaded from"
"$ROOT/scripts/headless.sh" "$PY" -P - "$TMP/venv" "$ROOT" <<'EOF'
import importlib, os, pkgutil, sys
venv, source = (os.path.realpath(p) + os.sep for p in sys.argv[1:])
import tarnel
names = [m.name for m in pkgutil.iter_modules(tarnel.__path__) if not m.name.startswith("_")]
for name in names:
    module = importlib.import_module(f"tarnel.{name}.{name}")
    where = os.path.realpath(module.__file__)
    assert where.startswith(venv) and not where.startswith(source), f"{module.__name__} from {where}"
with open("/proc/self/maps") as maps:
    libs = {os.path.realpath(line.split()[-1]) for line in maps if "/lib" in line.split()[-1]}
ours = sorted(p for p in libs if os.path.basename(p).startswith(("libraylib", "libglfw")))
assert any("libraylib" in p for p in ours) and any("libglfw" in p for p in ours), ours
for p in ours:
    assert p.startswith(venv) and os.sep + "tarnel.libs" + os.sep in p, f"loaded {p}"
assert not any(p.startswith(source) for p in libs), [p for p in libs if p.startswith(source)]
print(f"test-wheel: {len(names)} modules and {', '.join(map(os.path.basename, ours))} from the environment")
EOF

say "running the tests"
"$ROOT/scripts/headless.sh" "$TMP/venv/bin/pytest" "$@"
