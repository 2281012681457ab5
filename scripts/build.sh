#!/usr/bin/env bash
# Configures and builds the tree of one preset of CMakePresets.json:
# scripts/build.sh <preset> [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1; shift
# The configure output is shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --preset "$preset" "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build --preset "$preset" -j "$(nproc)"
