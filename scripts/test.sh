#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test once:
#   1. a plain build of the whole tree (the benchmarks too) with every test that is not an SDK
#      or client test, run in parallel; then its OpenGL tests, each on a virtual X server of
#      its own (Xvfb), also in parallel;
#   2. a build with AddressSanitizer and UndefinedBehaviorSanitizer with the tests of the SDKs
#      and the client (labels sdk and client) but the OpenGL ones, run in parallel.
# Each build makes only the test programs it runs (VN_TEST_SET), so that a cold run stays
# within what a small CI machine can do.
# A test that fails is run once more; one that passes then counts as passed and is listed as
# flaky before the last line. Ends with one line "tests: N passed, M failed". Exit status 0
# only when all passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" || exit 1

# ccache: a fixed cache folder and a base folder above the checkout, so that a fresh clone
# elsewhere on the machine hits the cache of an earlier one.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vnclient-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# The client's precompiled headers are reused from the cache only with these relaxations.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

build=${VN_BUILD_DIR:-$root/build-test}
asan_build=${VN_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${VN_JOBS:-$(nproc)}
gl_jobs=${VN_GL_JOBS:-$((jobs * 2))}

flaky=()
still_failing=()
passed=0
failed=0
# Test programs run whole (VN_TEST_PER_PROGRAM) write their GoogleTest results here, so that
# the run can also say how many single tests ran.
gtest_xml=$(mktemp -d)
# Runs one ctest phase: BUILD_DIR, then the command (ctest, or a wrapper around it). A test
# that fails is run once more on its own; one that passes then is counted as passed but named
# as flaky at the end, so an intermittent fault stays visible without failing the whole run.
run_ctest() {
  local dir=$1; shift
  local out rerun list name
  out=$(mktemp)
  "$@" 2>&1 | tee "$out"
  local rc=${PIPESTATUS[0]}
  # -a: sanitizer reports can put bytes in the output that would make grep call it binary.
  local summary total bad=0
  summary=$(grep -a -E 'tests passed, [0-9]+ tests? failed out of' "$out" | tail -n 1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  [ -n "$total" ] || total=0
  if [ "$rc" -ne 0 ] && [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
    list=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log")
    echo "rerunning the failed tests once:"; echo "$list"
    rerun=$(mktemp)
    "$@" --rerun-failed 2>&1 | tee "$rerun"
    rc=${PIPESTATUS[0]}
    while read -r name; do
      [ -n "$name" ] || continue
      if grep -aqF -- " - $name (" "$rerun"; then
        still_failing+=("$name"); bad=$((bad + 1))
      else
        flaky+=("$name")
      fi
    done <<<"$list"
    rm -f "$rerun"
  elif [ "$rc" -ne 0 ]; then
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    [ -n "$bad" ] || bad=1
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  rm -f "$out"
  return "$rc"
}

status=0
# Line tables only (-g1): enough for every backtrace and sanitizer report, and a third less
# compile time than full debug information. The sanitizer build is optimised a little (-O1):
# it compiles no slower than -O0 and its tests run faster. Its fuzz tests stop after ten
# seconds each: sanitized, the longest of them would take minutes for their full runs.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVN_TEST_SET=rest -DVN_TEST_PER_PROGRAM=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" || exit 1
cmake --build "$build" -j "$jobs" || exit 1
GTEST_OUTPUT="xml:$gtest_xml/" run_ctest "$build" ctest --test-dir "$build" -LE 'gl|sdk|client' -j "$jobs" --output-on-failure || status=1

# Each OpenGL test starts a virtual X server of its own (tests/support/own_display.sh). They
# spend most of their time waiting for the client and the simulators, so twice as many run
# at once as there are processors.
if ctest --test-dir "$build" -N -L gl | grep -q 'Total Tests: [1-9]'; then
  run_ctest "$build" ctest --test-dir "$build" -L gl -j "$gl_jobs" --output-on-failure || status=1
fi

cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVN_SANITIZE=ON -DVN_SDK_ONLY=OFF -DVN_BUILD_BENCH=OFF -DVN_TEST_SET=sanitizer -DVN_TEST_PER_PROGRAM=ON \
  -DVN_FUZZ_SECONDS=10 || exit 1
cmake --build "$asan_build" -j "$jobs" || exit 1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0 GTEST_OUTPUT="xml:$gtest_xml/" \
  run_ctest "$asan_build" ctest --test-dir "$asan_build" -L 'sdk|client' -LE gl -j "$jobs" --output-on-failure || status=1

if [ ${#flaky[@]} -gt 0 ]; then
  echo "flaky (failed, then passed on their rerun):"; printf '  %s\n' "${flaky[@]}"
fi
if [ ${#still_failing[@]} -gt 0 ]; then
  echo "failed:"; printf '  %s\n' "${still_failing[@]}"
fi
if [ "$passed" -eq 0 ]; then
  status=1
fi
# The root element of each report: <testsuites tests="N" failures="F" disabled="D" errors="E" ...
# Only the reports of the programs ctest ran: a test may start a program of its own.
programs=$( { ctest --test-dir "$build" -N; ctest --test-dir "$asan_build" -N; } 2>/dev/null |
  sed -n -E 's/.*Test +#[0-9]+: (.*)$/\1/p' | sort -u)
cases=$(for name in $programs; do cat "$gtest_xml/$name.xml" 2>/dev/null; done | grep -a -o '<testsuites tests="[0-9]*" failures="[0-9]*"' |
  sed -E 's/.*tests="([0-9]+)" failures="([0-9]+)".*/\1 \2/' |
  awk '{ t += $1; f += $2 } END { printf "%d run, %d failed", t, f }')
echo "single tests in the programs run whole (last run of each): ${cases:-none}"
rm -rf "$gtest_xml"
echo "tests: $passed passed, $failed failed"
exit $status
