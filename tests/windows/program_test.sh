#!/usr/bin/env bash
# The real quob.exe under Wine, on the display of the tests' Wine session
# (wine_session.sh), driven with xdotool like the Linux program tests.
# Usage: program_test.sh CASE   (QUOB_BIN names quob.exe, QUOB_RUNNER the
# wine_run.sh that starts it, QUOB_WINE_SESSION the session file)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../program/lib.sh"
# shellcheck disable=SC1090
. "${QUOB_WINE_SESSION:?}" || fail "no Wine session"
export DISPLAY

# The number of distinct colours and the mean brightness (0..1) on the screen.
screen_colours() {
    import -window root "$work/screen.png" 2>/dev/null &&
        convert "$work/screen.png" -format '%k %[fx:mean]\n' info: 2>/dev/null
}

# The settings dialog comes first; Enter presses "Run", the show opens full
# screen, a frame of it is seen (many colours, neither black nor the loading
# bar's black and white), and Escape ends the program with status 0.
case_dialog_show() {
    start_quob
    press_run_in_dialog
    window=$(wait_window_of_size 1280x720) || fail "Run did not open the show's window"
    local shown=0 colours mean
    for _ in $(seq 240); do
        kill -0 "$quob_pid" 2>/dev/null || fail "the program ended by itself"
        if read -r colours mean < <(screen_colours) &&
            awk -v c="$colours" -v m="$mean" 'BEGIN { exit !(c > 64 && m > 0.005) }'; then
            shown=1
            break
        fi
        sleep 0.5
    done
    [ -n "${QUOB_SCREENSHOT:-}" ] && cp "$work/screen.png" "$QUOB_SCREENSHOT"
    [ "$shown" = 1 ] || fail "no frame of the show was seen (last screen: $colours colours, mean $mean)"
    window=$(wait_window_of_size 1280x720) || fail "the show's window went away"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key Escape
    wait_exit 60
    [ "$status" = 0 ] || fail "Escape ended the show with status $status"
}

# Escape does nothing in the dialog; "Exit", reached with the keyboard, ends
# the program with status 0 before any window of the show exists.
case_dialog_exit() {
    start_quob
    escape_then_exit_dialog
    wait_exit 20
    [ "$status" = 0 ] || fail "Exit ended the program with status $status"
    grep -q . "$work/stderr" && grep -v '^ALSA' "$work/stderr" | grep -q 'QUOB' && fail "Exit reported something"
    return 0
}

# A data file missing from beside the program: its message, a non-zero status.
case_missing_data() {
    local dir=$work/program
    mkdir -p "$dir"
    cp "$QUOB_BIN" "$dir/"
    cp -r "$(dirname "$QUOB_BIN")/data" "$dir/data"
    rm "$dir/data/fingerlo.obj"
    QUOB_BIN=$dir/$(basename "$QUOB_BIN")
    export QUOB_NODIALOG=1
    start_quob
    wait_exit 120
    [ "$status" != 0 ] || fail "a missing data file ended the program with status 0"
    grep -q 'data/fingerlo.obj' "$work/stderr" || fail "the missing file is not named on stderr"
}

# The Windows show in author mode linked to the Linux editor: the show greets
# the editor, and a key typed there reaches the show.
case_link() {
    local editor
    cp "$(dirname "$QUOB_BIN")/data/choreography.txt" "$work/choreography.txt"
    export QUOB_LINK_LOG=1
    start_link_editor "$work/choreography.txt" "$port"
    export QUOB_NODIALOG=1 QUOB_WINDOWED=1 QUOB_AUTHOR= QUOB_EDITOR="127.0.0.1:$port"
    start_quob
    wait_line "$work/editor.stderr" "linked" 120 || fail "the show did not link: $(cat "$work/editor.stderr")"
    wait_line "$work/stderr" "link: ROW" 30 || fail "the show did not take the editor's clock"
    editor=$(wait_editor_window "$editor_pid") || fail "no editor window"
    xdotool windowfocus "$editor" 2>/dev/null
    # A new editor takes the show's clock: a show that plays plays on in the
    # editor, which is paused for the edit.
    if grep "link: ROW" "$work/stderr" | tail -1 | grep -q playing; then
        xdotool key space
        sleep 2
    fi
    xdotool key ctrl+g 2 4 Return Right 1 2 3 period 5 Return
    wait_line "$work/stderr" "link: KEYS cam.dist .*123.5" 30 || fail "the edit did not reach the show"
    window=$(wait_window_of_size "") || fail "the show's window went away"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key Escape
    wait_exit 60
    [ "$status" = 0 ] || fail "Escape ended the show with status $status"
}

# Author mode in a window of its own size can be resized: WM_SIZE keeps the
# picture's band (resize_author in ../program/lib.sh).
case_author_resize() {
    export QUOB_NODIALOG=1
    resize_author
}

# quob-render.exe renders the same frame twice into the same path: the
# second run puts its file in place of the first's, as every save on Windows
# must (the C runtime's rename never replaces a file).
case_render_twice() {
    local run
    for run in 1 2; do
        (cd "$work" && "$QUOB_RUNNER" "${QUOB_RENDER_BIN:?}" -s 64x36 -o "shot_%d.png" 0) \
            >"$work/render.out" 2>"$work/stderr" || fail "run $run of quob-render.exe failed"
        [ -s "$work/shot_0.png" ] || fail "run $run wrote no frame"
        [ ! -e "$work/shot_0.png.part" ] || fail "run $run left its part file"
        [ "$run" = 1 ] && touch -d '1 hour ago' "$work/shot_0.png"
    done
    [ "$(find "$work/shot_0.png" -mmin -30)" ] || fail "the second run did not replace the frame"
}

"case_$1"
echo "ok: $1"
