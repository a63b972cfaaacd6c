#!/usr/bin/env bash
# Times the audio callback of VST3 bundles as a DAW sees it: `vuru-host --time` for the
# idle, beat and dense scenarios, each bundle in turn inside each scenario, through the
# same host, and prints one table (median microseconds per block, share of one core).
#
#   scripts/bench-host.sh [--host PATH] [--repeat N] [--seconds S] [--rate HZ] [--block N] [BUNDLE...]
#
# Without a bundle it times build/'s. Give an older build's bundle and the new one to
# compare them in one run. Exits non-zero if any run fails.
set -euo pipefail
start_dir=$PWD
cd "$(dirname "$0")/.."

host=build/bin/vuru-host
options=()
bundles=()

while [ $# -gt 0 ]; do
    case "$1" in
        --host) host=$(cd "$start_dir" && realpath -m "$2"); shift 2 ;;
        --repeat | --seconds | --rate | --block) options+=("$1" "$2"); shift 2 ;;
        -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "bench-host: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) bundles+=("$(cd "$start_dir" && realpath -m "$1")"); shift ;;
    esac
done

if [ ${#bundles[@]} -eq 0 ]; then
    bundles=("$PWD/build/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3")
fi

[ -x "$host" ] || { echo "bench-host: no host at $host (build the vuru_host target)" >&2; exit 1; }

for bundle in "${bundles[@]}"; do
    [ -d "$bundle" ] || { echo "bench-host: no bundle at $bundle" >&2; exit 1; }
done

scenarios=(idle beat dense)
declare -A cell
header=""

for scenario in "${scenarios[@]}"; do
    for i in "${!bundles[@]}"; do
        if ! output=$("$host" "${bundles[$i]}" --time "$scenario" "${options[@]}" 2>&1); then
            echo "$output" >&2
            echo "bench-host: $scenario failed for ${bundles[$i]}" >&2
            exit 1
        fi

        [ -n "$header" ] || header=$(grep -m1 '^time: scenario ' <<<"$output" | sed 's/^time: scenario [a-z]*, //; s/, [0-9]* notes.*//')
        # "time: dense median 123.45 us per block, 1.157 % of one core; CPU time 120.00 us, 1.125 % (...)"
        cell[$scenario,$i]=$(awk -v s="$scenario" '$1 == "time:" && $2 == s && $3 == "median" {
            sub(",", "", $16); printf "%9s %7s %% %9s %7s %%", $4, $8, $15, $17 }' <<<"$output")
        [ -n "${cell[$scenario,$i]}" ] || { echo "$output" >&2; echo "bench-host: no result line" >&2; exit 1; }
    done
done

echo "bench-host: $host; $header"
echo "bench-host: median over the repetitions of the wall time of processBlock per block and its share"
echo "            of one core, and the same from the thread's CPU time (which other programs do not inflate)"
printf '%-9s' ""
for i in "${!bundles[@]}"; do printf '  %-39s' "[$((i + 1))]"; done
echo
printf '%-9s' "scenario"
for i in "${!bundles[@]}"; do printf '  %-39s' "   wall us    core    CPU us    core"; done
echo

for scenario in "${scenarios[@]}"; do
    printf '%-9s' "$scenario"
    for i in "${!bundles[@]}"; do printf '  %-39s' "${cell[$scenario,$i]}"; done
    echo
done

for i in "${!bundles[@]}"; do
    echo "[$((i + 1))] ${bundles[$i]}"
done
