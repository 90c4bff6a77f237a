#!/bin/bash
# Usage: CheckHostSymbols.sh LIB HOST
# Fails when the shared library LIB needs a symbol that neither the program HOST exports nor
# one of the shared libraries that LIB itself needs (Qt, the JSON library, the runtime)
# defines. Weak references (lower-case "w"/"v"), which may stay unresolved, are not needed.
set -euo pipefail
lib=$1
host=$2
for f in "$lib" "$host"; do
  [ -f "$f" ] || { echo "$f is missing"; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm -D --undefined-only "$lib" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u > "$tmp/needed"
{
  nm -D --defined-only "$host"
  ldd "$lib" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | while read -r dep; do nm -D --defined-only "$dep"; done
} | awk '{ name = $NF; sub(/@.*/, "", name); print name }' | sort -u > "$tmp/defined"
[ -s "$tmp/needed" ] || { echo "$lib needs nothing: the check reads nothing"; exit 1; }
missing=$(comm -23 "$tmp/needed" "$tmp/defined")
if [ -n "$missing" ]; then
  echo "$host does not provide what $lib needs:"
  echo "$missing" | c++filt
  exit 1
fi
echo "$(wc -l < "$tmp/needed") symbols needed by $lib, all provided"
