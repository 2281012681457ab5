#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scripts/build.sh fuzzing
shopt -s nullglob
fuzzers=(build-fuzz/fuzz/*_fuzz)
# A build that made no target would otherwise pass having fuzzed nothing.
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz target was built" >&2; exit 1; }
# The inputs each fuzzer finds go into its own folder under one root, removed however the run
# ends: a failing fuzzer stops the script.
workRoot=$(mktemp -d)
trap 'rm -rf "$workRoot"' EXIT
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  # The committed seeds and those the build encodes itself (the Ogg files).
  corpora=()
  for dir in "fuzz/corpus/${name%_fuzz}" "build-fuzz/seeds/${name%_fuzz}"; do
    [ -d "$dir" ] && corpora+=("$dir")
  done
  work="$workRoot/$name"
  mkdir "$work"
  echo "-- $name for ${seconds}s"
  # A single input running over 10 s counts as a failure (a hang), so the run stays bounded; a
  # failing input is kept in the build tree under the target's name.
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$name-" "$work" "${corpora[@]}" 2>&1 | tail -n 12
done
