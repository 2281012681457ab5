#!/usr/bin/env bash
# Configures and builds the tree of one preset of CMakePresets.json:
# scripts/build.sh <preset> [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  echo "usage: scripts/build.sh <preset> [cmake options...]" >&2
  cmake --list-presets=configure >&2
  exit 2
fi
preset=$1; shift
# The configure output is shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --preset "$preset" "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build --preset "$preset" -j "$(nproc)"
