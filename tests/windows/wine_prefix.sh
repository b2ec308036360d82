#!/usr/bin/env bash
# Makes the tests' Wine prefix once, before any Windows program runs on it.
# Wine's first start on a new prefix has now and then failed at once with
# "could not load kernel32.dll, status c0000135", leaving a half-made prefix;
# so the prefix is made here by wineboot alone, checked, and on failure made
# again from nothing (three tries, each failure's output on stderr). A marker
# file says the prefix is whole; callers that come together wait on a lock.
# Usage: wine_prefix.sh   (QUOB_WINE and WINEPREFIX come from the environment)
set -u
prefix=${WINEPREFIX:?}
wine=${QUOB_WINE:?}
server=$(dirname "$(readlink -f "$wine")")/wineserver
[ -x "$server" ] || server=wineserver
ready=$prefix/.quob-prefix-whole
[ -f "$ready" ] && exit 0

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$ready" ] && exit 0

# Whole: wineboot ended well, and the registry and the system folder are there.
prefix_is_whole() {
    [ -f "$prefix/system.reg" ] && [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ]
}

log=$prefix.log
for try in 1 2 3; do
    rm -rf "$prefix"
    if env -u DISPLAY "$wine" wineboot --init </dev/null >"$log" 2>&1 &&
        "$server" -w && prefix_is_whole; then
        touch "$ready"
        exit 0
    fi
    echo "wine_prefix: making the Wine prefix $prefix failed (try $try of 3); Wine said:" >&2
    grep -v ':fixme:' "$log" | tail -20 >&2
    "$server" -k 2>/dev/null
    "$server" -w 2>/dev/null
done
exit 1
