#!/usr/bin/env bash
# What an open editor costs the machine, in % of one core, per thread and for the
# whole process, measured from /proc over 20 s after 10 s of settling, all in one run
# on one virtual X display (no window manager, no audio device):
#   - floor: an empty juce::AudioProcessorEditor in a window, built from the same
#     framework build as the plug-in (vuru-editor-window empty);
#   - for each build folder given: the standalone app with its editor open, left
#     alone (idle), and the instrument's editor in a window while a looping morph
#     sweep runs (vuru-editor-window sweep; skipped when the folder has no such tool).
#   scripts/measure-editor-cpu.sh [BUILD_DIR ...]          (default: build)
# MEASURE_SECONDS and MEASURE_SETTLE change the two spans.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build

runs=()
floor=""
for build in "$@"; do
    app="$build/OmbrelVuru_artefacts/Release/Standalone/Ombrel Vuru"
    tool="$build/bin/vuru-editor-window"
    [ -x "$app" ] || { echo "no standalone app at $app" >&2; exit 2; }
    if [ -x "$tool" ] && [ -z "$floor" ]; then
        floor="floor (empty editor, $build)=$tool"$'\t'"empty"
    fi
    runs+=("standalone idle ($build)=$app")
    if [ -x "$tool" ]; then
        runs+=("sweep ($build)=$tool"$'\t'"sweep")
    fi
done
[ -n "$floor" ] || { echo "no build folder has bin/vuru-editor-window for the floor" >&2; exit 2; }
runs=("$floor" "${runs[@]}")

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"

HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" xvfb-run -a \
    -s "-screen 0 1280x1024x24 -noreset" \
    bash -c 'python3 scripts/x-wm-atoms.py && python3 scripts/measure-editor-cpu.py \
        --settle "${MEASURE_SETTLE:-10}" --seconds "${MEASURE_SECONDS:-20}" "$@"' measure "${runs[@]}"
