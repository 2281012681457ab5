#!/usr/bin/env bash
# Measures both games running paced in a real window for ten seconds each, beside a bare loop that
# only presents a frame of the same size at the same pace: frames per second, the spread of frame
# intervals and CPU per second of play. Builds the release tree first, starts its own virtual X
# display and stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-release
scripts/setup.sh
scripts/build.sh release

# Xvfb picks a free display number itself and writes it to the descriptor given.
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$numberFile"' EXIT
for _ in $(seq 100); do
  [ -s "$numberFile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb could not be started" >&2; exit 1; }
  sleep 0.1
done
[ -s "$numberFile" ] || { echo "Xvfb did not report its display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$numberFile")"

# The X server's own CPU, read around each program: presenting costs it too.
xvfb_ticks() { awk '{ print $14 + $15 }' "/proc/$xvfb/stat"; }
for game in quorple caverns; do
  echo "== $game (cpu: cores used by the program; cpu_ratio: the game's over the bare loop's)"
  before=$(xvfb_ticks)
  start=$(date +%s.%N)
  "$dir/bench/${game}_paced_bench"
  after=$(xvfb_ticks)
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$(date +%s.%N)" \
    'BEGIN { printf "Xvfb meanwhile: %.2f cores\n", t / hz / (e - s) }'
done
