#!/usr/bin/env bash
# Configures the checking build: clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and the libFuzzer harnesses, in the folder given.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "${1:?build folder}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUOB_FUZZ=ON "${launcher[@]}" >/dev/null
