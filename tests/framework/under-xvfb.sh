#!/usr/bin/env bash
# Runs a test program's X11 tests on a fresh X server without a window manager (Xvfb, 1280 x 800)
# and stops the server afterwards. Usage: under-xvfb.sh <test program> [gtest arguments...]
# Skipped (exit 77) where Xvfb is missing or cannot start (a sandbox without X sockets).
set -uo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
program="$1"; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/number"
# -displayfd picks a free display number and writes it once the server listens.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/number" 2>"$work/server.log" &
server=$!
read -r -t 20 number <"$work/number"
if [ -z "${number:-}" ]; then
  kill "$server" 2>/dev/null
  cat "$work/server.log"
  echo "Xvfb did not start: skipped"
  exit 77
fi
# The GL driver's allocations are not the engine's: no leak check here.
DISPLAY=":$number" SDL_VIDEODRIVER=x11 KV_X11_DISPLAY_TEST=1 ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
  env -u KV_HEADLESS "$program" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
