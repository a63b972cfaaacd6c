#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --no-tests=error --output-on-failure -j"${VURU_JOBS:-$(nproc)}"

# Rendering while other threads edit, built with ThreadSanitizer.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DVURU_SANITIZE=thread \
      -DVURU_BUILD_HOST=OFF -DVURU_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j"${VURU_JOBS:-$(nproc)}" --target vuru_concurrency_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/concurrency/tsan.supp" \
    build-tsan/tests/vuru_concurrency_tests

# The Windows x64 build, cross-compiled and checked under Wine against the Linux build.
scripts/test-windows.sh
