#!/usr/bin/env bash
# Makes the README's pictures from the real standalone app: starts it on a virtual X display
# with a scratch home folder (as scripts/standalone-screenshot.sh does), saves its window once
# the editor has drawn, clicks "Browse presets" and saves the preset window
# (scripts/readme-pictures.py does the waiting, clicking and cropping). Run by hand after a
# release build; fails when the app does not start, the preset window does not open or a
# picture comes out empty.
#   scripts/readme-pictures.sh [BUILD_DIR] [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-docs/pictures}"
app="$build/OmbrelVuru_artefacts/Release/Standalone/Ombrel Vuru"
[ -x "$app" ] || { echo "no standalone app at $app (build it: scripts/build.sh --target OmbrelVuru_Standalone)" >&2; exit 2; }
mkdir -p "$out"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/fb" "$scratch/pictures"

HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" xvfb-run -a \
    -s "-screen 0 1280x1024x24 -fbdir $scratch/fb -noreset" \
    bash -c 'python3 scripts/x-wm-atoms.py && python3 scripts/readme-pictures.py "$0" "$1/Xvfb_screen0" "$2"' \
    "$app" "$scratch/fb" "$scratch/pictures" || {
    if [ -f "$scratch/pictures/failed-screen.png" ]; then
        mkdir -p "$build/artefacts"
        cp "$scratch/pictures/failed-screen.png" "$build/artefacts/readme-pictures-failed.png"
        echo "the screen at the failure: $build/artefacts/readme-pictures-failed.png" >&2
    fi
    echo "no pictures made; $out is unchanged" >&2
    exit 1
}

# Only a run that made both pictures replaces the committed ones.
cp "$scratch/pictures/editor.png" "$scratch/pictures/preset-window.png" "$out/"
echo "saved $out/editor.png and $out/preset-window.png"
