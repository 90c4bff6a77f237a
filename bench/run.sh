#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints one line per figure with its
# baseline and their ratio. Usage: bench/run.sh [build-folder] [benchmark filter]
set -euo pipefail
build=${1:-build}
filter=${2:-.}
here=$(cd "$(dirname "$0")" && pwd)
find "$build/bench" -type f -executable -name 'bench_*' | sort | while read -r prog; do
  "$prog" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null | python3 "$here/report.py" "$(basename "$prog")"
done
