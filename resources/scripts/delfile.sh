#!/bin/sh
# Removes the client's face-picture cache folder once the client has ended.
# Arguments: the client's process id, the folder. Only a folder named "facePicChche" is
# removed; anything else is refused.
pid=$1
dir=$2
case $pid in
    ''|*[!0-9]*) echo "delfile.sh: bad process id" >&2; exit 2 ;;
esac
[ -n "$dir" ] || { echo "delfile.sh: no folder" >&2; exit 2; }
[ "$(basename -- "$dir")" = "facePicChche" ] || { echo "delfile.sh: refusing $dir" >&2; exit 2; }
while kill -0 "$pid" 2>/dev/null; do
    sleep 1
done
if [ -d "$dir" ] && [ ! -L "$dir" ]; then
    rm -rf -- "$dir"
fi
