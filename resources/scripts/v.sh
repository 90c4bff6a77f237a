#!/bin/sh
# Starts the client again after a logout, once the old process has ended.
# Arguments: the old process id, the application name, the application folder.
pid=$1
name=$2
dir=$3
case $pid in
    ''|*[!0-9]*) echo "v.sh: bad process id" >&2; exit 2 ;;
esac
case $name in
    ''|*/*) echo "v.sh: bad application name" >&2; exit 2 ;;
esac
[ -d "$dir" ] || { echo "v.sh: no folder $dir" >&2; exit 2; }
while kill -0 "$pid" 2>/dev/null; do
    sleep 1
done
cd -- "$dir" || exit 2
exec "./$name" >/dev/null 2>&1
