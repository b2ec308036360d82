# Sourced by the checking scripts: how the sanitizers report. Leaks inside
# third-party libraries are suppressed by tests/sanitizers/lsan.supp; with
# QUOB_SANITIZER_LOGS set, every report goes to a file in that folder (also
# from programs that tests start and whose output they hide), so a run can
# count them.
top=${top:?}
# intercept_tls_get_addr=0: clang 14's run-time guesses where a thread's dynamic
# TLS block starts from the 16 bytes before it, as glibc's own malloc would lay
# them out; under ASan glibc allocates such blocks through ASan's malloc, so
# when one happens to start 16 bytes into a page the guess reads heap garbage
# and the leak checker's tracer dies at exit (signal 11). Mesa's llvmpipe makes
# such a block for libLLVM on the main thread. Without the interception the
# blocks are plain heap reached through glibc's DTV, so leaks are still found.
asan="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:intercept_tls_get_addr=0"
ubsan="print_stacktrace=1:halt_on_error=1"
if [ -n "${QUOB_SANITIZER_LOGS:-}" ]; then
    mkdir -p "$QUOB_SANITIZER_LOGS"
    asan+=":log_path=$QUOB_SANITIZER_LOGS/report"
    ubsan+=":log_path=$QUOB_SANITIZER_LOGS/report"
fi
export ASAN_OPTIONS=$asan UBSAN_OPTIONS=$ubsan
export LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0"
