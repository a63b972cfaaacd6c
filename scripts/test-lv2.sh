#!/usr/bin/env bash
# The LV2 build, checked with Debian's LV2 tools (lilv's lv2ls and lv2info, serdi,
# sord_validate against lv2-dev's schemas) and in Ardour 7 headless: the LV2 must render
# the shared note sequence exactly as vuru-host renders the VST3, keep an edited state
# with an imported WAV across a saved and reopened session, and take the item a host
# chooses by its scale point ("Tube") as that item (tests/host/lv2_checks.py).
# Usage: scripts/test-lv2.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
build="${1:-build}"
artefacts="$build/OmbrelVuru_artefacts/Release"

for tool in lv2ls lv2info sord_validate serdi ardour7-lua; do
    command -v "$tool" >/dev/null || { echo "test-lv2: FAILED: $tool is not installed" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vuru-lv2-XXXXXX)"
[ -n "${VURU_KEEP_LV2_WORK:-}" ] || trap 'rm -rf "$work"' EXIT

python3 tests/host/lv2_checks.py \
    --bundle "$artefacts/LV2/Ombrel Vuru.lv2" \
    --vst3 "$artefacts/VST3/Ombrel Vuru.vst3" \
    --host "$build/bin/vuru-host" \
    --scripts scripts/ardour \
    --work "$work"
