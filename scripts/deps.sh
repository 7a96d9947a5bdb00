#!/usr/bin/env bash
# Makes raylib 6.0 available as a shared library.
#
# A system raylib >= 6.0 (found by pkg-config) is used as it is. Otherwise raylib 6.0 and
# glfw 3.4 are built from Debian's source packages into .deps/prefix, once: a stamp file makes
# later runs return at once. The fixes in scripts/patches/ are applied to raylib's source before
# it is built. raylib's unpacked (and patched) source stays in .deps/src/ as the reference for
# raylib's behaviour.
#
# Also makes sure the packages needed to run the tests headless are installed.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DEPS=$ROOT/.deps
PREFIX=$DEPS/prefix
STAMP=$DEPS/stamp-raylib

RAYLIB_PIN='6.0'      # exactly raylib 6.0 (any Debian revision: 6.0+ds-2, ...)
GLFW_PIN='3.4'        # raylib 6.0 needs glfw >= 3.4 (glfwInitAllocator, glfwGetPlatform)
# Debian suites searched for the source packages, besides those the system's apt sources name:
# raylib 6.0 entered sid; once sid moves past it, testing and the releases after trixie keep it.
EXTRA_SUITES=(sid unstable testing forky trixie)

say() { printf 'deps: %s\n' "$*"; }
die() { printf 'deps: ERROR: %s\n' "$*" >&2; exit 1; }

# ---------------------------------------------------------------------------------------------
# apt packages
# ---------------------------------------------------------------------------------------------
RUN_PKGS=(xvfb xauth xdotool libgl1-mesa-dri libasound2 valgrind pulseaudio fonts-dejavu-core)
BUILD_PKGS=(cmake ninja-build pkg-config dpkg-dev build-essential patch libx11-dev libxrandr-dev
            libxinerama-dev libxcursor-dev libxi-dev libxext-dev libgl-dev)

missing_pkgs() {
    local p
    for p in "$@"; do
        if [[ $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) != installed ]]; then
            printf '%s\n' "$p"
        fi
    done
}

