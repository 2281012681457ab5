#!/usr/bin/env bash
# Installs what is missing, builds in release and runs every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
for b in build-release/bench/*_bench; do
  # The paced runs need an X display and take their own ten seconds: scripts/measure-paced.sh.
  case "$b" in *_paced_bench) continue ;; esac
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
