#!/usr/bin/env bash
# Whole-program tests: the real binary in a private Xvfb, driven with xdotool.
# Usage: program_test.sh CASE   (QUOB_BIN and XCLOSE_BIN name the programs)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# Escape in the show's window ends the program with status 0.
escape_show() {
    xdotool windowfocus "$1" 2>/dev/null
    xdotool key Escape
    wait_exit
    [ "$status" = 0 ] || fail "Escape ended the show with status $status"
}

# After "Run" the show's window (the size of the screen's one mode) opens.
expect_show_after_run() {
    window=$(wait_window_of_size 1280x720) || fail "Run did not open the show's window"
    sleep 3
    escape_show "$window"
}

case_escape() {
    export QUOB_NODIALOG=1
    start_xvfb
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    escape_show "$window"
}

case_transport_keys() {
    export QUOB_NODIALOG=1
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
    export QUOB_NODIALOG=1
    start_xvfb 16  # a 16-bit display offers no mode the program accepts
    start_quob
    wait_exit
    [ "$status" != 0 ] || fail "a fatal error ended the program with status 0"
    grep -q "Could not find any suitable display modes" "$work/stderr" || fail "the fatal message is not on stderr"
}

# Without any display the program says so and ends with status 1, with the
# dialog and without it.
case_no_display() {
    unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER QUOB_NODIALOG QUOB_WINDOWED
    for run in dialog no_dialog; do
        [ $run = no_dialog ] && export QUOB_NODIALOG=1
        start_quob
        wait_exit
        [ "$status" = 1 ] || fail "no display ended the program with status $status"
        grep -q "^QUOB error: No display to show QUOB on (.*): start it in a desktop session, or set DISPLAY$" \
            "$work/stderr" || fail "the message does not say that there is no display"
    done
}

# The settings dialog comes first; Enter presses "Run" and the show's window
# (the size of the screen's one mode) opens.
case_dialog_run() {
    start_xvfb
    start_quob
    press_run_in_dialog
    expect_show_after_run
}

# A list of single selection cannot be emptied: Ctrl+click on the mode list's
# selected row and Ctrl+Space on the aspect list's leave both selected, so
# Enter still runs the show.
case_dialog_selection() {
    start_xvfb
    start_quob
    dialog=$(wait_window) || fail "the settings dialog did not appear"
    xdotool windowfocus "$dialog" 2>/dev/null
    xdotool mousemove --window "$dialog" 40 16 keydown ctrl click 1 keyup ctrl
    xdotool key Tab ctrl+space
    sleep 0.3
    xdotool key Return
    expect_show_after_run
}

# Without a sound card the only line about sound is the program's own: the
# sound driver's own error lines stay off stderr. An empty ALSA configuration
# stands for a machine without a card, whatever this one has.
case_no_sound_card() {
    export QUOB_NODIALOG=1 SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-cards.conf"
    : >"$ALSA_CONFIG_PATH"
    start_xvfb
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    # The sound device opens last in the start-up, which is slow on a busy machine.
    for _ in $(seq 600); do
        grep -q "sound output" "$work/stderr" && break
        kill -0 "$quob_pid" 2>/dev/null || break
        sleep 0.1
    done
    escape_show "$window"
    local lines
    lines=$(grep -i -c -e sound -e audio -e alsa -e pcm -e card "$work/stderr")
    [ "$lines" = 1 ] || fail "$lines lines about sound on stderr, not 1"
    grep -q "^QUOB: no sound output" "$work/stderr" || fail "the program's own line about sound is missing"
}

# Escape does nothing in the dialog; "Exit", reached with the keyboard, ends
# the program with status 0 before any window of the show exists.
case_dialog_exit() {
    start_xvfb
    start_quob
    escape_then_exit_dialog
    for _ in $(seq 50); do
        for id in $(xdotool search --onlyvisible --name '^QUOB$' 2>/dev/null); do
            [ "$(window_size "$id")" = 1280x720 ] && fail "a window of the show was made"
        done
        kill -0 "$quob_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait_exit 5
    [ "$status" = 0 ] || fail "Exit ended the program with status $status"
}

# The real data: the loading bar grows on black, then the show appears; Escape
# ends it with status 0.
case_show() {
    export QUOB_NODIALOG=1
    start_xvfb
    start_quob
    window=$(wait_window_of_size 1280x720) || fail "no window of the show appeared"
    local bar=0 show=0 mean white
    for _ in $(seq $((600 * scale))); do
        kill -0 "$quob_pid" 2>/dev/null || fail "the program ended by itself"
        # The first window of that size is the bootstrap one, replaced soon.
        if ! read -r mean white _ < <("${XSAMPLE_BIN:?}" "$window" 2>/dev/null); then
            window=$(wait_window_of_size 1280x720) || fail "the show's window went away"
            sleep 0.1
            continue
        fi
        # The bar: a white band of 0.1 of the picture's height, at most as long as it.
        if awk -v w="$white" 'BEGIN { exit !(w > 0.001 && w < 0.08) }'; then bar=1; fi
        if [ "$bar" = 1 ] && awk -v m="$mean" 'BEGIN { exit !(m > 10) }'; then show=1; break; fi
        sleep 0.1
    done
    [ "$bar" = 1 ] || fail "no loading bar was seen"
    [ "$show" = 1 ] || fail "the show did not appear after the loading bar"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key Escape
    wait_exit 30
    [ "$status" = 0 ] || fail "Escape ended the show with status $status"
}

