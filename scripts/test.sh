#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the whole tree, every test but the OpenGL ones, in parallel;
#   2. the OpenGL tests under a virtual X server (Xvfb);
#   3. the whole tree again with AddressSanitizer and UndefinedBehaviorSanitizer, and the
#      tests of the SDKs and the client (labels sdk and client) but the OpenGL ones.
# Ends with one line "tests: N passed, M failed". Exit status 0 only when all passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" || exit 1

# ccache: a fixed cache folder and a base folder above the checkout, so that a fresh clone
# elsewhere on the machine hits the cache of an earlier one.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vnclient-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

build=${VN_BUILD_DIR:-$root/build}
asan_build=${VN_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${VN_JOBS:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run_ctest() {
  # ctest's summary lines are collected to add them up at the end.
  "$@" 2>&1 | tee -a "$log"
  return "${PIPESTATUS[0]}"
}

status=0
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
cmake --build "$build" -j "$jobs" || exit 1
run_ctest ctest --test-dir "$build" -LE gl -j "$jobs" --output-on-failure || status=1

if ctest --test-dir "$build" -N -L gl | grep -q 'Total Tests: [1-9]'; then
  run_ctest xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" -L gl --output-on-failure || status=1
fi

cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVN_SANITIZE=ON -DVN_SDK_ONLY=OFF -DVN_BUILD_BENCH=OFF || exit 1
cmake --build "$asan_build" -j "$jobs" || exit 1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0 \
  run_ctest ctest --test-dir "$asan_build" -L 'sdk|client' -LE gl -j "$jobs" --output-on-failure || status=1

passed=0
failed=0
while read -r line; do
  # "100% tests passed, 0 tests failed out of 28"
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done < <(grep -E 'tests passed, [0-9]+ tests? failed out of' "$log")
if [ "$passed" -eq 0 ]; then
  status=1
fi
echo "tests: $passed passed, $failed failed"
exit $status
