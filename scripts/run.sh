#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it: build/bin/vnclient with its
# databases, settings, language table and scripts beside it. Arguments go to the client.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the client runs on a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vnclient-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/}
export CCACHE_NOHASHDIR=1

build=${VN_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "${VN_JOBS:-$(nproc)}" --target vnclient

client="$build/bin/vnclient"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; starting the client on a virtual X server (1920x1080)" >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$client" "$@"
fi
exec "$client" "$@"
