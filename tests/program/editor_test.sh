#!/usr/bin/env bash
# The timeline editor under a private Xvfb, driven with xdotool.
# Usage: editor_test.sh CASE   (QUOB_BIN names quob-editor)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# Starts the editor on a file in the background.
start_editor() {
    SDL_AUDIODRIVER=dummy "$QUOB_BIN" --listen "127.0.0.1:$port" "$1" 2>"$work/stderr" &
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

# --help prints the usage, the options and the keys and ends at once, with no
# display at all; an unknown option points to it and fails.
case_help() {
    unset DISPLAY
    "$QUOB_BIN" --help >"$work/help" 2>"$work/stderr" || fail "--help failed: $(cat "$work/stderr")"
    for line in "^usage: quob-editor" "^  --listen HOST:PORT" "^  --key KEY" "^  L  " "^  Ctrl+S  "; do
        grep -q "$line" "$work/help" || fail "--help lacks \"$line\": $(cat "$work/help")"
    done
    "$QUOB_BIN" --frobnicate >/dev/null 2>"$work/stderr"
    [ $? = 2 ] || fail "an unknown option did not end with status 2"
    grep -q -- "--help" "$work/stderr" || fail "an unknown option does not point to --help: $(cat "$work/stderr")"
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

# The editor's copy of the choreography, and the original to compare with.
copy_choreography() {
    cp "$QUOB_CHOREOGRAPHY" "$work/choreography.txt"
    text=$work/choreography.txt
}

# Gives the window the keyboard, and the keys a moment to follow: a key that
# comes before the window knows it has the focus may lose its Ctrl.
focus_editor() {
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.3
}

# Waits for the n-th stderr line matching the pattern (grep).
wait_stderr_count() {
    local pattern=$1 count=$2
    for _ in $(seq $((100 * scale))); do
        [ "$(grep -c -- "$pattern" "$work/stderr")" -ge "$count" ] && return 0
        sleep 0.1
    done
    return 1
}

# Another program changes the file: read again without edits, merged with
# edits that do not overlap (a save keeps both), and with overlapping ones
# the first save writes nothing and the second writes the editor's text.
case_disk_change() {
    start_xvfb
    copy_choreography
    start_editor "$text"
    window=$(wait_editor_window) || fail "no editor window appeared"
    local cue='pulse glow.br 112:00..113:00  0.5 8  X...X...X...X...'
    echo "$cue" >>"$text"
    wait_stderr "changed on disk and is read again" 5 || fail "the change on disk was not read"
    focus_editor "$window"
    xdotool key ctrl+g 2 4 Return Right 1 2 3 period 5 Return
    sleep 0.5
    echo "# added by hand" >>"$text"
    wait_stderr "merged, not saved yet" 5 || fail "the edits were not merged"
    xdotool key ctrl+s
    wait_stderr "saved $text" || fail "the merge was not saved"
    grep -qxF "$cue" "$text" && grep -qx "# added by hand" "$text" && grep -q '^ *24:00  *123.5 ' "$text" ||
        fail "the save lost a change: $(diff "$QUOB_CHOREOGRAPHY" "$text")"

    xdotool key 7 Return
    sleep 0.5
    sed -i 's/^\( *24:00  *\)123.5 /\18     /' "$text"
    wait_stderr "where you edited too" 5 || fail "the overlapping change was not said"
    xdotool key ctrl+s
    wait_stderr "not saved: .* changed on disk where you edited too" || fail "the first save was not refused"
    grep -q '^ *24:00  *8 ' "$text" || fail "the first save wrote over the change on disk"
    xdotool key ctrl+s
    wait_stderr_count "saved $text" 2 || fail "the second save did not write"
    grep -q '^ *24:00  *7 ' "$text" || fail "the second save did not write the editor's text"
    close_editor "$window"
}

# Left alone, the editor draws nothing, yet shows at once what changes
# without input: a show connecting to its port (the status line), a change
# on disk (the message line).
case_unattended() {
    start_xvfb
    copy_choreography
    start_editor "$text"
    window=$(wait_editor_window) || fail "no editor window appeared"
    local before
    before=$(still_picture "$window") || fail "the editor's window does not hold still"
    exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "cannot connect to the editor's port"
    wait_picture_change "$window" "$before" 5 || fail "a show connecting was not drawn without input"
    exec 3>&-
    before=$(still_picture "$window") || fail "the editor's window does not hold still"
    echo "# added by hand" >>"$text"
    wait_stderr "changed on disk and is read again" 5 || fail "the change on disk was not read"
    wait_picture_change "$window" "$before" 5 || fail "the change on disk was not drawn without input"
    close_editor "$window"
}

# A save keeps the file's mode and owner; a read-only file is replaced only
# by a second save, and stays read-only.
case_file_mode() {
    start_xvfb
    copy_choreography
    chmod 0600 "$text"
    local owner
    owner=$(stat -c %u:%g "$text")
    [ "$(id -u)" = 0 ] && owner=65534:65534 && chown "$owner" "$text"
    start_editor "$text"
    window=$(wait_editor_window) || fail "no editor window appeared"
    focus_editor "$window"
    xdotool key ctrl+g 2 4 Return Right 1 2 3 Return ctrl+s
    wait_stderr "saved $text" || fail "the edit was not saved"
    [ "$(stat -c %a "$text")" = 600 ] || fail "the mode became $(stat -c %a "$text")"
    [ "$(stat -c %u:%g "$text")" = "$owner" ] || fail "the owner became $(stat -c %u:%g "$text")"

    chmod 0444 "$text"
    cp "$text" "$work/before.txt"
    xdotool key 4 5 6 Return ctrl+s
    wait_stderr "not saved: $text is read-only" || fail "the read-only file was not said"
    cmp -s "$text" "$work/before.txt" || fail "the read-only file was replaced at the first save"
    xdotool key ctrl+s
    wait_stderr_count "saved $text" 2 || fail "the second save did not write"
    grep -q '^ *24:00  *456 ' "$text" || fail "the second save did not write the edit"
    [ "$(stat -c %a "$text")" = 444 ] || fail "the read-only file became $(stat -c %a "$text")"
    close_editor "$window"
}

# SIGTERM, SIGHUP and SIGINT alike: the unsaved edit goes to TEXT.unsaved,
# stderr says so, the editor ends by the signal. The next editor on the
# text offers the file; Ctrl+O and Ctrl+S save its edit and remove it.
case_signals() {
    start_xvfb
    copy_choreography
    local signal number
    for signal in TERM HUP INT; do
        rm -f "$text.unsaved"
        start_editor "$text"
        window=$(wait_editor_window) || fail "no editor window appeared"
        focus_editor "$window"
        xdotool key ctrl+g 2 4 Return Right 1 2 3 period 5 Return
        sleep "$scale"
        kill -"$signal" "$quob_pid"
        wait_exit 20
        number=$(kill -l "$signal")
        [ "$status" = $((128 + number)) ] || fail "SIG$signal ended the editor with status $status"
        grep -q "SIG$signal: the unsaved edits are in $text.unsaved" "$work/stderr" || fail "SIG$signal: not said"
        grep -q '^ *24:00  *123.5 ' "$text.unsaved" ||
            fail "SIG$signal: the edit is not in the recovery file: $(diff "$text" "$text.unsaved")"
        cmp -s "$text" "$QUOB_CHOREOGRAPHY" || fail "SIG$signal: the text itself was written"
    done

    start_editor "$text"
    window=$(wait_editor_window) || fail "no editor window appeared"
    grep -q "$text.unsaved holds edits that were not saved" "$work/stderr" || fail "the recovery file was not offered"
    focus_editor "$window"
    xdotool key ctrl+o ctrl+s
    wait_stderr "saved $text" || fail "the recovered text was not saved"
    grep -q '^ *24:00  *123.5 ' "$text" || fail "the recovered edit is not in the text"
    [ ! -e "$text.unsaved" ] || fail "the recovery file stayed after the save"
    kill -TERM "$quob_pid"
    wait_exit 20
    grep -q "SIGTERM: nothing was unsaved" "$work/stderr" || fail "a signal without unsaved edits was not said"
    [ ! -e "$text.unsaved" ] || fail "a recovery file was written without unsaved edits"
}

# The scripted tasks of authoring by rhythm: each counts the keystrokes and
# clicks it sends (a chord is one), says the count and fails past its goal.
strokes=0
press() {
    strokes=$((strokes + $#))
    xdotool key --delay 100 "$@"
}
check_strokes() {
    echo "$1: $strokes keystrokes and clicks (goal: at most $2)"
    [ "$strokes" -le "$2" ] || fail "$1 took $strokes keystrokes and clicks, more than $2"
}

# The editor on a copy of the choreography, opened at 0:00 with the keyboard.
start_task() {
    start_xvfb
    copy_choreography
    start_editor "$text"
    window=$(wait_editor_window) || fail "no editor window appeared"
    focus_editor "$window"
}

# Passes when the save changed the text by exactly the lines given: those it
# took out ("< LINE") and put in ("> LINE"), as diff writes them.
expect_diff() {
    wait_stderr "saved $text" || fail "the task was not saved"
    diff "$QUOB_CHOREOGRAPHY" "$text" | grep '^[<>]' >"$work/diff"
    printf '%s\n' "$@" | cmp -s - "$work/diff" || fail "the save changed: $(cat "$work/diff"); expected: $*"
}

# cam.rot (the first column) swings on every kick of patterns 72-73: the
# patterns selected, a pulse on the kick line (the amount a tenth of the
# track's range), saved. One new line, after cam.rot's block.
case_task_swing() {
    start_task
    press ctrl+g 7 2 Return ctrl+g 7 3 shift+Return p ctrl+s
    expect_diff "> pulse cam.rot 72:00..74:00 0.2 8 X....x..X....x.."
    [ "$(grep -n '^pulse cam.rot' "$text" | cut -d: -f1)" = \
        "$(($(grep -n '^    119:63 2.2  hold' "$text" | head -1 | cut -d: -f1) + 1))" ] ||
        fail "the cue is not right after cam.rot's block"
    check_strokes "task 1" 15
    close_editor "$window"
}

# glow.mult (second from the last column) pulses on every snare of patterns
# 88-103 with a decay of 6: the section's end selected with Ctrl+Shift+Down,
# the snare line, one line on its groove (Shift+P: the fills of 95 and 103
# left out; P writes them as lines of their own), two rows off the decay.
case_task_snare() {
    start_task
    press ctrl+Right Left ctrl+g 8 8 Return ctrl+shift+Down r shift+p alt+Left alt+Left ctrl+s
    expect_diff "> pulse glow.mult 88:00..104:00 0.1 6 ..X...X...X...X."
    check_strokes "task 2" 12
    close_editor "$window"
}

# cam.dist over 74:00-75:63 nudged up by a coarse step (50: a tenth of its
# range of 694, rounded), saved; undone and saved again: the same bytes.
case_task_nudge_undo() {
    start_task
    press Right ctrl+g 7 4 Return ctrl+g 7 5 shift+Return shift+alt+Up ctrl+s
    expect_diff "<     74:00  12   lerp" ">     74:00  62   lerp"
    press ctrl+z ctrl+s
    wait_stderr_count "saved $text" 2 || fail "the undo was not saved"
    cmp -s "$QUOB_CHOREOGRAPHY" "$text" || fail "undone, the text differs: $(diff "$QUOB_CHOREOGRAPHY" "$text")"
    echo "task 3: $strokes keystrokes and clicks"
    close_editor "$window"
}

"case_$1"
echo "ok: $1"
