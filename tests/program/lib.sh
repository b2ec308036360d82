# Helpers for tests that run the real program under a private Xvfb.
# Usage: source lib.sh; start_xvfb [depth]; ...; the EXIT trap cleans up.

QUOB_BIN=${QUOB_BIN:?QUOB_BIN must name the program}
# Sanitized builds run several times slower: every wait stretches by this.
scale=${QUOB_TEST_TIME_SCALE:-1}
work=$(mktemp -d)
# A port of this test's own for the live link: tests run side by side, and a
# show in author mode links to any editor on the default port.
port=$((20000 + $$ % 20000))
xvfb_pid=
quob_pid=
editor_pid=

cleanup() {
    [ -n "$quob_pid" ] && kill "$quob_pid" 2>/dev/null
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/stderr" ] && { echo "--- program stderr:" >&2; cat "$work/stderr" >&2; }
    if [ -n "$xvfb_pid" ]; then
        kill -0 "$xvfb_pid" 2>/dev/null && echo "--- Xvfb on ${DISPLAY:-?} is running" >&2 ||
            echo "--- Xvfb on ${DISPLAY:-?} has ended" >&2
        cat "$work/xvfb.log" >&2
    fi
    exit 1
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY.
# -noreset: by default the server resets whenever its last client leaves, and
# a client that connects during the reset is refused; the tests' xdotool calls
# come and go while the program is still opening its display.
start_xvfb() {
    local depth=${1:-24}
    Xvfb -displayfd 3 -screen 0 1280x720x"$depth" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

# Starts the program in the background with its stderr captured, through
# $QUOB_RUNNER when that is set (a command that execs its arguments).
start_quob() {
    QUOB_QUIET=1 ${QUOB_RUNNER:+"$QUOB_RUNNER"} "$QUOB_BIN" 2>"$work/stderr" &
    quob_pid=$!
}

# Prints the id of the program's visible window once it is mapped.
wait_window() {
    wait_window_of_size ""
}

# The window of the running program once it is in its main loop: the start-up
# replaces a first window by the final one and then pauses for two seconds.
wait_main_window() {
    wait_window >/dev/null || return 1
    sleep $((3 * scale))
    wait_window
}

# Waits for the program to end; its exit status goes to $status.
wait_exit() {
    local seconds=$((${1:-60} * scale))  # a busy machine loads the show slowly
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$quob_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$quob_pid" 2>/dev/null && fail "the program did not end within $seconds s"
    wait "$quob_pid"
    status=$?
    quob_pid=
}

# "WIDTHxHEIGHT" of a window.
window_size() {
    xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Prints the id of a visible QUOB window of the given size (any size when it
# is empty) once there is one.
wait_window_of_size() {
    local size=$1 id
    for _ in $(seq $((200 * scale))); do
        for id in $(xdotool search --onlyvisible --name '^QUOB$' 2>/dev/null); do
            [ -z "$size" ] || [ "$(window_size "$id")" = "$size" ] && { echo "$id"; return 0; }
        done
        kill -0 "$quob_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# In the settings dialog: Escape, which must leave it open, then "Exit"
# reached with the keyboard.
escape_then_exit_dialog() {
    local dialog
    dialog=$(wait_window) || fail "the settings dialog did not appear"
    xdotool windowfocus "$dialog" 2>/dev/null
    xdotool key Escape
    sleep 0.5
    kill -0 "$quob_pid" 2>/dev/null || fail "Escape closed the dialog"
    xdotool key Tab Tab Tab Return
}

# The settings dialog comes first (smaller than the screen's one mode, which
# the show's window takes); Enter presses "Run".
press_run_in_dialog() {
    local dialog
    dialog=$(wait_window) || fail "the settings dialog did not appear"
    [ "$(window_size "$dialog")" != 1280x720 ] || fail "the first window is not the dialog"
    xdotool windowfocus "$dialog" 2>/dev/null
    xdotool key Return
}

# Waits until the file has a line matching the pattern (grep).
wait_line() {
    local file=$1 pattern=$2 seconds=${3:-10}
    for _ in $(seq $((seconds * 10 * scale))); do
        grep -q -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits until the program's stderr has a line matching the pattern (grep).
wait_stderr() {
    wait_line "$work/stderr" "$1" "${2:-10}"
}

# The timeline editor ($QUOB_EDITOR_BIN) beside the show on a file,
# listening for it on the loopback at a port; its stderr in editor.stderr.
start_link_editor() {
    SDL_AUDIODRIVER=dummy "${QUOB_EDITOR_BIN:?}" --listen "127.0.0.1:$2" "$1" 2>"$work/editor.stderr" &
    editor_pid=$!
}

# Prints the editor's window's id once it is mapped, while the process (the
# program by default) runs.
wait_editor_window() {
    local id pid=${1:-$quob_pid}
    for _ in $(seq $((200 * scale))); do
        id=$(xdotool search --onlyvisible --name '^QUOB editor' 2>/dev/null | head -1)
        [ -n "$id" ] && { sleep 1; echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The hash of all that a window shows now (any pixel changes it).
window_hash() {
    "${XSAMPLE_BIN:?}" "$1" 2>/dev/null | awk '{ print $3 }'
}

# Prints the hash of the window once it holds still (two looks half a second
# apart alike); fails when the window cannot be read.
still_picture() {
    local before now
    before=$(window_hash "$1")
    for _ in $(seq $((20 * scale))); do
        sleep 0.5
        now=$(window_hash "$1")
        [ -n "$now" ] && [ "$now" = "$before" ] && { echo "$now"; return 0; }
        before=$now
    done
    return 1
}

# Waits until the window shows something else than the hash says.
wait_picture_change() {
    local window=$1 before=$2 seconds=${3:-10} now
    for _ in $(seq $((seconds * 10 * scale))); do
        now=$(window_hash "$window")
        [ -n "$now" ] && [ "$now" != "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits until the mean grey level of $window meets the awk condition
# ("> 1", "== 0").
wait_mean() {
    local condition=$1 seconds=${2:-10} mean white
    for _ in $(seq $((seconds * 10))); do
        if read -r mean white _ < <("${XSAMPLE_BIN:?}" "$window" 2>/dev/null) &&
            awk -v m="$mean" "BEGIN { exit !(m $condition) }"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits until the mean grey level of a rectangle (X Y WIDTH HEIGHT) of
# $window meets the awk condition.
wait_rectangle() {
    local condition=$1 mean
    shift
    for _ in $(seq $((50 * scale))); do
        read -r mean _ < <("${XSAMPLE_BIN:?}" "$window" "$@" 2>/dev/null) &&
            awk -v m="$mean" "BEGIN { exit !(m $condition) }" && return 0
        sleep 0.1
    done
    return 1
}

# Author mode in a window of 640x360, resized: the paused show, which rests,
# draws again at the new size, its picture a centred 16:9 band between black
# bars (above and below, then left and right). The show's window is $window.
resize_author() {
    export QUOB_WINDOWED=640x360 QUOB_AUTHOR= QUOB_EDITOR="127.0.0.1:$port"
    start_quob
    wait_window_of_size 640x360 >/dev/null || fail "no window of 640x360 appeared"
    wait_stderr "QUOB author: watching" 120 || fail "author mode did not start"
    window=$(wait_window_of_size 640x360) || fail "the show's window is not 640x360"
    xprop -id "$window" WM_NORMAL_HINTS | grep -q "maximum size: 640 by 360" &&
        fail "the author's window is held at its size: $(xprop -id "$window" WM_NORMAL_HINTS)"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key 1 Return space Tab  # pattern 1, paused, the readout hidden
    wait_mean '> 1' 10 || fail "the show at pattern 1 is black"
    still_picture "$window" >/dev/null || fail "the paused show's picture did not hold still"
    xdotool windowsize "$window" 800 600
    wait_rectangle '> 1' 0 77 800 446 || fail "no picture in the band after a resize to 800x600"
    wait_rectangle '== 0' 0 0 800 73 || fail "the bar above the picture is not black"
    wait_rectangle '== 0' 0 527 800 73 || fail "the bar below the picture is not black"
    xdotool windowsize "$window" 1000 400  # a band of 711x400 at x 144
    wait_rectangle '> 1' 146 0 707 400 || fail "no picture in the band after a resize to 1000x400"
    wait_rectangle '== 0' 0 0 142 400 || fail "the bar left of the picture is not black"
    wait_rectangle '== 0' 857 0 143 400 || fail "the bar right of the picture is not black"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key Escape
    wait_exit 60
    [ "$status" = 0 ] || fail "Escape ended the resized show with status $status"
}
