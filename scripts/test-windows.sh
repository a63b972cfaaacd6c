#!/usr/bin/env bash
# Builds the Windows x64 VST3 and vuru-host.exe (scripts/build-windows.sh) and
# checks them under Wine against the Linux build in ./build: identity, the
# parameter list, rendered notes, state chunks and kick files moved between the two.
# Brings the Linux host and bundle up to date first.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_host=build/bin/vuru-host
linux_bundle="build/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3"
windows_bundle="build-win/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3"

scripts/install-deps.sh --windows
scripts/build.sh --target vuru_host vuru_kick OmbrelVuru_VST3 >/dev/null

scripts/build-windows.sh

python3 tests/windows/wine_checks.py \
    --linux-host "$linux_host" --linux-bundle "$linux_bundle" \
    --windows-host build-win/bin/vuru-host.exe --windows-bundle "$windows_bundle" \
    --linux-kick build/bin/vuru-kick --windows-kick build-win/bin/vuru-kick.exe \
    --work build-win/wine-checks --wine-prefix build-win/wine
