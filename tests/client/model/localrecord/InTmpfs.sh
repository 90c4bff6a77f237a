#!/bin/sh
# Runs a test program in a private user and mount namespace with two small tmpfs volumes
# (64 MiB each) mounted below a fresh folder named by VN_TMPFS, so that full-disk tests
# measure real file systems without touching the machine's. Where namespaces or the mounts
# are refused the program runs without VN_TMPFS and those tests skip.
dir=$(mktemp -d /tmp/vn-tmpfs-XXXXXX) || exec "$@"
if unshare -rm true 2>/dev/null; then
    unshare -rm sh -c '
        mkdir -p "$0/a" "$0/b" &&
        mount -t tmpfs -o size=64m tmpfs "$0/a" && mount -t tmpfs -o size=64m tmpfs "$0/b" || exit 99
        VN_TMPFS="$0" "$@"' "$dir" "$@"
    rc=$?
    if [ "$rc" != 99 ]; then rmdir "$dir/a" "$dir/b" "$dir" 2>/dev/null; exit "$rc"; fi
fi
rmdir "$dir/a" "$dir/b" "$dir" 2>/dev/null
echo "InTmpfs.sh: private mount namespaces are refused here; real-volume tests skip" >&2
exec "$@"
