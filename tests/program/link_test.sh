#!/usr/bin/env bash
# The live link: the real editor and the real show in author mode under one
# private Xvfb, driven with xdotool, each telling on stderr what it applies.
# Usage: link_test.sh CASE   (QUOB_BIN names quob, QUOB_EDITOR_BIN quob-editor)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

port=$((20000 + $$ % 20000))
export QUOB_LINK_LOG=1

# The editor on a copy of the choreography, and the show in author mode on a
# folder holding the same copy, linked on a port of this run.
start_both() {
    start_xvfb
    mkdir "$work/src"
    cp "$QUOB_CHOREOGRAPHY" "$work/src/choreography.txt"
    start_link_editor "$work/src/choreography.txt" "$port"
    export QUOB_NODIALOG=1 QUOB_WINDOWED=1 QUOB_AUTHOR="$work/src" QUOB_EDITOR="127.0.0.1:$port"
    SDL_AUDIODRIVER=dummy start_quob
    show=$(wait_main_window) || fail "no QUOB window appeared"
    editor=$(wait_editor_window "$editor_pid") || fail "no editor window appeared"
    wait_line "$work/editor.stderr" "linked" 30 || fail "the show did not link: $(cat "$work/editor.stderr")"
    wait_line "$work/stderr" "link: ROW" 30 || fail "the show did not take the editor's clock"
}

end_both() {
    xdotool windowfocus "$show" 2>/dev/null
    xdotool key Escape
    wait_exit 30
    [ "$status" = 0 ] || fail "the show ended with status $status"
}

# Pattern 24 and a new value for cam.dist in the editor: the show moves there
# and holds the value at its next frame.
case_edit() {
    start_both
    xdotool windowfocus "$editor" 2>/dev/null
    xdotool key ctrl+g 2 4 Return Right 1 2 3 period 5 Return
    wait_line "$work/stderr" "link: KEYS cam.dist .*123.5 at row 1536" 10 ||
        fail "the edit did not reach the show"
    end_both
}

# Page Down in the show moves the editor's cursor; Space in the editor plays
# and pauses the show.
case_clock() {
    start_both
    xdotool windowfocus "$show" 2>/dev/null
    xdotool key Next
    wait_line "$work/editor.stderr" "link: ROW .* from the show" 10 ||
        fail "the show's row did not move the editor: $(cat "$work/editor.stderr")"
    xdotool windowfocus "$editor" 2>/dev/null
    xdotool key space
    wait_line "$work/stderr" "link: ROW .* playing" 10 || fail "playing in the editor did not play the show"
    sleep 1
    xdotool key space
    wait_line "$work/stderr" "link: ROW .* paused" 10 || fail "pausing in the editor did not pause the show"
    end_both
}

"case_$1"
echo "ok: $1"
