#!/usr/bin/env bash
# Starts the standalone app on a virtual X display, takes a screenshot after a few
# seconds and checks that it shows our editor (its header band, in the default
# theme, across the window) rather than the framework's generic parameter list.
#   scripts/standalone-screenshot.sh [BUILD_DIR] [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-$build/artefacts/standalone.png}"
app="$build/OmbrelVuru_artefacts/Release/Standalone/Ombrel Vuru"
[ -x "$app" ] || { echo "no standalone app at $app" >&2; exit 2; }
mkdir -p "$(dirname "$out")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/fb"

# Inside the display: make the window-manager atoms, start the app, wait, dump, stop it.
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" xvfb-run -a \
    -s "-screen 0 1280x1024x24 -fbdir $scratch/fb -noreset" \
    bash -c '
        python3 scripts/x-wm-atoms.py
        "$0" & pid=$!
        sleep 4
        cp "$1/Xvfb_screen0" "$1/screen.xwd"
        kill "$pid"; wait "$pid" 2>/dev/null || true
    ' "$app" "$scratch/fb"

# The header band of the default theme (its background moved 7 % toward white)
# runs across the editor, 920 pixels at the default size.
python3 scripts/xwd-to-png.py "$scratch/fb/screen.xwd" "$out" --expect-run 131917 800
