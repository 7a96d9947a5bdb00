#!/usr/bin/env bash
# test-install.sh SDIST: the ways to install tarnel from source, each into a fresh virtual
# environment in a temporary folder far from this tree, as on a newcomer's machine:
#   0. the commands of the README's install block, word for word, in a fresh clone (with this
#      tree's .deps copied in, so that raylib is not built again), `pip` being the new environment's;
#   1. the source distribution SDIST, on a machine with no raylib anywhere: it builds the raylib and
#      glfw sources it carries (PKG_CONFIG_PATH empty, so no other raylib is found);
#   2. `pip install .` in a clone of this repository where scripts/deps.sh has run (its .deps is
#      copied in), after which the clone is deleted.
# Each installed package must then import every module and draw with the raylib inside it, loading
# nothing from this tree or the clone. Last, a build that lacks a compiler or the X11 and OpenGL
# headers must stop with one message naming what to install. The interpreter is CPython
# $TARNEL_PYTHON (default 3.12).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
say() { printf 'test-install: %s\n' "$*"; }
die() { printf 'test-install: ERROR: %s\n' "$*" >&2; exit 1; }

(($#)) || die "usage: $0 SDIST"
SDIST=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[[ -f $SDIST ]] || die "no source distribution $SDIST (make sdist makes it)"

VERSION=${TARNEL_PYTHON:-3.12}
PROJECT_VENV=$ROOT/.venv
[[ $VERSION == 3.12 ]] || PROJECT_VENV=$ROOT/.venv-$VERSION
BASE=$("$PROJECT_VENV/bin/python" -c 'import sys; print(sys._base_executable)')

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
PIP_QUIET=(-q --disable-pip-version-check)

# What an installed tarnel must do: every module imports, a window draws red and reads it back, a
# sound loads on the audio device; libraylib and libglfw come from the environment's tarnel.libs.
cat >"$TMP/smoke.py" <<'EOF'
import importlib, math, os, pkgutil, struct, sys, wave
venv, *elsewhere = (os.path.realpath(p) + os.sep for p in sys.argv[1:])
import tarnel
names = [m.name for m in pkgutil.iter_modules(tarnel.__path__) if not m.name.startswith("_")]
for name in names:
    importlib.import_module(f"tarnel.{name}.{name}")
from tarnel import audio, draw, window
from tarnel.sound import Sound
window.init_window(32, 32, "installed")
with window.drawing():
    draw.clear_background(draw.RED)
    window.save_screenshot("shot.png")
window.close_window()
with open("shot.png", "rb") as f:
    assert f.read(8) == b"\x89PNG\r\n\x1a\n"
with wave.open("tone.wav", "wb") as w:
    w.setnchannels(1), w.setsampwidth(2), w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 4))) for i in range(2205)))
audio.init_audio_device()
assert Sound.load("tone.wav").valid
audio.close_audio_device()
with open("/proc/self/maps") as maps:
    libs = {os.path.realpath(line.split()[-1]) for line in maps if "/lib" in line.split()[-1]}
ours = sorted(p for p in libs if os.path.basename(p).startswith(("libraylib", "libglfw")))
assert len(ours) == 2 and all(p.startswith(venv) and "/tarnel.libs/" in p for p in ours), ours
for place in elsewhere:
    assert not any(p.startswith(place) for p in libs), [p for p in libs if p.startswith(place)]
print(f"test-install: {len(names)} modules, {', '.join(map(os.path.basename, ours))} from the environment")
EOF

smoke() {   # smoke VENV [PLACES THAT MUST NOT BE USED...]
    (cd "$TMP/run" && env -u PYTHONPATH "$ROOT/scripts/headless.sh" "$1/bin/python" -P "$TMP/smoke.py" "$@")
}
mkdir -p "$TMP/run"

say "0. the README's install commands, in a fresh clone"
git clone -q "$ROOT" "$TMP/readme"
cp -a "$ROOT/.deps" "$TMP/readme/.deps"
commands=$(awk '/^<!-- install -->$/ {block = 1; next} block && /^```sh$/ {inside = 1; next}
                inside && /^```$/ {exit} inside' "$ROOT/README.md")
[[ -n $commands ]] || die "no install block in README.md"
"$BASE" -m venv "$TMP/readme-venv"
start=$SECONDS
(cd "$TMP/readme" && PATH="$TMP/readme-venv/bin:$PATH" PKG_CONFIG_PATH= bash -euo pipefail -c "$commands")
say "   ran in $((SECONDS - start)) s"
rm -rf "$TMP/readme"
smoke "$TMP/readme-venv" "$ROOT" "$TMP/readme"

say "1. the source distribution, with no raylib on the machine ($(basename "$SDIST"))"
"$BASE" -m venv "$TMP/sdist-venv"
start=$SECONDS
PKG_CONFIG_PATH= "$TMP/sdist-venv/bin/pip" install "${PIP_QUIET[@]}" "$SDIST"
say "   built and installed in $((SECONDS - start)) s"
smoke "$TMP/sdist-venv" "$ROOT"

say "2. pip install . in a clone with its own .deps, then the clone deleted"
git clone -q "$ROOT" "$TMP/clone"
cp -a "$ROOT/.deps" "$TMP/clone/.deps"
"$BASE" -m venv "$TMP/clone-venv"
PKG_CONFIG_PATH= "$TMP/clone-venv/bin/pip" install "${PIP_QUIET[@]}" "$TMP/clone"
rm -rf "$TMP/clone"
smoke "$TMP/clone-venv" "$ROOT" "$TMP/clone"

say "3. a build without a compiler, and one without the X11 and OpenGL headers"
mkdir -p "$TMP/unpacked"
tar -xzf "$SDIST" -C "$TMP/unpacked"
src=$(echo "$TMP"/unpacked/tarnel-*)
cmake=$("$PROJECT_VENV/bin/python" -c 'import cmake, os; print(os.path.join(cmake.CMAKE_BIN_DIR, "cmake"))')
check_refusal() {   # check_refusal WHAT EXPECTED-TEXT CMAKE-ARGS...
    local what=$1 expected=$2 out
    shift 2
    rm -rf "$TMP/configure"
    if out=$(PKG_CONFIG_PATH= "$cmake" -S "$src" -B "$TMP/configure" -DPython_EXECUTABLE="$BASE" "$@" 2>&1); then
        die "$what: the build went ahead"
    fi
    [[ $out == *"this machine lacks"* && $out == *"$expected"* ]] || die "$what: unexpected output:
$out"
    say "   $what: refused, naming $expected"
}
CC=/nonexistent/cc CXX=/nonexistent/c++ check_refusal "no compiler" "build-essential"
# No headers: every include search confined to an empty folder.
mkdir -p "$TMP/empty"
check_refusal "no X11 or OpenGL headers" "libx11-dev" \
    -DCMAKE_FIND_ROOT_PATH="$TMP/empty" -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
say "all passed"
