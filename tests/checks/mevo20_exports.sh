#!/usr/bin/env bash
# mevo20_exports.sh LIBMEVO20: the conduit exports its four entry points and
# nothing else.
set -uo pipefail
expected=$(printf '%s\n' ConfigureConduit GetConduitName GetConduitVersion OpenConduit)
actual=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
if [ "$actual" != "$expected" ]; then
  echo "$(basename "$1") exports:"
  echo "$actual"
  echo "expected exactly:"
  echo "$expected"
  exit 1
fi
echo "$(basename "$1") exports exactly: $(tr '\n' ' ' <<<"$actual")"
