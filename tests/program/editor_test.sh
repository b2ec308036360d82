#!/usr/bin/env bash
# The timeline editor under a private Xvfb, driven with xdotool.
# Usage: editor_test.sh CASE   (QUOB_BIN names quob-editor)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# Starts the editor on a file in the background.
start_editor() {
    SDL_AUDIODRIVER=dummy "$QUOB_BIN" "$1" 2>"$work/stderr" &
    quob_pid=$!
}

# Closes the editor as the window manager would and waits for it to end.
close_editor() {
    "${XCLOSE_BIN:?}" "$1" || fail "could not send the close request"
    sleep 0.5
    kill -0 "$quob_pid" 2>/dev/null && "${XCLOSE_BIN:?}" "$1"  # a second close leaves unsaved edits
    wait_exit 20
    [ "$status" = 0 ] || fail "the editor ended with status $status"
}

# Pattern 24, the second column (cam.dist, whose key 24:00 is 420), a new
# value, saved: the file differs from the original in exactly that line.
case_edit_save() {
    start_xvfb
    cp "$QUOB_CHOREOGRAPHY" "$work/choreography.txt"
    start_editor "$work/choreography.txt"
    window=$(wait_editor_window) || fail "no editor window appeared"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key ctrl+g 2 4 Return Right 1 2 3 period 5 Return ctrl+s
    sleep 1
    diff "$QUOB_CHOREOGRAPHY" "$work/choreography.txt" >"$work/diff"
    [ "$(grep -c '^<' "$work/diff")" = 1 ] && [ "$(grep -c '^>' "$work/diff")" = 1 ] ||
        fail "the save changed other lines: $(cat "$work/diff")"
    grep -q '^>  *24:00  *123.5 ' "$work/diff" || fail "the new value is not in the file: $(cat "$work/diff")"
    close_editor "$window"
}

# A file that does not parse is shown with its message and never written.
case_broken_file() {
    start_xvfb
    printf 'track a\n    0:00 zero\n' >"$work/broken.txt"
    cp "$work/broken.txt" "$work/original.txt"
    start_editor "$work/broken.txt"
    window=$(wait_editor_window) || fail "no editor window appeared"
    grep -q "broken.txt:2: bad value" "$work/stderr" || fail "the parse error was not said"
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key 5 Return ctrl+s
    sleep 1
    cmp -s "$work/broken.txt" "$work/original.txt" || fail "a file that does not parse was overwritten"
    close_editor "$window"
}

"case_$1"
echo "ok: $1"
