#!/usr/bin/env bash
# A fuzz target leaves no folder of its own in the temporary folder: the one it makes goes when
# it ends, and one left by a process that ended without running its exit handlers (a crash, a
# timeout, libFuzzer's memory limit) goes when the next one starts. Folders of a process still
# running, and others of a like name, stay.
# Usage: fuzz/no-folder-left.sh <fuzz target program> <input file or folder>
set -u
target="${1:?usage: no-folder-left.sh <fuzz target> <input>}"
input="${2:?usage: no-folder-left.sh <fuzz target> <input>}"
temp="$(mktemp -d)"
trap 'rm -rf "$temp"' EXIT
# The id of a process that has ended.
sleep 0 &
ended=$!
wait "$ended"
mkdir -p "$temp/kvfuzz-$ended-Ab12Cd/user" "$temp/kvfuzz-$ended-Ab12Cd/game"
echo left >"$temp/kvfuzz-$ended-Ab12Cd/user/debug.log"
mkdir -p "$temp/kvfuzz-$$-Ef34Gh" "$temp/kvfuzz-other"
TMPDIR="$temp" "$target" -runs=0 "$input" 2>/dev/null || { echo "$target failed"; exit 1; }
left="$(ls -A "$temp" | sort | tr '\n' ' ')"
expected="kvfuzz-$$-Ef34Gh kvfuzz-other "
[ "$left" = "$expected" ] || { echo "the temporary folder holds: $left (expected: $expected)"; exit 1; }
echo "no folder left"
