#!/usr/bin/env bash
# bench/run.sh marks a figure over its goal in the goals table, ends with the list of such
# figures, and keeps its exit status: one stand-in over the face search's goal, one within
# the face grid's.
set -u
runner=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/bench"
stand_in() {  # program figure figure-time baseline-time
  cat > "$build/bench/$1" <<PROGRAM
#!/usr/bin/env bash
for arg in "\$@"; do
  case \$arg in --benchmark_out=*) out=\${arg#--benchmark_out=} ;; esac
done
printf '{"benchmarks": [{"name": "$2", "run_name": "$2", "run_type": "iteration", "real_time": $3, "time_unit": "ms"},
  {"name": "$2_baseline", "run_name": "$2_baseline", "run_type": "iteration", "real_time": $4, "time_unit": "ms"}]}' > "\$out"
PROGRAM
  chmod +x "$build/bench/$1"
}
stand_in bench_model_face_search face_search_600 2 1
stand_in bench_pages_face_grid face_grid_30 1.4 1
output=$(bash "$runner" "$build" 2>&1)
status=$?
echo "$output"
fail=0
grep -q '^bench_model_face_search face_search_600: .*ratio 2.00  MISSED (goal: ratio <= 1.3)' <<<"$output" ||
  { echo "FAILED: the face search is not marked"; fail=1; }
grep -q '^bench_pages_face_grid face_grid_30: .*MISSED' <<<"$output" && { echo "FAILED: the face grid is marked"; fail=1; }
tail -n 2 <<<"$output" | diff - <(printf '%s\n' 'goals missed: 1' \
  'bench_model_face_search face_search_600: ratio 2.00  MISSED (goal: ratio <= 1.3)') ||
  { echo "FAILED: the run does not end with the missed list"; fail=1; }
[ "$status" -eq 0 ] || { echo "FAILED: exit status $status"; fail=1; }
exit $fail
