#!/usr/bin/env bash
# Captures the show in N segments run side by side by GNU parallel, then joins
# them into one file without encoding the video again.
#
#     capture_parallel.sh QUOB_CAPTURE N OUTPUT [quob-capture options...]
#
# The segments are written into OUTPUT.segments/ and removed after the join.
# A segment that is already there, finished, is not made again: after a
# failure or Ctrl+C the same command goes on where it stopped (delete the
# folder to start over with other options). Options for parallel itself come
# from QUOB_PARALLEL, e.g. QUOB_PARALLEL="-S host1,host2" to spread the
# segments over machines by ssh (each needs the same build at the same path
# and the folder shared, or --return to bring the segment files back).
set -euo pipefail
if [ $# -lt 3 ]; then
    echo "usage: $0 QUOB_CAPTURE N OUTPUT [quob-capture options...]" >&2
    exit 2
fi
capture=$1 count=$2 output=$3
shift 3
case $count in '' | *[!0-9]* | 0) echo "$0: N must be a whole number of segments" >&2; exit 2 ;; esac
extension=${output##*.}
folder=$output.segments
mkdir -p "$folder"

missing=()
for k in $(seq 1 "$count"); do
    [ -e "$folder/segment-$k.$extension" ] || missing+=("$k")
done
if [ ${#missing[@]} -gt 0 ]; then
    # shellcheck disable=SC2086
    parallel --will-cite --halt now,fail=1 --line-buffer --tagstring "segment {}" ${QUOB_PARALLEL:-} -q \
        "$capture" "$@" --segment "{}/$count" -o "$folder/segment-{}.$extension" ::: "${missing[@]}"
fi
segments=()
for k in $(seq 1 "$count"); do
    segments+=("$folder/segment-$k.$extension")
done
"$capture" --join -o "$output" "${segments[@]}"
rm -r "$folder"
