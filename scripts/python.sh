#!/usr/bin/env bash
# python.sh [VENV [REQUIREMENTS]]: makes the virtual environment VENV (default .venv) with
# CPython 3.12 when absent and installs REQUIREMENTS (default requirements-dev.txt) into it; both
# paths are relative to the project root.
#
# CPython 3.12 is taken from pyenv ($(pyenv root)/versions/3.12.*, newest first), else from a
# python3.12 on PATH that really runs (pyenv's shim refuses unless PYENV_VERSION names it).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VENV=$ROOT/${1:-.venv}
REQUIREMENTS=$ROOT/${2:-requirements-dev.txt}
NAME=${1:-.venv}

say() { printf 'python: %s\n' "$*"; }
die() { printf 'python: ERROR: %s\n' "$*" >&2; exit 1; }

is_312() { "$1" -c 'import sys; sys.exit(sys.version_info[:2] != (3, 12))' >/dev/null 2>&1; }

find_python() {
    local root="" py
    if command -v pyenv >/dev/null 2>&1; then
        root=$(pyenv root 2>/dev/null || true)
    fi
    root=${root:-${PYENV_ROOT:-$HOME/.pyenv}}
    if [[ -d $root/versions ]]; then
        while read -r py; do
            if is_312 "$py"; then printf '%s\n' "$py"; return 0; fi
        done < <(ls -d "$root"/versions/3.12.*/bin/python3.12 2>/dev/null | sort -Vr)
    fi
    py=$(command -v python3.12 2>/dev/null || true)
    if [[ -n $py ]] && is_312 "$py"; then printf '%s\n' "$py"; return 0; fi
    return 1
}

if [[ ! -x $VENV/bin/python ]] || ! is_312 "$VENV/bin/python"; then
    PY=$(find_python) || die "no CPython 3.12 found: looked in \$(pyenv root)/versions/3.12.* and for a
    working python3.12 on PATH. Install one, e.g. 'pyenv install 3.12', or Debian/Ubuntu's python3.12
    with its venv module, then run make again."
    say "making $NAME with $("$PY" -c 'import sys; print(sys.version.split()[0])') ($PY)"
    rm -rf "$VENV"
    "$PY" -m venv "$VENV"
fi

say "installing ${REQUIREMENTS#"$ROOT"/} into $NAME"
"$VENV/bin/python" -m pip install -q --disable-pip-version-check --upgrade pip
"$VENV/bin/python" -m pip install -q --disable-pip-version-check -r "$REQUIREMENTS"
