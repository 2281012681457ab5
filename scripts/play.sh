#!/usr/bin/env bash
# Installs what is missing, builds, and starts a game: scripts/play.sh [quorple|caverns]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-quorple}
scripts/setup.sh
scripts/build.sh release
exec "build-release/bin/$game"
