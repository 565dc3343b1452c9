#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once as it ships and once
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh

export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

bash tools/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

if [ "${KV_SKIP_SANITIZE:-0}" != 1 ]; then
  bash tools/build.sh build-asan -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600
fi
