#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (end-to-end tests in a
# virtual X display included), the suite but its end-to-end tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a bounded time. scripts/threads.sh runs the
# programs' ends under ThreadSanitizer apart: it takes minutes more.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# The test presets of CMakePresets.json carry what each run needs (the sanitizers' options, which
# tests), so a run by hand with `ctest --preset <name>` is the same run.
echo "== build and test"
scripts/build.sh default
ctest --preset default -j "$jobs"

echo "== sanitizers"
scripts/build.sh sanitizers
ctest --preset sanitizers -j "$jobs"

echo "== fuzzing"
scripts/fuzz.sh 20
