#!/usr/bin/env bash
# CI's bounded fuzz run: every target briefly (VURU_FUZZ_SECONDS, default 20).
exec "$(dirname "$0")/fuzz-run.sh" smoke "$@"
