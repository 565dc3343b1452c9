#!/usr/bin/env bash
# Checks that the engine still compiles with clang (the fuzz targets are built with it):
# every source of a build's compile_commands.json outside tests/, syntax only, in parallel.
# Clang's warnings are shown, and fail the check where the build treats warnings as errors
# (-DKV_WERROR=ON, as CI's): they are warnings in the project's own code all the same, found by
# the compiler of the fuzz builds.
# Usage: tools/clang-syntax.sh <build dir>   (a configured build; KV_JOBS sets the parallel jobs,
# default one per core)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: tools/clang-syntax.sh <build dir>}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 1; }
command -v clang-check >/dev/null || { echo "clang-check is not installed (apt-get install clang-tools)"; exit 1; }

files=$(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/^"file": *"//; s/"$//' |
  grep -v "^$root/tests/" | sort -u)
count=$(printf '%s\n' "$files" | grep -c .)
start=$SECONDS
# clang-check exits non-zero when a file does not compile; xargs then does too. The build's
# flags are g++'s: clang skips the warning options it does not know, and is told what the
# project's CMake tells it when it compiles (RapidJSON's iterators, CMakeLists.txt).
if printf '%s\n' "$files" |
  xargs -P "${KV_JOBS:-$(nproc)}" -n 4 clang-check -p "$build" --extra-arg=-Wno-unknown-warning-option \
    --extra-arg=-Wno-ambiguous-reversed-operator; then
  echo "clang syntax check: $count sources, ok ($((SECONDS - start)) s)"
else
  echo "clang syntax check: the engine does not compile with clang, or clang warns where warnings are errors (above)"
  exit 1
fi
