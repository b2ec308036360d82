#!/usr/bin/env bash
# Installs what QUOB needs, builds it and writes the whole show to a video file
# with its soundtrack, without a display or a sound card: the way to watch the
# show on a machine without a desktop or a fast GPU.
#
#     ./scripts/capture.sh [-j N] [OUTPUT] [quob-capture options...]
#
# OUTPUT defaults to quob.mp4 (H.264 with AAC; a .mkv name gives lossless FFV1
# with FLAC). -j N renders N segments side by side through GNU parallel and
# joins them. Options such as -s 1920x1080 -f 30 go on to build/quob-capture.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=1
if [ "${1:-}" = "-j" ]; then
    jobs=${2:?-j needs a number}
    shift 2
fi
output=quob.mp4
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    output=$1
    shift
fi
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j "$(nproc)" --target quob-capture
if [ "$jobs" -gt 1 ]; then
    exec "$top/tools/capture/capture_parallel.sh" "$top/build/quob-capture" "$jobs" "$output" "$@"
fi
exec "$top/build/quob-capture" -o "$output" "$@"
