#!/usr/bin/env bash
# A sound device that plays in real time on a machine without a sound card:
# a private PulseAudio daemon whose only sink is a null sink, for Wine's
# waveOut (and SDL's pulseaudio driver). Everything it keeps is in DIR: its
# HOME, its runtime folder, its socket DIR/native and its log DIR/log.
#
#   null-sound.sh start DIR        starts it; prints PULSE_SERVER=unix:DIR/native
#   null-sound.sh stop DIR         ends the daemon started in DIR
#   null-sound.sh run DIR CMD...   runs CMD with PULSE_SERVER set, between the two
#
# Start fails (status 1, the reason on stderr) when pulseaudio is not
# installed or does not come up within 10 s.
set -u
usage() { echo "usage: null-sound.sh start|stop DIR, or null-sound.sh run DIR COMMAND..." >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd) || exit 1
shift 2
socket=$dir/native

stop() {
    local pid
    pid=$(cat "$dir/pid" 2>/dev/null) || return 0
    rm -f "$dir/pid"
    # Only the daemon this script started, by its own id.
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    return 0
}

start() {
    command -v pulseaudio >/dev/null || { echo "null-sound: pulseaudio is not installed" >&2; return 1; }
    stop
    mkdir -p "$dir/home" "$dir/run"
    chmod 700 "$dir/run"
    rm -f "$socket"
    # No configuration but these two modules; never idle out; as root too;
    # no X display or session bus to publish itself on.
    env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" pulseaudio -n --daemonize=no --use-pid-file=no \
        --exit-idle-time=-1 --disallow-exit --log-target="file:$dir/log" \
        -L "module-null-sink sink_name=null" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
        [ -S "$socket" ] && { echo "PULSE_SERVER=unix:$socket"; return 0; }
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "null-sound: pulseaudio did not start; its log ($dir/log) says:" >&2
    tail -5 "$dir/log" >&2 2>/dev/null
    stop
    return 1
}

case $action in
start) start ;;
stop) stop ;;
run)
    [ $# -ge 1 ] || usage
    start >/dev/null || exit 1
    PULSE_SERVER=unix:$socket "$@"
    status=$?
    stop
    exit $status
    ;;
*) usage ;;
esac
