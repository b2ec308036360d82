#!/usr/bin/env bash
# One Wine session for all tests of the Windows build: a private Xvfb and a
# persistent wineserver on the prefix, so that no test pays Wine's start-up
# and every Windows program of the run shares one desktop on one display.
# Usage: wine_session.sh start|stop   (QUOB_WINE, WINEPREFIX and
# QUOB_WINE_SESSION, the file that hands the display to wine_run.sh, come
# from the environment)
set -u
session=${QUOB_WINE_SESSION:?}
server=$(dirname "$(readlink -f "${QUOB_WINE:?}")")/wineserver
[ -x "$server" ] || server=wineserver

stop() {
    "$server" -k 2>/dev/null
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
    # shellcheck disable=SC1090
    . "$session"
    export DISPLAY
    "$(dirname "$0")/wine_prefix.sh" || return 1
    "$server" -p </dev/null >/dev/null 2>&1
    "$QUOB_WINE" wineboot -u </dev/null >"$dir/wineboot.log" 2>&1 || { echo "wineboot failed" >&2; return 1; }
}

"$1"
