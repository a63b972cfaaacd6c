#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the instrument, installs the VST3 into
# ~/.vst3 and the LV2 into ~/.lv2 and starts the standalone app. Without a display it
# renders the default kick through the installed VST3 into a WAV file instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh --target OmbrelVuru_VST3 OmbrelVuru_LV2 OmbrelVuru_Standalone vuru_host

artefacts=build/OmbrelVuru_artefacts/Release
install_bundle() {
    mkdir -p "$2"
    rm -rf "$2/$(basename "$1")"
    cp -R "$1" "$2/"
    echo "Installed: $2/$(basename "$1")"
}
install_bundle "$artefacts/VST3/Ombrel Vuru.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Ombrel Vuru.lv2" "$HOME/.lv2"

if [ -n "${DISPLAY:-}" ]; then
    echo "Starting the standalone instrument…"
    exec "$artefacts/Standalone/Ombrel Vuru"
fi

mkdir -p out
wav="$PWD/out/default-kick.wav"
build/bin/vuru-host "$HOME/.vst3/Ombrel Vuru.vst3" --note 0:36:127 --seconds 1 --render "$wav"
echo "No display: rendered the default kick (note 36, full velocity) through the installed VST3 to:"
echo "  $wav"
