#!/usr/bin/env bash
# The soak: the automatic player over the shipped levels with three seeds each (1, 2, 3), both
# the perfect player and the human model (whose missed and careless shots reach the walls, the
# cannon's edges and boards a perfect player never leaves), under AddressSanitizer +
# UndefinedBehaviorSanitizer (the asan preset). Fails on any sanitizer report or when a player's
# summary is missing.
#
#   scripts/soak.sh
#
# Every shipped level by default. MQ_SOAK_LEVELS=N plays N of them instead, spread evenly (always
# the first and the last), for a small machine: a try costs about 0.3 CPU seconds under the
# sanitizers, so the 360 levels are some 12 CPU minutes for the two players. MQ_SOAK_JOBS levels
# are played side by side (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/asan
if [ ! -d "$build" ]; then cmake --preset asan >/dev/null; fi
cmake --build --preset asan -j "$(nproc)" --target marrowquintel >/dev/null

mapfile -t levels < <(ls assets/levelData/levelData*.json | sort -V)
cap=${MQ_SOAK_LEVELS:-0}
if [ "$cap" -ge 2 ] && [ "${#levels[@]}" -gt "$cap" ]; then
  picked=()
  n=${#levels[@]}
  for ((i = 0; i < cap; i++)); do picked+=("${levels[$(( i * (n - 1) / (cap - 1) ))]}"); done
  levels=("${picked[@]}")
fi

jobs=${MQ_SOAK_JOBS:-$(nproc)}
data=$(mktemp -d)
out=$(mktemp)
err=$(mktemp)
trap 'rm -rf "$data" "$out" "$err"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
set +e
"$build/marrowquintel" autoplay "${levels[@]}" --tries 3 --seed 1 --jobs "$jobs" \
  --player perfect,human --data-dir "$data" >"$out" 2>"$err"
status=$?
set -e
elapsed=$(( $(date +%s) - start ))

if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' "$err"; then
  echo "soak: sanitizer report:" >&2
  grep -E -A30 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$err" | head -80 >&2
  exit 1
fi
summary=$(grep '"summary":true' "$out" || true)
if [ "$(printf '%s\n' "$summary" | grep -c '"player"')" -ne 2 ]; then
  echo "soak: the automatic player ended (status $status) without both players' summaries" >&2
  tail -20 "$err" >&2
  exit 1
fi
echo "soak: ${#levels[@]} levels x 3 seeds x 2 players in ${elapsed} s:"
printf '%s\n' "$summary"
