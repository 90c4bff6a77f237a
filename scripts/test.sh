#!/usr/bin/env bash
# Installs what is missing, builds everything once and runs every test once.
# Needs about 20 GiB free on the disk of the build folder (the build, its test media and the
# compiler cache); with less it stops at once and says so.
# The one build carries AddressSanitizer and UndefinedBehaviorSanitizer (-O1 -g1) and makes
# every test program, the fixtures', platform's, application's and fuzz tests too, and the
# benchmarks (compiled, so that a change that breaks one fails the run, but not run:
# bench/run.sh on a release build measures). Its tests run in parallel; then its OpenGL tests,
# each on a virtual X server of its own (Xvfb), also in parallel.
# After each phase the run prints its wall time, and at the end the ten slowest tests.
# A test that fails is run again, up to twice, on its own; one that passes then counts as passed
# and is listed as flaky before the last line. Ends with one line "tests: N passed, M failed". Exit status 0
# only when all passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# --help (or -h) prints what the script does, which the comment above says, and stops.
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "Usage: scripts/test.sh"
  sed -n '2,/^set -uo pipefail/{/^#/s/^# \{0,1\}//p}' "$0"
  echo "VN_JOBS, VN_TEST_JOBS, VN_GL_JOBS, VN_BUILD_DIR, VN_SOURCE_LINK, VN_TEST_CC and VN_TEST_CXX change it (see README.md)."
  exit 0
fi
# The build sees the checkout through a link of a fixed name, so that every absolute path a
# compile sees (the unity sources name their files by absolute path) is the same in every
# clone, and a fresh clone in another folder hits the compiler cache of an earlier one.
# (So two runs at once in two clones would take the link from each other.)
source_link=${VN_SOURCE_LINK:-${TMPDIR:-/tmp}/vnclient-test-source}
if [ -e "$source_link" ] && [ ! -L "$source_link" ]; then
  echo "test.sh: $source_link is not a link; name another place with VN_SOURCE_LINK" >&2
  exit 1
fi
ln -sfn "$root" "$source_link" || exit 1
build=${VN_BUILD_DIR:-$source_link/build-test}
need_gib=20
mkdir -p "$build" || exit 1
free_kib=$(df -Pk "$build" | awk 'NR == 2 { print $4 }')
if [ "${free_kib:-0}" -lt $((need_gib * 1024 * 1024)) ]; then
  echo "test.sh: needs ${need_gib} GiB free for the build in $build, but only $((free_kib / 1024 / 1024)) GiB are free" >&2
  exit 1
fi

# Wall time of each phase, printed after its last line.
phase_start=$SECONDS
phase_done() {
  echo "phase $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}

bash "$root/scripts/install-deps.sh" || exit 1
phase_done install

# ccache: a fixed cache folder (and the fixed source link above), so that a fresh clone
# elsewhere on the machine hits the cache of an earlier one.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vnclient-ccache}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# The client's precompiled headers are reused from the cache only with these relaxations.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

jobs=${VN_JOBS:-$(nproc)}
# Tests wait on simulators, timers and their X servers for much of their time: twice as many
# as there are processors run at once, and four times as many OpenGL tests, which wait most
# (measured on two cores: 3.7 and 2.7 minutes, against 5.9 and 3.8 with one and two to a
# processor).
# Capped, so that a large machine does not hold more sanitized clients than its memory takes.
test_jobs=${VN_TEST_JOBS:-$((jobs * 2 > 16 ? 16 : jobs * 2))}
gl_jobs=${VN_GL_JOBS:-$((jobs * 4 > 16 ? 16 : jobs * 4))}

flaky=()
# Tests whose runs all ended in LeakSanitizer's own tracer crash and that pass without it.
no_leak_check=()
still_failing=()
passed=0
failed=0
# Test programs run whole (VN_TEST_PER_PROGRAM) write their GoogleTest results here, so that
# the run can also say how many single tests ran.
gtest_xml=$(mktemp -d)
# Every ctest test's time, for the slowest at the end.
times=$(mktemp)
# The test processes do not symbolize their sanitizer reports themselves (symbolize=0 below):
# this names the frames of every report in the run's output instead, from the module and offset
# each frame then carries, through one llvm-symbolizer started at the first report, or
# addr2line for each frame where llvm-symbolizer is not installed (clang installs it only as a
# recommendation). Frames it cannot name stay as they were.
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 ||
  { [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ] && echo /usr/lib/llvm-14/bin/llvm-symbolizer; })
