#!/usr/bin/env bash
# headless.sh CMD [ARGS...]: runs CMD with sound sent to ALSA's null device and, when DISPLAY is
# unset, on a virtual X screen (Xvfb, 24-bit; TARNEL_HEADLESS=1 says so) that is stopped
# afterwards. Exits with CMD's status.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
(($#)) || { echo "usage: $0 CMD [ARGS...]" >&2; exit 2; }

# --- sound: the system's alsa.conf, then ours that makes the default device the null one -------
alsa_conf=
for c in ${ALSA_CONFIG_DIR:+"$ALSA_CONFIG_DIR/alsa.conf"} /usr/share/alsa/alsa.conf \
         /usr/local/share/alsa/alsa.conf /etc/alsa/alsa.conf; do
    if [[ -f $c ]]; then alsa_conf=$c; break; fi
done
if [[ -z $alsa_conf ]]; then
    alsa_conf=$(dpkg-query -L libasound2-data 2>/dev/null | grep '/alsa\.conf$' | head -n1 || true)
fi
if [[ -n $alsa_conf ]]; then
    export ALSA_CONFIG_PATH="$alsa_conf:$HERE/alsa-null.conf"
else
    echo "headless: no system alsa.conf found; using only $HERE/alsa-null.conf" >&2
    export ALSA_CONFIG_PATH="$HERE/alsa-null.conf"
fi

# --- screen: a private Xvfb on a free display, unless there already is one --------------------
if [[ -n ${DISPLAY:-} ]]; then
    exec "$@"
fi
command -v Xvfb >/dev/null || { echo "headless: Xvfb missing (apt-get install xvfb)" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb_pid=
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# -displayfd: Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$tmp/display" 2>"$tmp/xvfb.log" </dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
    [[ -s $tmp/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
if [[ ! -s $tmp/display ]]; then
    echo "headless: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"
export DISPLAY
# Tells programs that nobody watches this screen (the demo then plays a scripted run by itself).
export TARNEL_HEADLESS=1

status=0
"$@" || status=$?
exit "$status"
