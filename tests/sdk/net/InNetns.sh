#!/bin/sh
# Runs a test program in a private network namespace that has only loopback: up, with
# multicast, a route for 255.255.255.255 and a second IPv4 address, so that broadcasts
# reach every socket bound in the namespace and nothing leaves the machine. Where user
# namespaces are refused the program runs without VN_NETNS and its broadcast tests skip.
if unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c '
        ip link set lo up && ip link set lo multicast on &&
        ip route add 255.255.255.255/32 dev lo && ip addr add 10.9.9.9/32 dev lo || exit 1
        VN_NETNS=1 exec "$@"' sh "$@"
fi
echo "InNetns.sh: network namespaces are refused here; broadcast tests skip" >&2
exec "$@"
