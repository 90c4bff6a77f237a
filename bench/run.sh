#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints one line per figure with its
# baseline and their ratio. Usage: bench/run.sh [build-folder] [benchmark filter]
set -euo pipefail
build=${1:-build}
filter=${2:-.}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
find "$build/bench" -type f -executable -name 'bench_*' | sort | while read -r prog; do
  # The libraries print diagnostics on standard output; the figures go to a file.
  : > "$out"
  "$prog" --benchmark_filter="$filter" --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1 || true
  python3 "$here/report.py" "$(basename "$prog")" < "$out"
done
