#!/usr/bin/env bash
# A fuzz target stopped while it runs, by Ctrl-C (SIGINT) or by SIGTERM, leaves no folder of its
# own behind: it removes it before the signal ends it (libFuzzer ends such a run without the
# exit handlers that remove it otherwise).
# Usage: fuzz/no-folder-left-on-signal.sh <fuzz target program> <input folder>
set -u
target="${1:?usage: no-folder-left-on-signal.sh <fuzz target> <input folder>}"
input="${2:?usage: no-folder-left-on-signal.sh <fuzz target> <input folder>}"
temp="$(mktemp -d)"
trap 'rm -rf "$temp"' EXIT
# Job control: a script's background job would otherwise start with SIGINT ignored.
set -m
# The input over and over keeps the target busy for many seconds: the signal finds it running.
passes=()
for _ in $(seq 3000); do passes+=("$input"); done
failed=0
for signal in INT TERM; do
  rm -rf "${temp:?}"/*
  TMPDIR="$temp" "$target" -runs=0 "${passes[@]}" >/dev/null 2>&1 &
  pid=$!
  # The log link is the last thing the target makes in its folder: its handlers are in place.
  for _ in $(seq 600); do
    compgen -G "$temp/kvfuzz-$pid-*/user/debug.log" >/dev/null && break
    sleep 0.05
  done
  if ! compgen -G "$temp/kvfuzz-$pid-*/user/debug.log" >/dev/null; then
    echo "SIG$signal: $target made no folder"
    kill -KILL "$pid" 2>/dev/null
    exit 1
  fi
  kill -"$signal" "$pid" 2>/dev/null || { echo "SIG$signal: $target ended before the signal"; exit 1; }
  wait "$pid"
  status=$?
  [ "$status" -ne 0 ] || { echo "SIG$signal: $target ended before the signal"; exit 1; }
  left="$(ls -A "$temp" | tr '\n' ' ')"
  if [ -n "$left" ]; then
    echo "SIG$signal (exit status $status): the temporary folder holds: $left"
    failed=1
  else
    echo "SIG$signal: no folder left (exit status $status)"
  fi
done
exit $failed
