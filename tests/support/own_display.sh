#!/usr/bin/env bash
# Runs one command on a virtual X server (Xvfb, 1920 x 1080 at 24 bits, or the size
# VN_TEST_SCREEN gives as WIDTHxHEIGHT) of its own and stops the server afterwards. The OpenGL tests run through it, so that several of them can run at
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
# Read from a pipe, which ends the wait at once (and with nothing read if the server dies
# first): polling for a file cost more processor time than the server's own start when the
# machine was busy, a process for every 50 ms of waiting.
mkfifo "$dir/display" || { stop; exit 1; }
screen=${VN_TEST_SCREEN:-1920x1080}
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
xpid=$!
number=
read -r -t 20 number <"$dir/display"
number=${number//[!0-9]/}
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
