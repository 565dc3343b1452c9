#!/usr/bin/env bash
# The game ended at every moment of the demo's replays, and what a player needs checked after
# each end (docs/end-sweep.md). Usage:
#   tools/end-sweep.sh [-j N] [-b build-dir] [replay[:frame,frame...] ...]
# -j N runs N cuts side by side (default: one per core); -b names the build whose test_app runs
# them (default build-asan, the tests' build). Without replays every demo/replay*.txt is swept;
# a replay with frames cuts only those (a failing line's replay and frame, cut again by hand).
# Prints one line per failing cut and a summary; the status is 1 when a cut failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
build="$root/build-asan"
while getopts "j:b:" option; do
    case "$option" in
    j) jobs="$OPTARG" ;;
    b) build="$(cd "$OPTARG" && pwd)" || exit 2 ;;
    *) sed -n '2,9p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
program="$build/test_app"
if [ ! -x "$program" ]; then
    echo "end-sweep: no $program; build the tests first (bash tools/run-tests.sh)" >&2
    exit 2
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-opengles2}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/end-sweep.XXXXXX")"
trap 'rm -rf "$work"' EXIT
started=$(date +%s)

# One run of the test program over one replay: "scout", or the frames to cut. Its output goes to
# a file of its own, named after what it runs.
run() {
    local replay="$1" cuts="$2" out="$3"
    (cd "$root/tests/data" &&
        KV_END_SWEEP_REPLAY="$replay" KV_END_SWEEP_CUTS="$cuts" \
            "$program" --gtest_filter='DemoEndSweep.OneReplayAsTheSweepAsks' >"$out" 2>&1)
    echo $? >"$out.status"
}
export -f run
export root program work

# The replays, and the frames asked for where a replay names them.
declare -A asked=()
replays=()
if [ $# -eq 0 ]; then
    for file in "$root"/demo/replay*.txt; do replays+=("$(basename "$file")"); done
else
    for arg in "$@"; do
        replay="${arg%%:*}"
        replays+=("$replay")
        [ "$arg" != "$replay" ] && asked[$replay]="${arg#*:}"
    done
fi

# The frames worth a cut of each replay not given its frames, found side by side.
: >"$work/scouts"
for replay in "${replays[@]}"; do
    [ -n "${asked[$replay]:-}" ] || echo "$replay" >>"$work/scouts"
done
xargs -a "$work/scouts" -P "$jobs" -L1 bash -c 'run "$0" scout "$work/scout.$0"' 
declare -A frames=()
for replay in "${replays[@]}"; do
    if [ -n "${asked[$replay]:-}" ]; then
        frames[$replay]="${asked[$replay]//,/ }"
        continue
    fi
    line="$(grep -m1 "^cuts $replay:" "$work/scout.$replay" 2>/dev/null)"
    if [ -z "$line" ]; then
        echo "$replay: the replay could not be played to find its cuts:" >&2
        tail -20 "$work/scout.$replay" >&2
        frames[$replay]=""
        continue
    fi
    frames[$replay]="${line#*:}"
done

# The cuts in runs of a few: each run starts the program again for every cut, and short runs
# keep the cores busy to the end.
per=6
: >"$work/runs"
total=0
for replay in "${replays[@]}"; do
    batch=()
    for frame in ${frames[$replay]}; do
        batch+=("$frame")
        total=$((total + 1))
        if [ ${#batch[@]} -eq $per ]; then
            echo "$replay $(IFS=,; echo "${batch[*]}")" >>"$work/runs"
            batch=()
        fi
    done
    [ ${#batch[@]} -gt 0 ] && echo "$replay $(IFS=,; echo "${batch[*]}")" >>"$work/runs"
done
xargs -a "$work/runs" -P "$jobs" -L1 bash -c 'run "$0" "$1" "$work/cut.$0.$1"'

# Every cut asked for has its line; a run that ended before all of its lines (a crash, a
# sanitizer's report) fails the cuts it did not report, with the end of its output.
failures=0
while read -r replay list; do
    out="$work/cut.$replay.$list"
    for frame in ${list//,/ }; do
        line="$(grep -m1 "^cut $replay $frame " "$out" 2>/dev/null)"
        case "$line" in
        *" ok") ;;
        *" FAIL "*)
            failures=$((failures + 1))
            echo "FAIL ${line#* FAIL }"
            ;;
        *)
            failures=$((failures + 1))
            echo "FAIL $replay frame $frame: the run ended without a word on this cut:"
            tail -15 "$out" 2>/dev/null | sed 's/^/    /'
            ;;
        esac
    done
    # Every cut well, yet the run failed: a sanitizer's report at its end (a leak).
    status="$(cat "$out.status" 2>/dev/null || echo "?")"
    if [ "$status" != 0 ] && ! grep -q "^cut $replay [0-9]* FAIL" "$out" 2>/dev/null &&
        [ "$(grep -c "^cut $replay [0-9]* ok" "$out" 2>/dev/null)" -eq "$(echo "${list//,/ }" | wc -w)" ]; then
        failures=$((failures + 1))
        echo "FAIL $replay frames $list: the run ended with status $status:"
        grep -m5 -A3 'ERROR: \|SUMMARY: ' "$out" | sed 's/^/    /'
    fi
done <"$work/runs"

[ "$failures" -gt 0 ] && echo "(a cut again, with the test's own words: tools/end-sweep.sh <replay>:<frame>)"
minutes=$(awk -v s=$(($(date +%s) - started)) 'BEGIN { printf "%.1f", s / 60 }')
echo "end sweep: ${#replays[@]} replays, $total cuts, $failures failures, $jobs cores, $minutes minutes"
[ "$failures" -eq 0 ]
