#!/usr/bin/env bash
# Builds both programs under ThreadSanitizer and runs the end-to-end tests of the ways they end
# (Escape, the close box, a lost X server, a dismissed error box), where the tick, audio and GL
# driver threads still run: any race report makes the program's exit code 66 and the test fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh threads
# The threads test preset picks them by their label, ends, and sets the suppressions.
ctest --preset threads -j "$(nproc)"
