#!/usr/bin/env bash
# Runs one command on a virtual X server (Xvfb, 1920 x 1080 at 24 bits) of its own and stops
# the server afterwards. The OpenGL tests run through it, so that several of them can run at
# once without sharing a pointer, a keyboard focus or a stack of windows.
set -u
dir=$(mktemp -d)
xpid=
stop() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap 'stop; exit 143' TERM INT
# -displayfd: the server takes a free display number and writes it once it accepts clients.
# -noreset: by default the server resets itself whenever its last client leaves, and a client
# that connects during the reset (a test's next process, started as the previous one ends) may
# never get its connection answered: it waits in XOpenDisplay for ever.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
xpid=$!
for _ in $(seq 400); do
  [ -s "$dir/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.05
done
number=$(tr -dc 0-9 <"$dir/display")
if [ -z "$number" ]; then
  echo "own_display: the X server did not start:" >&2
  cat "$dir/log" >&2
  stop
  exit 1
fi
DISPLAY=":$number" "$@"
rc=$?
stop
exit $rc
