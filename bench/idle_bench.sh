#!/usr/bin/env bash
# What the authoring programs cost while nobody uses them: the processor time
# (all threads, user and system) of the timeline editor left alone, of the show
# in author mode paused, and of both linked and paused, each over SECONDS, as
# a share of one core against its goal. Last, for comparison, the show
# without author mode, paused, which draws every frame as it must.
#
#     bench/idle_bench.sh [BUILD] [SECONDS]   (defaults: build, 20)
#
# Runs on a private Xvfb with SDL's dummy sound; needs Xvfb and xdotool.
set -u
build=$(cd "${1:-build}" && pwd) || exit 2
seconds=${2:-20}
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy QUOB_QUIET=1
mkdir "$work/src"
cp "$build/data/choreography.txt" "$work/src/"

ticks=$(getconf CLK_TCK)
# User and system ticks of a process and all its threads.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The share of a core a process takes over the span, as a percentage.
cpu_share() {
    local before after
    before=$(cpu_ticks "$1")
    sleep "$seconds"
    after=$(cpu_ticks "$1")
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

report() {  # NAME SHARE GOAL
    awk -v n="$1" -v f="$2" -v g="$3" -v s="$seconds" \
        'BEGIN { printf "%-40s %6.2f%% of a core over %d s, goal under %g%%, ratio %.2f\n", n, f, s, g, f / g }'
}

# The first visible window whose name matches, once there is one.
wait_window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

start_editor() {
    "$build/quob-editor" --listen "127.0.0.1:$port" "$work/src/choreography.txt" 2>"$work/editor.stderr" &
    editor=$!
    pids+=("$editor")
    wait_window '^QUOB editor' >/dev/null || { echo "no editor window" >&2; exit 1; }
    sleep 3
}

# The show in a window; in author mode on the copy of the choreography,
# linking to the editor's port.
start_show() {
    QUOB_NODIALOG=1 QUOB_WINDOWED=1 QUOB_EDITOR="127.0.0.1:$port" "$build/quob" 2>"$work/show.stderr" &
    show=$!
    pids+=("$show")
    sleep 3  # the start-up's first window is replaced
    show_window=$(wait_window '^QUOB$') || { echo "no show window" >&2; exit 1; }
    sleep 5
}

stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

start_editor
report "editor, alone" "$(cpu_share "$editor")" 1
stop "$editor"

QUOB_AUTHOR="$work/src" start_show
xdotool key --window "$show_window" space
sleep 2
report "show in author mode, paused" "$(cpu_share "$show")" 5
stop "$show"

# A new editor takes the show's clock: the show paused first, both are.
QUOB_AUTHOR="$work/src" start_show
xdotool key --window "$show_window" space
start_editor
for _ in $(seq 300); do grep -q "linked" "$work/editor.stderr" && break; sleep 0.1; done
grep -q "linked" "$work/editor.stderr" || { echo "the show did not link" >&2; exit 1; }
sleep 3
before_editor=$(cpu_ticks "$editor")
share_show=$(cpu_share "$show")
share_editor=$(awk -v t=$(($(cpu_ticks "$editor") - before_editor)) -v hz="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }')
report "linked and paused: the editor" "$share_editor" 1
report "linked and paused: the show" "$share_show" 5
stop "$show"
stop "$editor"

start_show
xdotool key --window "$show_window" space
sleep 2
awk -v n="show without author mode, paused" -v f="$(cpu_share "$show")" -v s="$seconds" \
    'BEGIN { printf "%-40s %6.2f%% of a core over %d s (draws every frame)\n", n, f, s }'
stop "$show"
