#!/usr/bin/env bash
# Smoke test in a real DAW. Ardour 7 scans the built VST3 bundle, then, headless on
# its "None (Dummy)" backend, plays a short note sequence through the instrument on a
# MIDI track and exports a WAV offline. That WAV must not be silent and must match
# vuru-host's render of the same notes. Usage: scripts/test-ardour.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
build="${1:-build}"
bundle="$build/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3"
host="$build/bin/vuru-host"
rate=48000
seconds=2
samples=$((rate * seconds))
# POSITION:NOTE:VELOCITY, shared with the LV2 check.
mapfile -t notes < <(grep -v '^#' scripts/ardour/notes.txt)

fail() { echo "test-ardour: FAILED: $*" >&2; exit 1; }

[ ${#notes[@]} -gt 0 ] || fail "no notes in scripts/ardour/notes.txt"

[ -d "$bundle" ] || fail "no bundle at $bundle"
[ -x "$host" ] || fail "no host tool at $host"
command -v ardour7-lua >/dev/null || fail "ardour7-lua is not installed (package ardour)"

work="$(mktemp -d /tmp/vuru-ardour-XXXXXX)"
[ -n "${VURU_KEEP_ARDOUR_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export"
cp -R "$bundle" "$HOME/.vst3/"
installed="$HOME/.vst3/Ombrel Vuru.vst3"
# Ardour trusts a cache entry only when it is newer than the module; a copy made
# within the same second as the scan would look stale to it.
find "$installed" -exec touch -d "@$(( $(date +%s) - 120 ))" {} +

# 1. The scanner exits 0 whatever happens: its output is the verdict. Its cache entry
#    is also what lets Ardour list the plug-in.
scan="$(LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -v -f "$installed" 2>&1)" || true
echo "$scan" > "$work/scan.log"
grep -q "Found Plugin: Ombrel Vuru" <<<"$scan" || { cat "$work/scan.log"; fail "the Ardour scanner did not find the plug-in"; }
! grep -qiE "^\[(ERROR|WARNING)\]|not a valid bundle|exception" <<<"$scan" || { cat "$work/scan.log"; fail "the Ardour scanner reported a problem"; }
for field in 'name="Ombrel Vuru"' 'vendor="Ombrel Audio"' 'category="Instrument|Drum"' 'version="0.4.16"' \
             'n_inputs="0"' 'n_outputs="2"' 'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
    grep -qF "$field" <<<"$scan" || { cat "$work/scan.log"; fail "the scan result lacks $field"; }
done
echo "test-ardour: scan ok"

# 2. Render in Ardour: the session script builds the track, the note sequence plays.
table=""
host_notes=()
for n in "${notes[@]}"; do
    IFS=: read -r pos note vel <<<"$n"
    table+="{ $pos, $note, $vel }, "
    host_notes+=(--note "$n")
done
sed "s/@NOTES@/$table/" scripts/ardour/note-sequence.lua.in > "$XDG_CONFIG_HOME/ardour7/scripts/vuru_note_sequence.lua"
cp scripts/ardour/vuru-float.preset "$XDG_CONFIG_HOME/ardour7/export/"

# ardour7-lua aborts now and then on a loaded machine (exit 134, about one run in
# six here, not reproduced under gdb): one more attempt, and every abort is reported.
render_in_ardour() {
    rm -rf "$work/session" "$work"/*.wav
    local status=0
    VURU_ARDOUR_DIR="$work" VURU_ARDOUR_SAMPLES="$samples" VURU_ARDOUR_RATE="$rate" \
        timeout 600 ardour7-lua scripts/ardour/render-session.lua > "$work/ardour.log" 2>&1 || status=$?
    if ! grep -q "^exported" "$work/ardour.log"; then
        echo "test-ardour: note: Ardour did not export the session (exit $status):"
        grep -v "Ignored format" "$work/ardour.log" | tail -n 5
        return 1
    fi
    if [ "$status" -ne 0 ] || ! grep -q "^closed" "$work/ardour.log"; then
        echo "test-ardour: note: ardour7-lua exited with status $status after the export"
    fi
}
render_in_ardour || render_in_ardour || fail "Ardour did not export the session twice in a row"
ardour_wav="$(find "$work" -maxdepth 1 -name '*.wav' | head -n 1)"
[ -n "$ardour_wav" ] || { cat "$work/ardour.log"; fail "Ardour wrote no WAV"; }

# 3. The same notes through our own host.
mkdir -p "$work/host"
"$host" "$installed" "${host_notes[@]}" --rate "$rate" --seconds "$seconds" --render "$work/host/host.wav" >/dev/null

peak_db() { sox "$@" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'; }
ardour_peak="$(peak_db "$ardour_wav")"
host_peak="$(peak_db "$work/host/host.wav")"
difference_peak="$(peak_db -m -v 1 "$work/host/host.wav" -v -1 "$ardour_wav")"
frames="$(soxi -s "$ardour_wav")"
echo "test-ardour: Ardour peak ${ardour_peak} dBFS, vuru-host peak ${host_peak} dBFS, difference peak ${difference_peak} dBFS, ${frames} frames"

[ "$frames" -eq "$samples" ] || fail "Ardour exported $frames frames instead of $samples"
awk -v p="$ardour_peak" 'BEGIN { exit !(p != "-inf" && p > -20) }' || fail "Ardour's render is silent or nearly so"
awk -v d="$difference_peak" 'BEGIN { exit !(d == "-inf" || d < -90) }' || fail "Ardour's render differs from vuru-host's"
echo "test-ardour: passed"
