#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step reports its wall time, so that CI's budget can be watched.
step() { local start=$SECONDS; "$@"; echo "ci-time: $1 $((SECONDS - start)) s"; }

step scripts/install-deps.sh --test
step scripts/build.sh
step ctest --test-dir build --no-tests=error --output-on-failure -j"${VURU_JOBS:-$(nproc)}"

# The built bundles in a real DAW (Ardour 7, headless); the LV2 also through
# Debian's LV2 tools.
step scripts/test-ardour.sh build
step scripts/test-lv2.sh build

# The suite under ASan + UBSan and the concurrency test under TSan, then a short
# run of every fuzz target.
step scripts/test-sanitizers.sh
step scripts/fuzz-smoke.sh

# The Windows x64 build, cross-compiled and checked under Wine against the Linux build.
step scripts/test-windows.sh
