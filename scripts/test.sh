#!/usr/bin/env bash
# Installs what QUOB needs, builds it and runs every test. Tests that need a
# display start their own Xvfb; OpenGL tests run headless on Mesa's llvmpipe.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j "$(nproc)"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)"
