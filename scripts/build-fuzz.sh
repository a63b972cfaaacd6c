#!/usr/bin/env bash
# Configures and builds ./build-fuzz with clang: AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer coverage. It holds the fuzz targets (build-fuzz/fuzz/) and
# the whole test suite under both sanitizers. Extra arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
source scripts/ccache-settings.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DVURU_SANITIZE=fuzz \
    -DVURU_BUILD_HOST=OFF -DVURU_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"${VURU_JOBS:-$(nproc)}" "$@"