APT_UPDATED=0
ensure_pkgs() {
    local missing
    mapfile -t missing < <(missing_pkgs "$@")
    ((${#missing[@]})) || return 0
    if [[ $(id -u) -ne 0 ]]; then
        die "missing Debian packages; as root run:
    apt-get update && apt-get install -y ${missing[*]}"
    fi
    say "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ((!APT_UPDATED)); then
        apt-get update -q >/dev/null
        APT_UPDATED=1
    fi
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_pkgs "${RUN_PKGS[@]}"

# ---------------------------------------------------------------------------------------------
# Already done?
# ---------------------------------------------------------------------------------------------
# The patches applied to raylib's source (scripts/patches/raylib-*.patch, each explaining itself)
# are part of what is built: the stamp names them by checksum, so changing them rebuilds raylib.
PATCHES=("$ROOT"/scripts/patches/raylib-*.patch)
[[ -e ${PATCHES[0]} ]] || PATCHES=()
PATCHES_ID="patches $( ((${#PATCHES[@]})) && cat "${PATCHES[@]}" | sha256sum | cut -c1-16 || echo none)"

# raylib's features that differ from its defaults (scripts/raylib-features), and the recipe that
# builds glfw and raylib (scripts/build-raylib.cmake), are part of what is built too.
RAYLIB_FEATURES=$(grep '^-D' "$ROOT/scripts/raylib-features" | paste -sd' ')
RECIPE_ID=$(sha256sum "$ROOT/scripts/build-raylib.cmake" | cut -c1-16)
BUILD_ID="$PATCHES_ID; features $RAYLIB_FEATURES; recipe $RECIPE_ID"

if [[ -f $STAMP && -f $PREFIX/lib/libraylib.so ]] && grep -qxF "$BUILD_ID" "$STAMP"; then
    exit 0
fi
if PKG_CONFIG_PATH='' pkg-config --atleast-version=6.0 raylib 2>/dev/null; then
    say "using the system raylib $(PKG_CONFIG_PATH='' pkg-config --modversion raylib)"
    exit 0
fi

ensure_pkgs "${BUILD_PKGS[@]}"
CMAKE=/usr/bin/cmake   # Debian's, not whatever a Python environment puts first on PATH
[[ -x $CMAKE ]] || CMAKE=$(command -v cmake)

# ---------------------------------------------------------------------------------------------
# Fetch Debian's source packages of raylib 6.0 and glfw 3.4 from whichever suite still has them
# ---------------------------------------------------------------------------------------------
# The mirror is the one the system's own apt sources already use (not the security archive).
configured_suites() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        awk '/^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) print $i }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        sed -E -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" && $3 !~ /security/ { print $3 }'
    done
}
mirror_uri() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        # deb822: one paragraph per blank-line separated block
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
               uri = ""; suites = ""; types = ""
               for (i = 1; i <= NF; i++) {
                 if ($i ~ /^URIs:/)   { split($i, a, /[ \t]+/); uri = a[2] }
                 if ($i ~ /^Suites:/) { suites = $i }
                 if ($i ~ /^Types:/)  { types = $i }
               }
               if (uri != "" && types ~ /deb/ && suites !~ /security/) { print uri; exit }
             }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        # one-line form: deb [options] URI suite components...
        sed -E -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
            awk '$1 == "deb" && $3 !~ /security/ { print $2 }'
    done
}
URI=$(mirror_uri | head -n1)
[[ -n $URI ]] || die "found no Debian mirror in /etc/apt/sources.list or /etc/apt/sources.list.d/"

TMP=$(mktemp -d)
chmod 755 "$TMP"   # apt's download sandbox user must be able to write there
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$TMP/lists/partial" "$TMP/dl"
mapfile -t SUITES < <(printf '%s\n' "${EXTRA_SUITES[@]}" $(configured_suites) | awk '!seen[$0]++')
for suite in "${SUITES[@]}"; do printf 'deb-src %s %s main\n' "$URI" "$suite"; done >"$TMP/sources.list"
APT_OPTS=(-o "Dir::Etc::sourcelist=$TMP/sources.list" -o Dir::Etc::sourceparts=-
          -o "Dir::State::Lists=$TMP/lists")

say "reading source package lists (${SUITES[*]})"
# A suite the mirror no longer serves only leaves its list missing; the others still count.
apt-get "${APT_OPTS[@]}" update -q >/dev/null 2>"$TMP/update.err" || true
compgen -G "$TMP/lists/*Sources*" >/dev/null ||
    { cat "$TMP/update.err" >&2; die "could read no source package list from $URI (suites: ${SUITES[*]})"; }

# pick_version PKG PIN [MAJOR]: the highest Debian version of upstream PIN in any suite read;
# with MAJOR, else the highest MAJOR.x above PIN (with a note); else stop, naming what is missing.
pick_version() {
    local pkg=$1 pin=$2 major=${3:-} versions v c
    versions=$(apt-cache "${APT_OPTS[@]}" showsrc "$pkg" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -Vru)
    v=
    for c in $versions; do
        if [[ $c == "$pin" || $c == "$pin"[-+~]* ]]; then v=$c; break; fi
    done
    if [[ -z $v && -n $major ]]; then
        for c in $versions; do
            if [[ $c == "$major".* ]] && dpkg --compare-versions "$c" gt "$pin"; then v=$c; break; fi
        done
        [[ -z $v ]] || say "NOTE: $pkg $pin is gone from Debian; using $pkg $v" >&2
    fi
    [[ -n $v ]] || die "the Debian source package $pkg $pin is in none of the suites read from $URI
    (${SUITES[*]}); versions found there: $(echo ${versions:-none}).
    Either install $pkg $pin yourself so that pkg-config finds it (PKG_CONFIG_PATH=<prefix>/lib/pkgconfig),
    or add an apt source of a suite or snapshot that still holds it and run make again."
    printf '%s\n' "$v"
}
RAYLIB_V=$(pick_version raylib "$RAYLIB_PIN")
GLFW_V=$(pick_version glfw3 "$GLFW_PIN" 3)
say "source packages: raylib $RAYLIB_V, glfw3 $GLFW_V"

(cd "$TMP/dl" && apt-get "${APT_OPTS[@]}" source --download-only -q \
    "raylib=$RAYLIB_V" "glfw3=$GLFW_V" >/dev/null 2>"$TMP/source.err") ||
    { cat "$TMP/source.err" >&2; die "apt-get source failed"; }

rm -rf "$DEPS/src" "$DEPS/build" "$PREFIX"
mkdir -p "$DEPS/src" "$DEPS/build"
unpack() {   # unpack DSC-FILE -> prints the directory it unpacked to
    local dsc=$1 name ver dir
    name=$(awk '/^Source:/ { print $2 }' "$dsc")
    ver=$(awk '/^Version:/ { print $2 }' "$dsc")
    ver=${ver#*:}
    dir=$DEPS/src/$name-${ver%-*}
    dpkg-source -x "$dsc" "$dir" >/dev/null 2>"$TMP/unpack.err" ||
        { cat "$TMP/unpack.err" >&2; die "dpkg-source -x $dsc failed"; }
    printf '%s\n' "$dir"
}
RAYLIB_SRC=$(unpack "$(ls "$TMP"/dl/raylib_*.dsc)")
for p in "${PATCHES[@]}"; do
    say "patching raylib: ${p#"$ROOT"/}"
    patch -p1 --forward --quiet -d "$RAYLIB_SRC" <"$p" || die "$p does not apply to $RAYLIB_SRC"
done
GLFW_SRC=$(unpack "$(ls "$TMP"/dl/glfw3_*.dsc)")
rm -f "$DEPS"/src/*.tar.* "$DEPS"/src/*.dsc

# ---------------------------------------------------------------------------------------------
# Build glfw 3.4 (shared, X11 only) and raylib (shared, against that glfw) into .deps/prefix
# ---------------------------------------------------------------------------------------------
"$CMAKE" -DRAYLIB_SRC="$RAYLIB_SRC" -DGLFW_SRC="$GLFW_SRC" -DPREFIX="$PREFIX" -DWORK="$DEPS/build" \
    -P "$ROOT/scripts/build-raylib.cmake" | sed 's/^-- /deps: /' ||
    die "building raylib failed"

# ---------------------------------------------------------------------------------------------
# Verify
# ---------------------------------------------------------------------------------------------
LIB=$PREFIX/lib/libraylib.so
[[ -f $LIB ]] || die "$LIB was not installed"
glfw_dir=$(sed -n 's/^glfw3_DIR:[A-Z]*=//p' "$DEPS/build/raylib/CMakeCache.txt")
[[ $glfw_dir == "$PREFIX"/* ]] || die "raylib was configured against the glfw in '$glfw_dir', not $PREFIX"
version=$(sed -nE 's/^#define RAYLIB_VERSION[[:space:]]+"([^"]*)".*/\1/p' "$PREFIX/include/raylib.h")
[[ $version == 6.0 ]] || die "installed raylib.h says RAYLIB_VERSION \"$version\", not \"6.0\""
for sym in IsSoundValid IsAudioStreamValid IsRenderTextureValid glfwInitAllocator; do
    lib=$LIB
    [[ $sym == glfw* ]] && lib=$PREFIX/lib/libglfw.so
    nm -D --defined-only "$lib" | awk -v s="$sym" '$3 == s { f = 1 } END { exit !f }' || die "$lib does not export $sym"
done
glfw_dep=$(ldd "$LIB" | awk '/libglfw/ { print $3 }')
[[ $glfw_dep == "$PREFIX"/lib/* ]] || die "libraylib resolves libglfw to '$glfw_dep', not $PREFIX/lib"
[[ $(ldd "$LIB") != *'not found'* ]] || die "libraylib has unresolved libraries: $(ldd "$LIB" | grep 'not found')"

rm -rf "$DEPS/build"   # the build trees are not needed once installed
printf 'raylib %s\nglfw3 %s\nsource %s\n%s\n' "$RAYLIB_V" "$GLFW_V" "${RAYLIB_SRC#"$ROOT"/}" "$BUILD_ID" >"$STAMP"
say "raylib $version installed in ${PREFIX#"$ROOT"/} (glfw from ${glfw_dep#"$ROOT"/})"
say "raylib's source, the reference for its behaviour: ${RAYLIB_SRC#"$ROOT"/}/src"
