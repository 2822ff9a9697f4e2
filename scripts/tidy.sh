#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over src/, or over the files given, with the debug
# build's compile commands. Prints the findings and a count per check; exits 1 when any check
# fires. Not part of CI: over all of src/ it takes some minutes.
#   scripts/tidy.sh                      every source under src/
#   scripts/tidy.sh src/play/*.cpp       just these
set -euo pipefail
cd "$(dirname "$0")/.."
command -v run-clang-tidy >/dev/null || { echo "tidy: clang-tidy is missing (scripts/install-deps.sh)" >&2; exit 2; }
[ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files 'src/*.cpp'); fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# GCC-only warning flags of the build are unknown to clang, and RapidJSON's iterators trip
# clang's C++20 reversed-operator warning; colours are stripped.
run-clang-tidy -quiet -p build/debug -j "${TIDY_JOBS:-8}" -extra-arg=-Wno-unknown-warning-option \
    -extra-arg=-Wno-ambiguous-reversed-operator \
    "${files[@]}" 2>/dev/null | sed -E 's/\x1b\[[0-9;]*m//g' >"$out" || true
grep -E '^/.*(warning|error):' "$out" | sort -u | sed "s#^$PWD/##" || true
echo "-- findings per check:"
grep -oE '^/.*(warning|error): .*\[[a-z0-9.,-]+\]$' "$out" | sort -u | grep -oE '\[[a-z0-9.,-]+\]$' | sort | uniq -c | sort -rn || true
! grep -qE '^/.*(warning|error):' "$out"
