#!/usr/bin/env bash
# headless.sh CMD [ARGS...]: runs CMD with sound sent to a private PulseAudio server's null sink
# (ALSA's null device when pulseaudio is missing or fails to start) and, when DISPLAY is unset, on
# a virtual X screen (Xvfb, 24-bit; TARNEL_HEADLESS=1 says so). Both are stopped afterwards. Exits
# with CMD's status.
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

tmp=$(mktemp -d)
xvfb_pid=
pulse_pid=
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
    for pid in $xvfb_pid $pulse_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- sound, paced: ALSA's null device takes samples as fast as they come, so playback never
# advances in real time (a music's time_played stays 0, a sound never ends). A PulseAudio server of
# our own with a null sink consumes them at the sink's rate, as a sound card does; miniaudio tries
# PulseAudio before ALSA. One server per invocation, its socket in a private XDG_RUNTIME_DIR, so
# that parallel runs never share one. -n: no default configuration (it would look for hardware);
# HOME points at the temporary folder so that the server writes no cookie or state into the
# user's. As root, pulseaudio warns that it is meant for --system, but runs.
if command -v pulseaudio >/dev/null; then
    mkdir -p "$tmp/run"
    chmod 700 "$tmp/run"
    printf 'autospawn = no\n' >"$tmp/client.conf"
    HOME=$tmp XDG_RUNTIME_DIR=$tmp/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --log-target=stderr \
        --load="module-null-sink sink_name=tarnel_null" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$tmp/run/native" \
        2>"$tmp/pulse.log" </dev/null &
    pulse_pid=$!
    for _ in $(seq 100); do
        [[ -S $tmp/run/native ]] && break
        kill -0 "$pulse_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ -S $tmp/run/native ]]; then
        export XDG_RUNTIME_DIR=$tmp/run PULSE_SERVER=unix:$tmp/run/native PULSE_CLIENTCONFIG=$tmp/client.conf
    else
        echo "headless: pulseaudio did not start; sound goes to ALSA's null device:" >&2
        cat "$tmp/pulse.log" >&2
        kill "$pulse_pid" 2>/dev/null || true
        pulse_pid=
    fi
fi

# --- screen: a private Xvfb on a free display, unless there already is one --------------------
if [[ -n ${DISPLAY:-} ]]; then
    status=0
    "$@" || status=$?
    exit "$status"
fi
command -v Xvfb >/dev/null || { echo "headless: Xvfb missing (apt-get install xvfb)" >&2; exit 1; }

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
