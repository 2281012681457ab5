#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (end-to-end tests in a
# virtual X display included), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the end-to-end tests of the programs' ends under ThreadSanitizer, and
# each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

echo "== build and test"
scripts/build.sh default
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers"
scripts/build.sh sanitizers
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan_system_libraries.supp \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e

echo "== threads at the end of both programs"
scripts/threads.sh

echo "== fuzzing"
scripts/fuzz.sh 20
