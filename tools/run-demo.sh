#!/usr/bin/env bash
# Installs what is missing, builds, and plays the demo game (demo/) with the game program,
# run in the game folder. Without a display it runs headless for a fixed number of frames,
# replays demo/replay.txt (a short walk through the hall) and writes a screenshot (see
# docs/headless.md); each headless run starts as a first run, in an emptied user folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ "${KV_SKIP_BUILD:-0}" != 1 ]; then
  bash tools/install-deps.sh
  KV_TARGETS=game bash tools/build.sh build
fi
if [ ! -f demo/assets/music/theme.wav ] || [ ! -f demo/assets/config.xml ]; then
  python3 tools/make_demo_assets.py demo
fi
export KV_USER_DIR="${KV_USER_DIR:-$root/build/demo-user}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
  export KV_HEADLESS=1 KV_FIXED_FRAME_MS="${KV_FIXED_FRAME_MS:-16}" KV_FRAME_LIMIT="${KV_FRAME_LIMIT:-405}"
  export KV_REPLAY_FILE="${KV_REPLAY_FILE:-$root/demo/replay.txt}"
  export KV_SCREENSHOT="${KV_SCREENSHOT:-$root/build/screenshot.png}"
  rm -rf "$KV_USER_DIR"
fi
mkdir -p "$KV_USER_DIR"
cd "${KV_GAME_DIR:-$root/demo}"
"$root/${KV_BUILD_DIR:-build}/game" "$@"
[ -n "${KV_SCREENSHOT:-}" ] && echo "Screenshot: $KV_SCREENSHOT"
exit 0
