#!/usr/bin/env bash
# One Wine session for all tests of the Windows build: a private Xvfb, a
# private sound device that plays in real time (a PulseAudio null sink,
# scripts/windows/null-sound.sh, when pulseaudio is installed) and a
# persistent wineserver on the prefix, so that no test pays Wine's start-up
# and every Windows program of the run shares one desktop on one display.
# Only the tests that ask for sound (QUOB_TEST_SOUND) are given the device
# (wine_run.sh); without it they skip.
# Usage: wine_session.sh start|stop   (QUOB_WINE, WINEPREFIX and
# QUOB_WINE_SESSION, the file that hands the display to wine_run.sh, come
# from the environment)
set -u
session=${QUOB_WINE_SESSION:?}
server=$(dirname "$(readlink -f "${QUOB_WINE:?}")")/wineserver
[ -x "$server" ] || server=wineserver
sound=$(cd "$(dirname "$0")/../../scripts/windows" && pwd)/null-sound.sh

stop() {
    "$server" -k 2>/dev/null
    "$sound" stop "$(dirname "$session")/sound"
    if [ -f "$session" ]; then
        # shellcheck disable=SC1090
        . "$session"
        [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
        rm -f "$session"
    fi
    return 0
}

start() {
    stop
    local dir
    dir=$(dirname "$session")
    mkdir -p "$dir"
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 </dev/null &
    local pid=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; kill "$pid" 2>/dev/null; return 1; }
    printf 'XVFB_PID=%s\nDISPLAY=:%s\n' "$pid" "$(head -1 "$dir/display")" >"$session"
    local server_line
    if server_line=$("$sound" start "$dir/sound"); then
        echo "QUOB_SOUND_SERVER=${server_line#PULSE_SERVER=}" >>"$session"
    else
        echo "wine_session: no sound device; the tests that need one skip" >&2
    fi
    # shellcheck disable=SC1090
    . "$session"
    export DISPLAY
    "$(dirname "$0")/wine_prefix.sh" || return 1
    "$server" -p </dev/null >/dev/null 2>&1
    "$QUOB_WINE" wineboot -u </dev/null >"$dir/wineboot.log" 2>&1 || { echo "wineboot failed" >&2; return 1; }
}

"$1"
