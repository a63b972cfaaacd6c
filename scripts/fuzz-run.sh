#!/usr/bin/env bash
# Runs fuzz targets from build-fuzz (scripts/build-fuzz.sh builds them), two at a time.
#   scripts/fuzz-run.sh MODE [TARGET...]
#   MODE smoke: the committed seeds, regression inputs and freshly written seeds, then a
#               fixed number of new inputs per target (about 20 s each; VURU_FUZZ_SCALE
#               multiplies it) from a fixed seed, in a scratch corpus: the same code gets
#               the same inputs on every run, so CI's verdict does not depend on its speed.
#   MODE long:  up to VURU_FUZZ_RUNS executions (default 1000000) or VURU_FUZZ_SECONDS
#               (default 7200) per target, growing the corpus kept in build-fuzz/corpus/.
# A crash, leak, sanitizer report, timeout (10 s) or failed check stops that target and
# leaves the input in build-fuzz/findings/. Prints executions and wall time per target.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:?usage: scripts/fuzz-run.sh smoke|long [TARGET...]}"
shift
all=(state_chunk state_codec setup_file wav_import wav_header aiff_import flac_import themes_file wave_folders ableton_log
     kick_file)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi
parallel="${VURU_FUZZ_JOBS:-2}"

case "$mode" in
    smoke|long) ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

# Executions of new inputs per target in a smoke run.
smoke_runs() {
    local scale="${VURU_FUZZ_SCALE:-1}"
    case "$1" in
        state_chunk | setup_file | wav_import) echo $((1500 * scale)) ;;
        kick_file) echo $((3000 * scale)) ;;
        themes_file) echo $((20000 * scale)) ;;
        wav_header) echo $((200000 * scale)) ;;
        state_codec) echo $((3000 * scale)) ;;
        flac_import) echo $((50000 * scale)) ;;
        *) echo $((40000 * scale)) ;;
    esac
}

limits_of() {
    if [ "$mode" = smoke ]; then
        # The time limit only stops a run that got stuck far beyond its usual pace.
        echo "-runs=$(smoke_runs "$1") -seed=${VURU_FUZZ_SEED:-1} -max_total_time=600"
    else
        echo "-runs=${VURU_FUZZ_RUNS:-1000000} -max_total_time=${VURU_FUZZ_SECONDS:-7200}"
    fi
}

# The largest input a target is given. The codec's long runs stay with small
# documents (its small seeds are a few hundred bytes): its cost grows with the size,
# and the processor-level targets keep the full-size documents.
max_len_of() {
    if [ "$mode" = long ] && [ "$1" = state_codec ]; then
        echo "${VURU_FUZZ_CODEC_MAX_LEN:-4096}"
    else
        echo 262144
    fi
}

out="$PWD/build-fuzz/findings"
logs="$PWD/build-fuzz/fuzz-logs"
seeds="$PWD/build-fuzz/fresh-seeds"
mkdir -p "$out" "$logs"
rm -rf "$seeds"
build-fuzz/fuzz/vuru_fuzz_seeds "$seeds" >/dev/null

# A small quarantine: a long run of WAV imports (tens of MB each) otherwise fills
# the RSS limit with freed blocks kept for use-after-free detection.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
    local t="$1" corpus
    if [ "$mode" = smoke ]; then
        corpus="$(mktemp -d /tmp/vuru-fuzz-corpus-XXXXXX)"
    else
        corpus="$PWD/build-fuzz/corpus/$t"
        mkdir -p "$corpus"
    fi
    local dict=()
    [ -f "fuzz/dictionaries/$t.dict" ] && dict=(-dict="fuzz/dictionaries/$t.dict")
    # New inputs go to the first folder; the others are only read.
    local inputs=("$corpus")
    for d in "fuzz/corpus/$t" "fuzz/regressions/$t" "$seeds/$t"; do
        [ -d "$d" ] && inputs+=("$d")
    done
    local start=$SECONDS status=0
    local limits
    read -r -a limits <<< "$(limits_of "$t")"
    "build-fuzz/fuzz/vuru_fuzz_$t" "${limits[@]}" "${dict[@]}" -timeout="${VURU_FUZZ_TIMEOUT:-10}" -rss_limit_mb=4096 \
        -max_len="$(max_len_of "$t")" \
        -print_final_stats=1 -artifact_prefix="$out/$t-" "${inputs[@]}" > "$logs/$t.log" 2>&1 || status=$?
    local runs
    runs="$(awk '/stat::number_of_executed_units/ { print $NF }' "$logs/$t.log" | tail -n 1)"
    [ "$mode" = smoke ] && rm -rf "$corpus"
    if [ "$status" -ne 0 ]; then
        echo "fuzz $t: FAILED after $((SECONDS - start)) s (exit $status); log: $logs/$t.log"
        grep -E "^(==[0-9]+==ERROR|SUMMARY|[a-z_]+: )|runtime error|Test unit written" "$logs/$t.log" | head -n 12
        return 1
    fi
    echo "fuzz $t: ${runs:-?} executions in $((SECONDS - start)) s"
}

failed=0
running=0
for t in "${targets[@]}"; do
    [ -x "build-fuzz/fuzz/vuru_fuzz_$t" ] || { echo "fuzz $t: not built" >&2; exit 1; }
    run_target "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
