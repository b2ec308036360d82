#!/usr/bin/env bash
# Builds everything with clang's AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer in build-sanitize, content generators included,
# and runs the test suite there. Every sanitizer report is kept as a file;
# the script lists them and fails if there is any, or if a test fails.
#
#     scripts/sanitize.sh [CTEST ARGUMENTS]    e.g. -R 'Sync|Obj' for a part
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build=$top/build-sanitize
QUOB_SANITIZER_LOGS=$build/sanitizer-logs
rm -rf "$QUOB_SANITIZER_LOGS"
source "$top/scripts/sanitizer-env.sh"
"$top/scripts/configure-sanitize.sh" "$build"
cmake --build "$build" -j "$(nproc)"
tests=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@") || tests=1
mapfile -t reports < <(find "$QUOB_SANITIZER_LOGS" -type f | sort)
for report in "${reports[@]}"; do
    echo "--- $report"
    cat "$report"
done
echo "sanitizer reports: ${#reports[@]}"
[ ${#reports[@]} -eq 0 ] && [ $tests -eq 0 ]
