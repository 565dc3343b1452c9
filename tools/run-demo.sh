#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Without a display it runs headless
# for a fixed number of frames and writes a screenshot (see docs/headless.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
bash tools/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
  export KV_HEADLESS=1 KV_FIXED_FRAME_MS="${KV_FIXED_FRAME_MS:-16}" KV_FRAME_LIMIT="${KV_FRAME_LIMIT:-120}"
  export KV_SCREENSHOT="${KV_SCREENSHOT:-$root/build/screenshot.png}"
fi
export KV_GAME_DIR="${KV_GAME_DIR:-$root/demo}"
./build/game "$@"
[ -n "${KV_SCREENSHOT:-}" ] && echo "Screenshot: $KV_SCREENSHOT"
exit 0
