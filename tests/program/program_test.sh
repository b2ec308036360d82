#!/usr/bin/env bash
# Whole-program tests: the real binary in a private Xvfb, driven with xdotool.
# Usage: program_test.sh CASE   (QUOB_BIN and XCLOSE_BIN name the programs)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

case_escape() {
    start_xvfb
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key Escape
    wait_exit
    [ "$status" = 0 ] || fail "Escape ended the program with status $status"
}

case_transport_keys() {
    start_xvfb
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key space key space key Next key Next key Prior key Down key Up
    sleep 0.5
    kill -0 "$quob_pid" 2>/dev/null || fail "the transport keys ended the program"
    xdotool key Escape
    wait_exit
    [ "$status" = 0 ] || fail "Escape after the transport keys ended the program with status $status"
}

case_close() {
    start_xvfb
    export QUOB_WINDOWED=1
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    "${XCLOSE_BIN:?}" "$window" || fail "could not send the close request"
    wait_exit
    [ "$status" = 0 ] || fail "closing the window ended the program with status $status"
}

case_fatal() {
    start_xvfb 16  # a 16-bit display offers no mode the program accepts
    start_quob
    wait_exit
    [ "$status" != 0 ] || fail "a fatal error ended the program with status 0"
    grep -q "Could not find any suitable display modes" "$work/stderr" || fail "the fatal message is not on stderr"
}

"case_$1"
echo "ok: $1"
