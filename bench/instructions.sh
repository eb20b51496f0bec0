#!/usr/bin/env bash
# Instruction counts of the benchmark scenarios, one run each under callgrind,
# and their ratios for the pairs the benchmarks compare. Unlike wall-clock
# times these do not move with the machine's load, so a change shows even on
# a busy machine. What they miss is time spent outside the program's own code
# (the kernel's file copies, waits for the disk).
#
#   bench/instructions.sh [BIN_DIR]     (default: build-bench/bin)
#
# The scenarios run in a private temporary folder (TMPDIR), in memory where
# the host has /dev/shm (the exchange writes its handheld file record by
# record), removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-bench/bin}
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
for b in bench_message_store bench_table_file bench_sync_engine bench_bakmov20 Bakmov20 bench_whole_sync; do
  [ -x "$bin/$b" ] || { echo "instructions.sh: $bin/$b is missing (build the bench_* targets)" >&2; exit 1; }
done
tmp=${TMPDIR:-/tmp}
[ -d /dev/shm ] && tmp=/dev/shm
work=$(mktemp -d "$tmp/kd-count-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work

# count OUT-NAME COMMAND...: instructions of the whole process (callgrind's totals).
count_process() {
  local out=$work/$1.out
  shift
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>"$work/valgrind.log" ||
    { echo "instructions.sh: $* failed under callgrind" >&2; tail -n 5 "$work/valgrind.log" >&2; exit 1; }
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out"
}

# scenario PROGRAM NAME: instructions inside CountedPart only.
scenario() {
  local out=$work/$2.out
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='CountedPart*' --callgrind-out-file="$out" \
    "$bin/$1" --once="$2" >/dev/null 2>"$work/valgrind.log" ||
    { echo "instructions.sh: $1 --once=$2 failed under callgrind" >&2; tail -n 5 "$work/valgrind.log" >&2; exit 1; }
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out"
}

declare -A ir
row() { printf '%-22s %16s\n' "$1" "$(printf "%'d" "${ir[$1]}" 2>/dev/null || echo "${ir[$1]}")"; }
ratio() { awk -v a="${ir[$1]}" -v b="${ir[$2]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

for s in ReadFileBytes Load Match1000 Match10000; do ir[$s]=$(scenario bench_message_store "$s"); done
for s in TableSave TableLoad SqliteSave SqliteLoad; do ir[$s]=$(scenario bench_table_file "$s"); done
for s in Exchange1000 Exchange10000; do ir[$s]=$(scenario bench_sync_engine "$s"); done
# The tree lives while the program that made it waits on its standard input.
coproc TREE { "$bin/bench_bakmov20" --once=Tree; }
tree_pid=$TREE_PID
tree_in=${TREE[1]}
read -r tree <&"${TREE[0]}"
ir[Find]=$(count_process find find "$tree" -type d -iname backup)  # before Bakmov20 renames the folders
ir[Bakmov20]=$(count_process bakmov20 "$bin/Bakmov20" "$tree")
eval "exec $tree_in>&-"
wait "$tree_pid"

echo "Instructions (callgrind, one run each)"
for s in ReadFileBytes Load Match1000 Match10000 TableSave SqliteSave TableLoad SqliteLoad Exchange1000 \
         Exchange10000 Bakmov20 Find; do
  row "$s"
done
echo
echo "Peak resident size (a run without callgrind)"
"$bin/bench_message_store" --once=Load
"$bin/bench_table_file" --once=TableLoad
echo
echo "Ratios"
echo "  mail.dat load / reading its bytes:   $(ratio Load ReadFileBytes)  (the kernel's copy of the bytes is not counted)"
echo "  table save: SQLite / table file:     $(ratio SqliteSave TableSave)  (goal >= 2.5)"
echo "  table load: SQLite / table file:     $(ratio SqliteLoad TableLoad)  (goal >= 3)"
echo "  exchange N=10,000 / N=1,000:         $(ratio Exchange10000 Exchange1000)  (goal <= 11)"
echo "  Match at 10,000 / at 1,000 stored:   $(ratio Match10000 Match1000)  (goal <= 1.5)"
echo "  Bakmov20 / find:                     $(ratio Bakmov20 Find)  (goal <= 0.9)"
echo
# Whole syncmgr runs, each process counted whole (it sets up its own users).
bash "$root/bench/whole_sync/whole_sync.sh" "$bin" --count
