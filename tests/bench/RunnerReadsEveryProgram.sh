#!/usr/bin/env bash
# bench/run.sh runs every benchmark program it finds, even one whose child reads standard
# input (a simulator with a console), and says how many ran of how many were found.
set -u
runner=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/bench"
for name in bench_a_console bench_b bench_c; do
  cat > "$build/bench/$name" <<PROGRAM
#!/usr/bin/env bash
# Reads all it is given, as a console would, then writes one figure and its baseline.
cat > /dev/null
for arg in "\$@"; do
  case \$arg in --benchmark_out=*) out=\${arg#--benchmark_out=} ;; esac
done
printf '{"benchmarks": [{"name": "f", "run_name": "f", "run_type": "iteration", "real_time": 2, "time_unit": "ns"},
  {"name": "f_baseline", "run_name": "f_baseline", "run_type": "iteration", "real_time": 1, "time_unit": "ns"}]}' > "\$out"
PROGRAM
  chmod +x "$build/bench/$name"
done
output=$(bash "$runner" "$build" 2>&1)
status=$?
echo "$output"
fail=0
for name in bench_a_console bench_b bench_c; do
  grep -q "^$name f: " <<<"$output" || { echo "FAILED: $name did not run"; fail=1; }
done
grep -q '^benchmark programs: 3 ran of 3 found$' <<<"$output" || { echo "FAILED: no count of 3 of 3"; fail=1; }
[ "$status" -eq 0 ] || { echo "FAILED: exit status $status"; fail=1; }
exit $fail
