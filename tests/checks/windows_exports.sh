#!/usr/bin/env bash
# windows_exports.sh OBJDUMP NM MEVO20_DLL LEDRA20_DLL LEDRA20_IMPORT_LIBRARY
# The Windows modules show what their users link against: Mevo20.dll its
# four entry points, undecorated, and nothing else; Ledra20.dll every class
# its headers mark LEDRA_API, with an import library that names each export.
set -uo pipefail
export LC_ALL=C  # objdump's headings in English
objdump=$1 nm=$2 mevo20=$3 ledra20=$4 implib=$5
root=$(cd "$(dirname "$0")/../.." && pwd)

exports() {  # exports DLL: the names in its export table, one a line, sorted
  "$objdump" -p "$1" | awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF; next} on {on = 0}' | sort
}

status=0
expected=$(printf '%s\n' ConfigureConduit GetConduitName GetConduitVersion OpenConduit)
actual=$(exports "$mevo20")
if [ "$actual" != "$expected" ]; then
  echo "$(basename "$mevo20") exports:"; echo "$actual"; echo "expected exactly:"; echo "$expected"
  status=1
else
  echo "$(basename "$mevo20") exports exactly: $(tr '\n' ' ' <<<"$actual")"
fi

ledra=$(exports "$ledra20")
# The classes marked LEDRA_API that define something out of line (a class
# whose members are all inline has nothing in the DLL).
classes=$(grep -rhoE 'class LEDRA_API [A-Za-z0-9_]+' "$root/ledra20" --include=*.h | awk '{print $3}' | sort -u |
  while read -r class; do grep -rqE "(^|[^A-Za-z0-9_])${class}::" "$root/ledra20" --include=*.cpp && echo "$class"; done)
missing=0
for class in $classes; do
  # A member, the virtual table or the type of the class, by its mangled name.
  grep -qE "^_Z(N|NK|TV|TI)${#class}${class}" <<<"$ledra" || { echo "Ledra20.dll does not export $class"; missing=1; }
done
[ "$missing" -eq 0 ] && echo "Ledra20.dll exports all $(wc -w <<<"$classes") classes marked LEDRA_API that it defines"
[ "$missing" -eq 0 ] || status=1

# Every export has its entry in the import library (__imp_ and the symbol
# itself, on 32-bit Windows with the C underscore in front).
imported=$("$nm" "$implib" 2>/dev/null | awk '$2 == "I" && $3 ~ /^__imp_/ {sub(/^__imp__?/, "", $3); print $3}' | sort -u)
unmatched=$(comm -23 <(sed 's/^_//' <<<"$ledra" | sort -u) <(sed 's/^_//' <<<"$imported" | sort -u))
if [ -z "$imported" ] || [ -n "$unmatched" ]; then
  echo "$(basename "$implib") lacks $(wc -l <<<"$unmatched") of the DLL's exports, e.g.: $(head -n 3 <<<"$unmatched" | tr '\n' ' ')"
  status=1
else
  echo "$(basename "$implib") imports all $(wc -l <<<"$ledra") exports of Ledra20.dll"
fi
exit "$status"
