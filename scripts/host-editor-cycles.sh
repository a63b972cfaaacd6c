#!/usr/bin/env bash
# Opens and closes the built bundle's editor 50 times in a real window on a virtual
# display while vuru-host renders; vuru-host checks the sound and the memory.
#   scripts/host-editor-cycles.sh [BUILD_DIR] [CYCLES]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cycles="${2:-50}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
    bash -c 'python3 scripts/x-wm-atoms.py && "$0" "$1" --editor-cycles "$2"' \
    "$build/bin/vuru-host" "$build/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3" "$cycles"
