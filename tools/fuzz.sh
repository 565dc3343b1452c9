#!/usr/bin/env bash
# Fuzzes one target of fuzz/ with libFuzzer for a while (clang needed; see fuzz/README.md).
# Usage: tools/fuzz.sh <target> [seconds, default 600] [libFuzzer options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: tools/fuzz.sh <target> [seconds] [libFuzzer options...]}"
seconds="${2:-600}"
shift $(( $# > 1 ? 2 : 1 ))
bash "$root/tools/install-deps.sh"  # clang and its fuzzer runtime among them
command -v clang++ >/dev/null || { echo "clang is not installed (apt-get install clang)"; exit 1; }
[ -f "$root/fuzz/${target}_fuzz.cpp" ] || { echo "no fuzz target \"$target\" in fuzz/"; exit 1; }

export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0: the leak check's tracer otherwise crashes now and then at exit on the
# GL driver's dynamic TLS (see tools/SanitizerOptions.cpp); the leak check itself stays on.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CC=clang CXX=clang++ KV_TARGETS="fuzz_$target" bash "$root/tools/build.sh" "$root/build-fuzz" \
  -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF -DKV_LIBFUZZER=ON
corpus="$root/build-fuzz/corpus/$target"
mkdir -p "$corpus"
seeds=("$root/fuzz/corpus/$target")
[ -d "$root/build-fuzz/fuzz/generated/$target" ] && seeds+=("$root/build-fuzz/fuzz/generated/$target")
cd "$root/build-fuzz"
exec "./fuzz/fuzz_$target" -max_total_time="$seconds" -close_fd_mask=2 "$@" "$corpus" "${seeds[@]}"
