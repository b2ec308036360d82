#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, AddressSanitizer with leak detection and
# UndefinedBehaviorSanitizer) in build-sanitize and runs each in turn on its
# seed corpus, for a time or a number of inputs.
#
#     scripts/fuzz.sh [-t SECONDS | -n RUNS] [TARGET...]
#
# TARGETs are the names under tests/fuzz/corpus (default: all of them); the
# default run is 30 s each, with the words of the target's input from
# tests/fuzz/dict/TARGET.dict where there is one. Inputs that grow coverage are
# kept in build-sanitize/fuzz-corpus/TARGET (seeded from the committed corpus);
# an input that fails is saved in build-sanitize/fuzz-findings/TARGET and ends
# the script with status 1. Each target prints one line: executions, coverage
# (edges and features) and corpus size.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
limit=(-max_total_time=30)
while getopts "t:n:" option; do
    case $option in
    t) limit=(-max_total_time="$OPTARG") ;;
    n) limit=(-runs="$OPTARG") ;;
    *) echo "usage: scripts/fuzz.sh [-t SECONDS | -n RUNS] [TARGET...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(ls "$top/tests/fuzz/corpus")
fi

"$top/scripts/install-deps.sh"
source "$top/scripts/sanitizer-env.sh"
build=$top/build-sanitize
"$top/scripts/configure-sanitize.sh" "$build"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0
for name in "${targets[@]}"; do
    work=$build/fuzz-corpus/$name findings=$build/fuzz-findings/$name
    mkdir -p "$work" "$findings"
    log=$findings/last-run.log
    dict=()
    [ -f "$top/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$top/tests/fuzz/dict/$name.dict")
    # A hang of 10 s is a finding too; the OBJ loader alone takes ~400 MB.
    if nice -n 10 "$build/fuzz/fuzz_$name" "${limit[@]}" "${dict[@]}" -timeout=10 -rss_limit_mb=4096 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$top/tests/fuzz/corpus/$name" >"$log" 2>&1; then
        result=ok
    else
        result=FAILED status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: //p' "$log" | tail -1)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*' "$log" | tail -1)
    echo "fuzz_$name: $result, ${runs:-?} runs (${speed:-?}/s), $coverage"
    [ "$result" = ok ] || tail -40 "$log"
done
exit $status
