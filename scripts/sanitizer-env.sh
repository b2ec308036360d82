# Sourced by the checking scripts: how the sanitizers report. Leaks inside
# third-party libraries are suppressed by tests/sanitizers/lsan.supp; with
# QUOB_SANITIZER_LOGS set, every report goes to a file in that folder (also
# from programs that tests start and whose output they hide), so a run can
# count them.
top=${top:?}
asan="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
ubsan="print_stacktrace=1:halt_on_error=1"
if [ -n "${QUOB_SANITIZER_LOGS:-}" ]; then
    mkdir -p "$QUOB_SANITIZER_LOGS"
    asan+=":log_path=$QUOB_SANITIZER_LOGS/report"
    ubsan+=":log_path=$QUOB_SANITIZER_LOGS/report"
fi
export ASAN_OPTIONS=$asan UBSAN_OPTIONS=$ubsan
export LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0"
