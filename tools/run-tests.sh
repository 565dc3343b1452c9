#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks
# that the engine also compiles with clang (syntax only) and runs the whole test suite there
# (the fuzz targets over their corpora included). The same build makes
# the game, for a headless run of the demo, and the benchmark program, which the suite's test_bench
# runs on a few short benchmarks only (its output in every format, its status, its stop by a
# signal); the others are built so that they keep building, not timed: one build of the engine
# keeps CI within its time on two cores.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh

export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0 (also every program's own default, tools/SanitizerOptions.cpp): GCC's
# (up to 13) and clang's (up to 16) AddressSanitizer runtimes alike take some of glibc's dynamic
# TLS blocks (the GL driver's threads have them) for ones with a header glibc no longer writes,
# and the leak check's tracer then crashes now and then scanning them at exit. The leak check
# itself stays on.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# KV_WERROR=ON (as CI sets it) makes a warning in the project's own code fail the build, and
# the clang check below with it (the libraries' headers are system includes, whose warnings the
# compilers keep to themselves). Off by default: a newer compiler may warn of something new.
bash tools/build.sh build-asan -DKV_SANITIZE=ON -DKV_BUILD_BENCH=ON -DKV_TEST_PER_CASE=OFF -DKV_WERROR="${KV_WERROR:-OFF}"
# The fuzz targets are built with clang: the engine must keep compiling with it too (and, with
# KV_WERROR=ON, without its warnings).
bash tools/clang-syntax.sh build-asan
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900

demo_shot="$root/build-asan/ci-demo.png"
rm -f "$demo_shot"
env -u DISPLAY -u WAYLAND_DISPLAY KV_SKIP_BUILD=1 KV_BUILD_DIR=build-asan KV_USER_DIR="$root/build-asan/demo-user" \
  KV_SCREENSHOT="$demo_shot" bash tools/run-demo.sh >build-asan/ci-demo.log 2>&1 ||
  { cat build-asan/ci-demo.log; echo "The demo run failed"; exit 1; }
[ -s "$demo_shot" ] || { cat build-asan/ci-demo.log; echo "The demo run wrote no screenshot"; exit 1; }
# A start of the demo misses nothing it asks for: no file, cursor or text.
if grep -niE "missing|not found|unreadable|does not exist|no such|can't find|can't load|doesn't contain|no cursors loaded" \
  build-asan/ci-demo.log; then
  echo "The demo run logged something missing (build-asan/ci-demo.log)"; exit 1
fi
echo "Demo run: ok"
