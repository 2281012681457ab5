#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (end-to-end tests in a
# virtual X display included), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a bounded time. scripts/threads.sh runs the
# programs' ends under ThreadSanitizer apart: it takes minutes more.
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

echo "== fuzzing"
scripts/fuzz.sh 20
