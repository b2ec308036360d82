#!/usr/bin/env bash
# Builds the project with clang's AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer in build-sanitize and runs the tests there. Every
# sanitizer report is kept as a file; the script lists them and fails if there
# is any, or if a test fails.
#
#     scripts/sanitize.sh [CTEST ARGUMENTS]   everything: the content generators
#                                             run sanitized, then every test (or
#                                             the part chosen, e.g. -R 'Sync|Obj')
#     scripts/sanitize.sh --quick             the part CI runs: only the test
#                                             programs labelled "quick" (no
#                                             display, GL or generated data) are
#                                             built, and their tests run
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
targets=(all)
if [ "${1:-}" = --quick ]; then
    shift
    targets=(quob_unit_tests quob_timeline_tests quob_editor_tests quob_link_editor_tests)
    set -- -L quick "$@"
fi
"$top/scripts/install-deps.sh"
build=$top/build-sanitize
QUOB_SANITIZER_LOGS=$build/sanitizer-logs
rm -rf "$QUOB_SANITIZER_LOGS"
source "$top/scripts/sanitizer-env.sh"
"$top/scripts/configure-sanitize.sh" "$build"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
tests=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@") || tests=1
mapfile -t reports < <(find "$QUOB_SANITIZER_LOGS" -type f | sort)
for report in "${reports[@]}"; do
    echo "--- $report"
    cat "$report"
done
echo "sanitizer reports: ${#reports[@]}"
[ ${#reports[@]} -eq 0 ] && [ $tests -eq 0 ]
