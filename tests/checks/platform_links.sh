#!/usr/bin/env bash
# platform_links.sh OS_LIB CLASSLIB_LIB MODULE... [--peers MODULE...]
#
# Every module given loads the OS library and the class library of the build
# exactly once each (a peer given after --peers: at most once, as it may use
# neither), and none carries a copy of them: no function that the platform
# libraries export is defined in the module itself.
set -uo pipefail
os_lib=$1
classlib_lib=$2
shift 2

# The functions the platform libraries define (global, not weak).
platform_functions=$(nm -D --defined-only "$os_lib" "$classlib_lib" | awk '$2 == "T" {print $3}' | sort -u)

status=0
least=1
for module in "$@"; do
  if [ "$module" = "--peers" ]; then
    least=0
    continue
  fi
  name=$(basename "$module")
  problems=()
  deps=$(ldd "$module") || problems+=("ldd failed")
  for lib in "$os_lib" "$classlib_lib"; do
    lib_name=$(basename "$lib")
    found=$(grep "^[[:space:]]*$lib_name => " <<<"$deps")
    count=$(grep -c . <<<"$found")
    if [ "$count" -gt 1 ] || [ "$count" -lt "$least" ]; then
      problems+=("loads $lib_name $count times")
    elif [ "$count" -eq 1 ] && ! grep -q " => $(realpath "$lib") " <<<"$found"; then
      problems+=("loads another $lib_name: $found")
    fi
  done
  copies=$(nm --defined-only "$module" | awk '$2 ~ /^[Tt]$/ {print $3}' | sort -u | comm -12 - <(echo "$platform_functions"))
  [ -n "$copies" ] && problems+=("defines platform functions itself: $(head -n 5 <<<"$copies" | tr '\n' ' ')")
  if ((${#problems[@]})); then
    for problem in "${problems[@]}"; do echo "$name: $problem"; done
    status=1
  else
    echo "$name: $(awk '/libkd_/ {print $1}' <<<"$deps" | sort | tr '\n' ' ')and no copy of them"
  fi
done
exit "$status"
