#!/usr/bin/env bash
# A long fuzz run to start by hand: up to a million executions (VURU_FUZZ_RUNS) or two
# hours (VURU_FUZZ_SECONDS) per target, two targets at a time, keeping the grown corpus
# in build-fuzz/corpus/. Builds the targets first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-fuzz.sh
exec scripts/fuzz-run.sh long "$@"
