#!/usr/bin/env bash
# python.sh [VENV [REQUIREMENTS]]: makes the virtual environment VENV (default .venv) with
# CPython $TARNEL_PYTHON (3.12 unless set; 3.13 is the other supported one) when absent and
# installs REQUIREMENTS (default requirements-dev.txt) into it; both paths are relative to the
# project root.
#
# The interpreter is taken from pyenv ($(pyenv root)/versions/X.Y.*, newest first), else from a
# pythonX.Y on PATH that really runs (pyenv's shim refuses unless PYENV_VERSION names it).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VENV=$ROOT/${1:-.venv}
REQUIREMENTS=$ROOT/${2:-requirements-dev.txt}
NAME=${1:-.venv}
WANT=${TARNEL_PYTHON:-3.12}

say() { printf 'python: %s\n' "$*"; }
die() { printf 'python: ERROR: %s\n' "$*" >&2; exit 1; }

case $WANT in
    3.12 | 3.13) ;;
    *) die "TARNEL_PYTHON=$WANT: tarnel supports CPython 3.12 and 3.13" ;;
esac

is_wanted() {
    "$1" -c "import sys; sys.exit('%d.%d' % sys.version_info[:2] != '$WANT')" >/dev/null 2>&1
}

find_python() {
    local root="" py
    if command -v pyenv >/dev/null 2>&1; then
        root=$(pyenv root 2>/dev/null || true)
    fi
    root=${root:-${PYENV_ROOT:-$HOME/.pyenv}}
    if [[ -d $root/versions ]]; then
        while read -r py; do
            if is_wanted "$py"; then printf '%s\n' "$py"; return 0; fi
        done < <(ls -d "$root"/versions/"$WANT".*/bin/python"$WANT" 2>/dev/null | sort -Vr)
    fi
    py=$(command -v "python$WANT" 2>/dev/null || true)
    if [[ -n $py ]] && is_wanted "$py"; then printf '%s\n' "$py"; return 0; fi
    return 1
}

if [[ ! -x $VENV/bin/python ]] || ! is_wanted "$VENV/bin/python"; then
    PY=$(find_python) || die "no CPython $WANT found: looked in \$(pyenv root)/versions/$WANT.* and for a
    working python$WANT on PATH. Install one, e.g. 'pyenv install $WANT', or Debian/Ubuntu's python$WANT
    with its venv module, then run make again."
    say "making $NAME with $("$PY" -c 'import sys; print(sys.version.split()[0])') ($PY)"
    rm -rf "$VENV"
    "$PY" -m venv "$VENV"
fi

say "installing ${REQUIREMENTS#"$ROOT"/} into $NAME"
"$VENV/bin/python" -m pip install -q --disable-pip-version-check --upgrade pip
"$VENV/bin/python" -m pip install -q --disable-pip-version-check -r "$REQUIREMENTS"
