#!/usr/bin/env bash
# Installs what QUOB needs, builds it and starts the demo on the current display.
# When nothing changed, it starts the demo without a word.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# Once configured, the build reconfigures itself when a CMake file changes.
[ -f "$top/build/CMakeCache.txt" ] || cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# make names every target even when it has nothing to do; only real work shows.
cmake --build "$top/build" -j "$(nproc)" 2>&1 |
    { grep -v -e '^\[ *[0-9]*%\] Built target ' -e '^Consolidate compiler generated dependencies' || true; }
exec "$top/build/quob"