symbolize_frames() {
  local line head module offset fn loc named i
  local -a sym=() pairs=()
  # A symbolizer that ended early must not end this filter, and with it the run's output.
  trap '' PIPE
  while IFS= read -r line || [ -n "$line" ]; do
    # "    #3 0x4e0527  (/path/to/module+0x4e0527) (BuildId: 3a18...)"
    if [[ $line =~ ^(\ *#[0-9]+\ 0x[0-9a-f]+)\ +\(([^\ ]+)\+(0x[0-9a-f]+)\)( \(BuildId:\ [0-9a-f]+\))?$ ]]; then
      head=${BASH_REMATCH[1]} module=${BASH_REMATCH[2]} offset=${BASH_REMATCH[3]}
      # One pair of lines (function, file:line[:column]) a frame, inlined ones first.
      pairs=()
      if [ -n "$symbolizer" ]; then
        if [ ${#sym[@]} -eq 0 ]; then
          coproc SYMBOLIZER { "$symbolizer" --inlines --demangle 2>/dev/null; }
          sym=("${SYMBOLIZER[@]}")
        fi
        # A blank line ends the answer.
        if { printf '"%s" %s\n' "$module" "$offset" >&"${sym[1]}"; } 2>/dev/null; then
          while IFS= read -r -t 30 -u "${sym[0]}" fn && [ -n "$fn" ]; do
            IFS= read -r -t 30 -u "${sym[0]}" loc
            pairs+=("$fn" "$loc")
          done
        fi
      else
        mapfile -t pairs < <(addr2line -C -f -i -e "$module" "$offset" 2>/dev/null)
      fi
      named=0
      for ((i = 0; i + 1 < ${#pairs[@]}; i += 2)); do
        fn=${pairs[i]} loc=${pairs[i + 1]%:0:0}
        case $loc in "??" | "??:0" | "??:?") loc= ;; esac
        if [ "$fn" != "??" ]; then
          printf '%s in %s%s\n' "$head" "$fn" "${loc:+ $loc}"
          named=1
        fi
      done
      [ "$named" -eq 1 ] || printf '%s\n' "$line"
    else
      printf '%s\n' "$line"
    fi
  done
}

# Runs one ctest phase: BUILD_DIR, then the command (ctest, or a wrapper around it). A test
# that fails is run again on its own, up to twice; one that passes then is counted as passed but named
# as flaky at the end, so an intermittent fault stays visible without failing the whole run.
run_ctest() {
  local dir=$1; shift
  local out rerun list name
  out=$(mktemp)
  "$@" 2>&1 | symbolize_frames | tee "$out"
  local rc=${PIPESTATUS[0]}
  # "  3/40 Test  #7: name ......   Passed   12.34 sec"
  grep -a -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$out" |
    sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*$/\2 \1/' >> "$times"
  # -a: sanitizer reports can put bytes in the output that would make grep call it binary.
  local summary total bad=0
  summary=$(grep -a -E 'tests passed, [0-9]+ tests? failed out of' "$out" | tail -n 1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  [ -n "$total" ] || total=0
  if [ "$rc" -ne 0 ] && [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
    list=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log")
    echo "rerunning the failed tests once:"; echo "$list"
    rerun=$(mktemp)
    # Twice at most: LeakSanitizer's tracer now and then crashes on a loaded machine after every
    # test passed ("Tracer caught signal 11"), and has been seen to do so twice in a row.
    # As many at once as there are processors: the load of the first run is what failed some.
    "$@" --rerun-failed --repeat until-pass:2 -j "$jobs" 2>&1 | symbolize_frames | tee "$rerun"
    rc=${PIPESTATUS[0]}
    local tracer_crashed=0
    grep -aqF 'LeakSanitizer has encountered a fatal error' "$rerun" && tracer_crashed=1
    while read -r name; do
      [ -n "$name" ] || continue
      if ! grep -aqF -- " - $name (" "$rerun"; then
        flaky+=("$name")
      elif [ "$tracer_crashed" -eq 1 ] &&
        ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" "$@" -R "^$(sed 's/[][\.^$*+?(){}|]/\\&/g' <<<"$name")\$" >/dev/null 2>&1; then
        # It passes once the leak checker stays out: its tracer crashed, nothing failed.
        no_leak_check+=("$name")
      else
        still_failing+=("$name"); bad=$((bad + 1))
      fi
    done <<<"$list"
    rm -f "$rerun"
    # Every failed test passed on its rerun or only lost its leak check: the run holds.
    [ "$bad" -eq 0 ] && rc=0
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
# compile time than full debug information. Optimised a little (-O1): it compiles no slower
# than -O0 and its tests run faster. Fuzz tests stop after ten seconds each: sanitized, the
# longest of them would take minutes for their full runs.
# Compiled with clang (installed with the rest): sanitized, it compiles this tree in about 40 %
# less processor time than GCC, which a cold run on few processors feels most. The release build
# (scripts/run.sh) stays with the system's default compiler, GCC.
cc=${VN_TEST_CC:-clang}
cxx=${VN_TEST_CXX:-clang++}
for tool in "$cc" "$cxx"; do
  command -v "$tool" >/dev/null || { echo "test.sh: the compiler $tool is not installed" >&2; exit 1; }
done
# A build folder configured from another source path, or with another compiler, cannot be reused.
if [ -f "$build/CMakeCache.txt" ]; then
  if ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$source_link" "$build/CMakeCache.txt"; then
    echo "test.sh: $build was configured from another source path; starting it afresh"
    rm -rf "$build" && mkdir -p "$build"
  elif [ "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")" != "$(command -v "$cxx")" ]; then
    echo "test.sh: $build was configured with another compiler; starting it afresh"
    rm -rf "$build" && mkdir -p "$build"
  fi
fi
CC=$cc CXX=$cxx cmake -S "$source_link" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVN_SANITIZE=ON -DVN_SDK_ONLY=OFF \
  -DVN_BUILD_BENCH=ON -DVN_TEST_PER_PROGRAM=ON -DVN_FUZZ_SECONDS=10 || exit 1
phase_done configure
cmake --build "$build" -j "$jobs" || exit 1
phase_done build

# The tests' temporary files go into a folder of this run, removed at its end. Much of what
# they leave there is meant to stay where the client really runs (its single-instance lock
# file, which a whole-client test makes under a name of its own each time), and a test ended
# at its time limit leaves whatever it had made.
test_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vn-test-XXXXXX") || exit 1
trap 'rm -rf "$test_tmp"' EXIT
export TMPDIR=$test_tmp

# symbolize=0: a test process names no frames itself; symbolize_frames above names those of the
# reports that reach the output. A process that symbolizes starts llvm-symbolizer, about half a
# processor second, and nearly every one did at exit: the leak check matches its suppressions
# frame by frame, and the first frame of each of Qt's leaks (the allocator, in the test
# program) matches no library, so it was symbolized before the next frame matched libQt5. The
# suppressions name libraries only, which the check matches without a symbolizer.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:symbolize=0
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
# A test without a time limit of its own ends after ten minutes (ctest's default is 25): the
# slowest take well under one, and a hung one must not eat the run's time with its reruns.
GTEST_OUTPUT="xml:$gtest_xml/" run_ctest "$build" ctest --test-dir "$build" -LE gl -j "$test_jobs" --timeout 600 --output-on-failure || status=1
phase_done tests

# Each OpenGL test (a part of a group program, or one test of a whole-client program) starts a
# virtual X server of its own (tests/support/own_display.sh).
if ctest --test-dir "$build" -N -L gl | grep -q 'Total Tests: [1-9]'; then
  # Each has its X server from its runner: one that runs without (a runner lost from the build)
  # fails instead of skipping its tests.
  VN_TEST_REQUIRE_DISPLAY=1 GTEST_OUTPUT="xml:$gtest_xml/" run_ctest "$build" ctest --test-dir "$build" -L gl -j "$gl_jobs" --timeout 600 --output-on-failure || status=1
fi
phase_done "OpenGL tests"

echo "slowest tests:"
sort -rn "$times" | head -n 10 | awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
if [ ${#flaky[@]} -gt 0 ]; then
  echo "flaky (failed, then passed on their rerun):"; printf '  %s\n' "${flaky[@]}"
fi
if [ ${#no_leak_check[@]} -gt 0 ]; then
  echo "passed without their leak check (LeakSanitizer's tracer crashed on each run):"
  printf '  %s\n' "${no_leak_check[@]}"
fi
if [ ${#still_failing[@]} -gt 0 ]; then
  echo "failed:"; printf '  %s\n' "${still_failing[@]}"
fi
if [ "$passed" -eq 0 ]; then
  status=1
fi
# The root element of each report: <testsuites tests="N" failures="F" disabled="D" errors="E" ...
# Only the reports of the programs ctest ran: a test may start a program of its own.
programs=$(ctest --test-dir "$build" -N 2>/dev/null |
  sed -n -E 's/.*Test +#[0-9]+: (.*)$/\1/p' | sort -u)
# A part of a grouped program (ctest test PROGRAM/PART) writes PART.xml.
cases=$(for name in $programs; do cat "$gtest_xml/${name##*/}.xml" 2>/dev/null; done | grep -a -o '<testsuites tests="[0-9]*" failures="[0-9]*"' |
  sed -E 's/.*tests="([0-9]+)" failures="([0-9]+)".*/\1 \2/' |
  awk '{ t += $1; f += $2 } END { printf "%d run, %d failed", t, f }')
echo "single tests in the programs run whole (last run of each): ${cases:-none}"
rm -rf "$gtest_xml" "$times"
echo "tests: $passed passed, $failed failed"
exit $status