# Page Down moves the music 16 rows a press: 480 presses pass pattern 119.5
# (row 7648), where the show ends by itself with status 0.
case_end() {
    export QUOB_NODIALOG=1
    start_xvfb
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    sleep 3
    kill -0 "$quob_pid" 2>/dev/null || fail "the program ended before the keys"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key --delay 2 --repeat 480 Next 2>/dev/null
    wait_exit 60
    [ "$status" = 0 ] || fail "the end of the show gave status $status"
}

# Author mode on a copy of the sources: the readout, a jump to a pattern, an
# edit of the choreography that shows within seconds, a broken text and a
# broken shader reported by file and line while the show runs on. Paused,
# the show rests: the film grain of pattern 1, which moves at every frame
# drawn, holds still; yet a change of the text and a key show at once.
case_author() {
    export QUOB_NODIALOG=1
    mkdir "$work/src"
    cp "$(dirname "$QUOB_BIN")"/data/*.vs "$(dirname "$QUOB_BIN")"/data/*.fs \
        "$(dirname "$QUOB_BIN")"/data/choreography.txt "$work/src/"
    export QUOB_AUTHOR="$work/src" QUOB_EDITOR="127.0.0.1:$port"
    start_xvfb
    start_quob
    window=$(wait_main_window) || fail "no QUOB window appeared"
    wait_stderr "tracks read from $work/src/choreography.txt" 90 || fail "the choreography's text was not read"
    xdotool windowfocus "$window" 2>/dev/null
    # Pattern 1 (the first overlay), paused there, readout hidden.
    xdotool key 1 Return space Tab
    wait_mean '> 1' 10 || fail "the show at pattern 1 is black"
    still_picture "$window" >/dev/null || fail "the paused show's picture did not hold still"
    printf 'track effect.br\n    0:00 0\ntrack glow.br\n    0:00 0\n' >"$work/src/choreography.txt"
    wait_mean '== 0' 5 || fail "the edit to black did not show within 5 s"
    sleep 2
    xdotool key Tab
    wait_mean '> 0' 5 || fail "the readout did not show after a rest"
    xdotool key Tab
    wait_mean '== 0' 5 || fail "the readout did not go"
    printf 'track effect.br\n    0:00 zero\n' >"$work/src/choreography.txt"
    wait_stderr "$work/src/choreography.txt:2: bad value \"zero\"" 5 || fail "the broken text was not reported"
    sed -i 's/gl_FragColor/gl_FragColour/' "$work/src/dstrukt.fs"
    wait_stderr "$work/src/dstrukt.fs:[0-9]*:[0-9]*: error" 10 || fail "the broken shader was not reported"
    wait_mean '> 0' 5 || fail "the problems are not on the screen"
    kill -0 "$quob_pid" 2>/dev/null || fail "the broken sources ended the program"
    # Pattern 119, playing: the show reaches its end a second later and waits there.
    xdotool key 1 1 9 Return space
    sleep $((4 * scale))
    kill -0 "$quob_pid" 2>/dev/null || fail "the show's end ended author mode"
    xdotool key Escape
    wait_exit 30
    [ "$status" = 0 ] || fail "Escape in author mode ended the program with status $status"
}

# QUOB_WINDOWED=WxH: a size out of bounds is said and ends the program; a
# good one opens the show's window at that size, held there by its size hints.
case_windowed_size() {
    start_xvfb
    export QUOB_WINDOWED=12x34
    start_quob
    wait_exit 20
    [ "$status" != 0 ] || fail "a bad window size ended the program with status 0"
    grep -q "QUOB_WINDOWED=12x34 is no size for the show's window: 160x90 to 4096x4096 pixels" "$work/stderr" ||
        fail "the bad window size was not said"
    export QUOB_WINDOWED=640x360
    start_quob
    wait_window_of_size 640x360 >/dev/null || fail "no window of 640x360 appeared"
    sleep $((3 * scale))
    window=$(wait_window_of_size 640x360) || fail "the show's window is not 640x360"
    xprop -id "$window" WM_NORMAL_HINTS | grep -q "program specified maximum size: 640 by 360" ||
        fail "the show's window can be resized: $(xprop -id "$window" WM_NORMAL_HINTS)"
    escape_show "$window"
}

# Author mode in a window of its own size can be resized (resize_author in
# lib.sh).
case_author_resize() {
    export QUOB_NODIALOG=1
    start_xvfb
    resize_author
}

"case_$1"
echo "ok: $1"
