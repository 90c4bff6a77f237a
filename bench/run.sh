#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints one line per figure with its
# baseline and their ratio. Usage: bench/run.sh [build-folder] [benchmark filter]
# A program that crashes or ends with an error, a benchmark that reports an error and a
# figure without a baseline are printed and make the run fail (exit status 1). A figure over
# its goal (bench/goals.txt) is marked MISSED, and the run ends with the list of them; that
# leaves the exit status as it is, since a timing on a shared machine is no test.
set -uo pipefail
build=${1:-build}
filter=${2:-.}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
log=$(mktemp)
list=$(mktemp)
missed=$(mktemp)
# The programs' temporary files (the client's single-instance lock file among them, kept on
# purpose where the client really runs) go into a folder of this run, removed at its end.
bench_tmp=$(mktemp -d)
trap 'rm -f "$out" "$log" "$list" "$missed"; rm -rf "$bench_tmp"' EXIT
export TMPDIR=$bench_tmp
[ -d "$build/bench" ] || { echo "no benchmarks in $build/bench (configure without VN_SDK_ONLY and build)" >&2; exit 2; }
status=0
find "$build/bench" -type f -executable -name 'bench_*' | sort > "$list"
found=$(wc -l < "$list")
ran=0
# The list is read from descriptor 3, and each program gets /dev/null as its standard input:
# a program that starts a simulator with a console would otherwise eat the rest of the list.
while read -r prog <&3; do
  name=$(basename "$prog")
  # The libraries print diagnostics on standard output; the figures go to a file, and the
  # program's own output is shown only when it fails.
  : > "$out"
  rc=0
  "$prog" --benchmark_filter="$filter" --benchmark_out="$out" --benchmark_out_format=json </dev/null >"$log" 2>&1 || rc=$?
  ran=$((ran + 1))
  if [ "$rc" -ne 0 ]; then
    if [ "$rc" -gt 128 ]; then
      echo "$name: FAILED, killed by signal $((rc - 128)) ($(kill -l $((rc - 128)) 2>/dev/null || echo '?'))"
    else
      echo "$name: FAILED, exit status $rc"
    fi
    echo "--- last lines of its output:"
    tail -n 30 "$log"
    echo "---"
    status=1
  fi
  python3 "$here/report.py" --missed "$missed" "$name" < "$out" || status=1
done 3< "$list"
echo "benchmark programs: $ran ran of $found found"
if [ -s "$missed" ]; then
  echo "goals missed: $(wc -l < "$missed")"
  cat "$missed"
else
  echo "goals missed: none"
fi
if [ "$ran" -ne "$found" ] || [ "$found" -eq 0 ]; then
  status=1
fi
exit $status
