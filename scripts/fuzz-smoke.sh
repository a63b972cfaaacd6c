#!/usr/bin/env bash
# CI's bounded fuzz run: every target briefly, the same inputs for the same code.
exec "$(dirname "$0")/fuzz-run.sh" smoke "$@"
