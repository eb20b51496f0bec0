#!/usr/bin/env bash
# export_lists.sh DEF LIBRARY [DEF LIBRARY...]
# Each module-definition file, which a Windows build links against in place
# of the library, names exactly what the library exports on this host.
set -uo pipefail
status=0
while [ $# -ge 2 ]; do
  def=$1 library=$2
  shift 2
  listed=$(awk '/^EXPORTS/ {on = 1; next} on && NF {print $1}' "$def" | sort)
  exported=$(nm -D --defined-only "$library" | awk '$2 == "T" {print $3}' | sort)
  if [ "$listed" != "$exported" ]; then
    echo "$(basename "$def") and $(basename "$library") differ (< listed only, > exported only):"
    diff <(echo "$listed") <(echo "$exported") | grep '^[<>]'
    status=1
  else
    echo "$(basename "$def"): the $(wc -l <<<"$listed") exports of $(basename "$library")"
  fi
done
exit "$status"
