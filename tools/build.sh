#!/usr/bin/env bash
# Configures and builds one build folder. Usage: tools/build.sh <build-dir> [cmake options...]
# KV_TARGETS="a b" builds only those targets (default: everything); KV_JOBS sets the parallel jobs
# (default: one per core).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
# ccache shares objects between clones of the project on this machine.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || exit 1
mkdir -p "$dir"
targets=()
for t in ${KV_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"${KV_JOBS:-$(nproc)}" "${targets[@]}" >"$dir/build.log" 2>&1
status=$?
# Progress lines are noise; warnings and errors are not.
grep -vE '^\[ *[0-9]+%\]|^-- |^Consolidate compiler|^Scanning dependencies' "$dir/build.log" || true
exit $status
