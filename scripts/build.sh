#!/usr/bin/env bash
# Configures and builds into ./build (Release). Extra arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# juce_core uses __DATE__/__TIME__: without this ccache never reuses its objects.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
jobs="${VURU_JOBS:-$(nproc)}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVURU_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j"$jobs" "$@"
