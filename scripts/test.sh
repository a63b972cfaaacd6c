#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --no-tests=error --output-on-failure -j"${VURU_JOBS:-$(nproc)}"

# The built bundle in a real DAW (Ardour 7, headless).
scripts/test-ardour.sh build

# The suite under ASan + UBSan and the concurrency test under TSan, then a short
# run of every fuzz target.
scripts/test-sanitizers.sh
scripts/fuzz-smoke.sh
