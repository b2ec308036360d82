#!/usr/bin/env bash
# Runs a test program beside a private PulseAudio daemon whose null sink plays
# in real time (scripts/windows/null-sound.sh), with SDL's sound on it. Ends
# with status 77 (the test is skipped) when no daemon can be started.
#
#   null_sink_run.sh PROGRAM [ARGUMENTS...]
set -u
sound=$(cd "$(dirname "$0")/../scripts/windows" && pwd)/null-sound.sh
dir=$(mktemp -d "${TMPDIR:-/tmp}/quob-null-sink.XXXXXX") || exit 1
cleanup() {
    "$sound" stop "$dir"
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
if ! line=$("$sound" start "$dir"); then
    echo "skipped: no real-time sound device (a PulseAudio null sink) could be started" >&2
    exit 77
fi
PULSE_SERVER=${line#PULSE_SERVER=} SDL_AUDIODRIVER=pulseaudio "$@"
