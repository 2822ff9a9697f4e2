#!/usr/bin/env bash
# Runs every fuzz target (or those named) for SECONDS each, side by side, and prints what each
# did: executions, coverage (libFuzzer's cov = code edges reached, ft = features), corpus size.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]       default 20 s; targets: level shape plist font
#                                               skeleton store command_line replay
#                                               remote_settings store_values board_play
#
# Builds the fuzz preset first if needed. Each target starts from its committed seeds in
# fuzz/corpus/<target> and grows a working corpus in build/fuzz/corpus/<target> (kept between
# runs, never committed); a crash, a leak, undefined behaviour or a timeout is written to
# build/fuzz/artifacts/<target>/ and makes the script exit 1. MQ_FUZZ_PARALLEL caps how many run
# at once (default: half the cores, at least 1).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
all=(level shape plist font skeleton store command_line replay remote_settings store_values
  board_play)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

build=build/fuzz
if [ ! -d "$build" ]; then cmake --preset fuzz >/dev/null; fi
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

parallel=${MQ_FUZZ_PARALLEL:-$(( $(nproc) / 2 ))}
[ "$parallel" -ge 1 ] || parallel=1

# Longest input per target: the files the game reads are small; this keeps the time per input
# bounded (a level board is at most a few thousand cells here).
max_len() {
  case "$1" in
    level | board_play) echo 8192 ;;
    plist | font | skeleton) echo 32768 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
  local t=$1
  local corpus=$build/corpus/$t artifacts=$build/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  local status=0
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "fuzz/corpus/$t" >"$build/fuzz_$t.log" 2>&1 || status=$?
  echo "$status" >"$build/fuzz_$t.status"
}

for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  rm -f "$build/fuzz_$t.status"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.2; done
  run "$t" &
done
wait

status=0
printf '%-13s %12s %8s %8s %7s %9s  %s\n' target executions cov ft corpus exec/s result
for t in "${targets[@]}"; do
  log=$build/fuzz_$t.log
  if [ "$(cat "$build/fuzz_$t.status" 2>/dev/null)" = 0 ]; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || true)
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)
  ft=$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)
  corp=$(grep -oE 'corp: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)
  rate=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || true)
  printf '%-13s %12s %8s %8s %7s %9s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "${corp:-?}" "${rate:-?}" "$result"
done
exit $status
