#!/usr/bin/env bash
# Builds the Windows zip (build-windows.sh) and runs the Windows build's tests
# under Wine: the engine's unit tests, and the real quob.exe on Mesa under a
# private Xvfb (the dialog, a frame of the show, the exits).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${QUOB_WINDOWS_BUILD:-$top/build-windows}
"$top/scripts/build-windows.sh"
cd "$out"
ctest --output-on-failure -j "$(nproc)"
