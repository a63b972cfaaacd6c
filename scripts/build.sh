#!/usr/bin/env bash
# Configures and builds into ./build (Release). Extra arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/ccache-settings.sh
jobs="${VURU_JOBS:-$(nproc)}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVURU_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j"$jobs" "$@"
