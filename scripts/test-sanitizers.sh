#!/usr/bin/env bash
# The test suite under AddressSanitizer + UndefinedBehaviorSanitizer (build-fuzz), and
# the concurrency test under ThreadSanitizer (build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VURU_JOBS:-$(nproc)}"

start=$SECONDS
scripts/build-fuzz.sh
# Any report fails the test that caused it, leaks included.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-fuzz --no-tests=error --output-on-failure -j"$jobs"
echo "ci-time: ASan + UBSan build and suite $((SECONDS - start)) s"
start=$SECONDS

# Rendering while other threads edit, built with ThreadSanitizer.
source scripts/ccache-settings.sh
# Without precompiled headers: this tree also checks that every file of the shared code
# and the editor includes what it uses.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DVURU_SANITIZE=thread -DVURU_PRECOMPILED_HEADERS=OFF \
      -DVURU_BUILD_HOST=OFF -DVURU_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target vuru_concurrency_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/concurrency/tsan.supp" \
    build-tsan/tests/vuru_concurrency_tests
echo "ci-time: TSan build and concurrency test $((SECONDS - start)) s"
