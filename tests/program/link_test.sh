#!/usr/bin/env bash
# The live link: the real editor and the real show in author mode under one
# private Xvfb, driven with xdotool, each telling on stderr what it applies.
# Usage: link_test.sh CASE   (QUOB_BIN names quob, QUOB_EDITOR_BIN quob-editor)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

export QUOB_LINK_LOG=1

# The number of lines of a file that match a pattern (grep).
count_lines() {
    grep -c -- "$2" "$1" 2>/dev/null
}

# Waits until the file has more lines matching the pattern than it had
# (a count from count_lines): a line logged before the key was pressed
# proves nothing.
wait_new_line() {
    local file=$1 pattern=$2 before=$3 seconds=${4:-10}
    for _ in $(seq $((seconds * 10 * scale))); do
        [ "$(count_lines "$file" "$pattern")" -gt "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# The show in author mode on a folder holding a copy of the choreography,
# linking to the editor on a port of this run.
start_show() {
    mkdir -p "$work/src"
    cp "$QUOB_CHOREOGRAPHY" "$work/src/choreography.txt"
    export QUOB_NODIALOG=1 QUOB_WINDOWED=1 QUOB_AUTHOR="$work/src" QUOB_EDITOR="127.0.0.1:$port"
    SDL_AUDIODRIVER=dummy start_quob
    show=$(wait_main_window) || fail "no QUOB window appeared"
}

# The editor on the show's copy of the choreography, and the show, linked. A
# new editor takes the show's clock: the show plays, and so does the editor.
start_both() {
    start_xvfb
    mkdir "$work/src"
    cp "$QUOB_CHOREOGRAPHY" "$work/src/choreography.txt"
    start_link_editor "$work/src/choreography.txt" "$port"
    start_show
    editor=$(wait_editor_window "$editor_pid") || fail "no editor window appeared"
    wait_line "$work/editor.stderr" "linked" 30 || fail "the show did not link: $(cat "$work/editor.stderr")"
    wait_line "$work/stderr" "link: ROW" 30 || fail "the show did not take the editor's clock"
}

# Space in the editor, and the show's new "paused" line.
pause_in_editor() {
    local before
    before=$(count_lines "$work/stderr" "link: ROW .* paused")
    xdotool windowfocus "$editor" 2>/dev/null
    xdotool key space
    wait_new_line "$work/stderr" "link: ROW .* paused" "$before" 10 || fail "pausing in the editor did not pause the show"
}

end_both() {
    xdotool windowfocus "$show" 2>/dev/null
    xdotool key Escape
    wait_exit 30
    [ "$status" = 0 ] || fail "the show ended with status $status"
}

# Pattern 24 and a new value for cam.dist in the editor: the show moves there
# and holds the value at its next frame. Paused, the show rests (its film
# grain, which moves at every frame drawn, holds still) until the key comes.
case_edit() {
    start_both
    pause_in_editor
    xdotool key ctrl+g 2 4 Return
    wait_line "$work/stderr" "link: ROW 1536.00 paused" 10 || fail "the show did not go to pattern 24"
    local still
    show=$(wait_window) || fail "the show's window went away"  # the final one, whatever the start-up took
    still=$(still_picture "$show") || fail "the paused show's picture did not hold still"
    xdotool key Right 1 2 3 period 5 Return
    wait_line "$work/stderr" "link: KEYS cam.dist .*123.5 at row 1536" 10 ||
        fail "the edit did not reach the show"
    wait_picture_change "$show" "$still" 10 || fail "the resting show did not draw the editor's key"
    end_both
}

# Space in the editor pauses and plays the show; Page Down in the show moves
# the editor's cursor; End and Home in the show loop the editor too.
case_clock() {
    start_both
    pause_in_editor
    local before
    before=$(count_lines "$work/stderr" "link: ROW .* playing")
    xdotool key space
    wait_new_line "$work/stderr" "link: ROW .* playing" "$before" 10 || fail "playing in the editor did not play the show"
    sleep 1
    pause_in_editor
    xdotool windowfocus "$show" 2>/dev/null
    xdotool key Next
    wait_line "$work/editor.stderr" "link: ROW .* paused from the show" 10 ||
        fail "the show's row did not move the editor: $(cat "$work/editor.stderr")"
    xdotool key Home Next End
    wait_line "$work/editor.stderr" "link: LOOP .* from the show" 10 ||
        fail "the show's loop did not reach the editor: $(cat "$work/editor.stderr")"
    end_both
}

# A new editor takes the show's row: the show stays where it is.
case_restart() {
    start_both
    pause_in_editor
    xdotool windowfocus "$show" 2>/dev/null
    xdotool key 4 0 Return
    wait_line "$work/editor.stderr" "link: ROW 2560.* from the show" 10 ||
        fail "the show's jump did not move the editor: $(cat "$work/editor.stderr")"
    kill "$editor_pid"
    wait "$editor_pid" 2>/dev/null
    wait_line "$work/stderr" "ended: the editor closed the connection" 10 || fail "the show did not see the editor go"
    local received
    received=$(count_lines "$work/stderr" "link: ROW")
    mv "$work/editor.stderr" "$work/editor1.stderr"
    start_link_editor "$work/src/choreography.txt" "$port"
    wait_line "$work/editor.stderr" "link: ROW 2560.* paused from the show" 30 ||
        fail "the new editor did not take the show's row: $(cat "$work/editor.stderr")"
    sleep 1
    [ "$(count_lines "$work/stderr" "link: ROW")" = "$received" ] ||
        fail "the new editor moved the show: $(grep "link: ROW" "$work/stderr" | tail -3)"
    end_both
}

# Sends keys and clicks to the editor, counting them in $actions (a chord
# such as ctrl+bracketright is one): "key K..." or "click X Y" (in the window).
act() {
    if [ "$1" = click ]; then
        xdotool windowraise "$editor"  # the show's window opens over it
        sleep 0.3
        xdotool mousemove --window "$editor" "$2" "$3" click 1
        actions=$((actions + 1))
    else
        shift
        xdotool key --delay 80 "$@"
        actions=$((actions + $#))
    fi
}

# Zoomed out to a pattern a line, a click on the finale in the overview beside
# the grid takes the view there; the cursor stays, and the linked show with
# it. The overview is the strip at the grid's right edge (x 812-890 of a
# window 1280 wide), the whole show from its top (y 32) to 180 pixels above
# the window's bottom: the click is at pattern 88 of 119.5, in the finale
# (patterns 72-103).
case_overview() {
    start_both
    pause_in_editor
    xdotool key ctrl+g 1 0 Return
    wait_line "$work/stderr" "link: ROW 640.00 paused" 10 || fail "the show did not go to pattern 10"
    local received
    received=$(count_lines "$work/stderr" "link: ROW")
    actions=0
    act key ctrl+bracketright ctrl+bracketright ctrl+bracketright ctrl+bracketright ctrl+bracketright
    wait_line "$work/editor.stderr" "64 rows a line" 10 || fail "no pattern a line: $(cat "$work/editor.stderr")"
    local height
    height=$(window_size "$editor" | cut -dx -f2)
    act click 850 $((32 + (height - 212) * 880 / 1195))
    wait_line "$work/editor.stderr" "view at [0-9:]* (finale); the cursor stays at 10:00" 10 ||
        fail "the view did not go to the finale: $(tail -3 "$work/editor.stderr")"
    echo "task: the finale in the overview in $actions keystrokes and clicks"
    sleep 1
    [ "$(count_lines "$work/stderr" "link: ROW")" = "$received" ] ||
        fail "the view moved the show: $(grep "link: ROW" "$work/stderr" | tail -3)"
    [ "$actions" -le 6 ] || fail "$actions keystrokes and clicks, more than 6"
    end_both
}

# With a key on both ends, a show with another one is refused on both sides
# with one line each, and nothing reaches it.
case_key() {
    start_xvfb
    mkdir -p "$work/src"
    cp "$QUOB_CHOREOGRAPHY" "$work/src/choreography.txt"
    SDL_AUDIODRIVER=dummy "${QUOB_EDITOR_BIN:?}" --listen "127.0.0.1:$port" --key sesame "$work/src/choreography.txt" \
        2>"$work/editor.stderr" &
    editor_pid=$!
    QUOB_EDITOR_KEY=open start_show
    wait_line "$work/stderr" "refused the link: the show's key is not this editor's" 30 ||
        fail "the show did not say the editor refused its key"
    wait_line "$work/editor.stderr" "no link with the show at .*: the show's key is not this editor's" 10 ||
        fail "the editor did not refuse the show's key: $(cat "$work/editor.stderr")"
    sleep 3
    [ "$(count_lines "$work/stderr" "refused")" = 1 ] || fail "the show said its refusal more than once"
    ! grep -q "link: KEYS" "$work/stderr" || fail "keys reached a show without the key"
    end_both
}

# Without an X or Wayland display the editor ends at once, holding no port.
case_no_display() {
    (
        unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
        timeout $((10 * scale)) "${QUOB_EDITOR_BIN:?}" --listen "127.0.0.1:$port" "$QUOB_CHOREOGRAPHY" 2>"$work/editor.stderr"
    )
    status=$?
    [ "$status" != 0 ] && [ "$status" != 124 ] || fail "the editor ended with status $status (124: it ran on)"
    grep -q "^quob-editor: cannot open a window: no display" "$work/editor.stderr" ||
        fail "no message: $(cat "$work/editor.stderr")"
    ! grep -q "waiting for the show" "$work/editor.stderr" || fail "the editor listened before it had a window"
}

"case_$1"
echo "ok: $1"
