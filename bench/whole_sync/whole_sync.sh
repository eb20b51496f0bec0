#!/usr/bin/env bash
# What a user waits for: whole `syncmgr run` processes over a Maildir inbox of
# N messages (2 KB bodies, a third read) and a handheld file, against the
# floor measured in the same run (every message file read and N records of
# their size written into SQLite in one transaction). For each N: the first
# sync (every message to the handheld), a quiet one (nothing changed) and one
# after about 1% of the inbox changed; then the same user through VIM and
# through the 16-bit thunk, and a profile of 50,000 contacts against one of 5;
# then (timed only) the same inboxes on an IMAP account of a private Dovecot
# (imap_sync.sh).
#
#   bench/whole_sync/whole_sync.sh BIN_DIR [--count]
#
# By default each figure is a time (seconds) with the process's peak
# resident size; the floor and the quiet syncs, which can be repeated, are
# the best of three runs, since the machine may be busy with other work.
# --count gives instructions under callgrind instead, one run each (the
# kernel's work, the disk's waits are not in them). WHOLE_SYNC_SIZES
# (default "1000 10000") names the two inbox sizes, WHOLE_SYNC_CONTACTS
# (default 50000) the contacts of the large profile; the scenarios run in
# TMPDIR, removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?usage: whole_sync.sh BIN_DIR [--count]}
mode=${2:-time}
read -r small large <<<"${WHOLE_SYNC_SIZES:-1000 10000}"
contacts=${WHOLE_SYNC_CONTACTS:-50000}
tool=$bin/bench_whole_sync
syncmgr=$bin/syncmgr
lib=$(cd "$bin/../lib" && pwd)
for f in "$tool" "$syncmgr" "$lib/libMevo20.so" "$lib/mapi32.so" "$lib/vim32.so"; do
  [ -e "$f" ] || { echo "whole_sync.sh: $f is missing (build bench_whole_sync)" >&2; exit 1; }
done
[ "$mode" = time ] || [ "$mode" = --count ] || { echo "whole_sync.sh: unknown option $mode" >&2; exit 2; }
if [ "$mode" = --count ]; then
  command -v valgrind >/dev/null || { echo "whole_sync.sh: valgrind is not installed" >&2; exit 1; }
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kd-whole-sync-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=Europe/Madrid
unset KD_MODULE_PATH

# make_user NAME SYSTEM N CONTACTS: a user folder, its desktop mail and its handheld.
make_user() {
  local dir=$work/$1 system=$2 n=$3 contacts=$4
  mkdir -p "$dir/user/mail" "$dir/desktop" "$dir/tmp"
  local maildir=$dir/desktop/Maildir
  if [ "$system" = vim ]; then
    cp -r "$root/examples/postoffice" "$dir/postoffice"
    maildir=$dir/postoffice/ana/Maildir
    sed -e 's/^Interface=mapi32/Interface=vim/' -e "s|^PostOffice=.*|PostOffice=$dir/postoffice|" \
      "$root/examples/sync.ini" >"$dir/user/sync.ini"
  else
    sed -e "s/^Interface=mapi32/Interface=$system/" "$root/examples/sync.ini" >"$dir/user/sync.ini"
  fi
  chmod 600 "$dir/user/sync.ini"
  # The sample profile without its own contacts: the benchmark chooses how many.
  sed '/^\[Contacts:Ana\]/,$d' "$root/examples/maildir/mapi32.ini" >"$dir/desktop/mapi32.ini"
  "$tool" contacts "$dir/desktop/mapi32.ini" Ana "$contacts"
  "$tool" inbox "$maildir" "$n"
  "$syncmgr" new-handheld "$dir/user/handheld.db" >/dev/null
  "$syncmgr" create-db "$dir/user/handheld.db" MailDB --creator mail --type DATA >/dev/null
  echo "$maildir" >"$dir/maildir"
}

# figure CMD...: seconds and peak kB of the process, or its instructions.
figure() {
  if [ "$mode" = --count ]; then
    local out=$work/callgrind.out
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>"$work/valgrind.log" ||
      { echo "whole_sync.sh: $* failed under callgrind" >&2; tail -n 5 "$work/valgrind.log" >&2; exit 1; }
    sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out"
    rm -f "$out"
  else
    "$tool" measure "$@" | cut -d' ' -f1
  fi
}

declare -A fig kb
best() {  # best A B: the smaller figure
  awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'
}
# run_sync KEY NAME: one whole run of the user's sync; its figure goes to fig[KEY].
run_sync() {
  local dir=$work/$2 line
  if [ "$mode" = --count ]; then
    fig[$1]=$(KD_MAPI_PROFILES=$dir/desktop/mapi32.ini TMPDIR=$dir/tmp figure "$syncmgr" run \
      --conduit "$lib/libMevo20.so" --user "$dir/user" --handheld "$dir/user/handheld.db")
    return
  fi
  line=$(KD_MAPI_PROFILES=$dir/desktop/mapi32.ini TMPDIR=$dir/tmp "$tool" measure "$syncmgr" run \
    --conduit "$lib/libMevo20.so" --user "$dir/user" --handheld "$dir/user/handheld.db")
  fig[$1]=${line% *}
  kb[$1]=${line#* }
}

# run_quiet KEY NAME: the best of three quiet runs.
run_quiet() {
  local runs=3 best_fig="" best_kb="" i
  [ "$mode" = --count ] && runs=1
  for ((i = 0; i < runs; ++i)); do
    run_sync "$1" "$2"
    best_fig=$(best "$best_fig" "${fig[$1]}")
    best_kb=$(best "$best_kb" "${kb[$1]:-0}")
  done
  fig[$1]=$best_fig
  kb[$1]=$best_kb
}

# The run must have mirrored the inbox: a sync that fails says little about speed.
check_mirrored() {  # check_mirrored NAME N
  local records
  records=$("$syncmgr" list "$work/$1/user/handheld.db" MailDB | tail -n +2 | wc -l)
  [ "$records" -ge "$2" ] || { echo "whole_sync.sh: the sync of $1 left $records records, not $2" >&2; exit 1; }
}

floor() {  # floor KEY NAME
  local maildir
  maildir=$(cat "$work/$2/maildir")
  if [ "$mode" = --count ]; then
    fig[$1]=$(figure "$tool" floor "$maildir" "$work/$2/floor.db")
    rm -f "$work/$2/floor.db"
    return
  fi
  local i best_fig=""
  for i in 1 2 3; do
    best_fig=$(best "$best_fig" "$("$tool" floor "$maildir" "$work/$2/floor.db")")
    rm -f "$work/$2/floor.db"
  done
  fig[$1]=$best_fig
}

for n in "$small" "$large"; do
  make_user "mapi32-$n" mapi32 "$n" 5
  floor "floor$n" "mapi32-$n"
  run_sync "first$n" "mapi32-$n"
  check_mirrored "mapi32-$n" "$n"
  run_quiet "quiet$n" "mapi32-$n"
  "$tool" change "$(cat "$work/mapi32-$n/maildir")"
  run_sync "changed$n" "mapi32-$n"
done
inbox_kb=$(du -sk --apparent-size "$(cat "$work/mapi32-$large/maildir")" | cut -f1)
if [ "$mode" = --count ]; then
  # A quiet run again, without callgrind, for its peak resident size.
  line=$(KD_MAPI_PROFILES=$work/mapi32-$large/desktop/mapi32.ini TMPDIR=$work/mapi32-$large/tmp "$tool" measure \
    "$syncmgr" run --conduit "$lib/libMevo20.so" --user "$work/mapi32-$large/user" \
    --handheld "$work/mapi32-$large/user/handheld.db")
  kb[quiet$large]=${line#* }
fi
rm -rf "$work/mapi32-$large"

for system in vim mapi; do
  make_user "$system" "$system" "$small" 5
  run_sync "first-$system" "$system"
  check_mirrored "$system" "$small"
  run_quiet "quiet-$system" "$system"
  rm -rf "${work:?}/$system"
done
make_user contacts mapi32 "$small" "$contacts"
run_sync first-contacts contacts
run_quiet quiet-contacts contacts
rm -rf "$work/contacts"

ratio() { awk -v a="${fig[$1]}" -v b="${fig[$2]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
unit=s
[ "$mode" = --count ] && unit=Ir
echo "Whole syncmgr run, Simple MAPI 32 over a Maildir ($([ "$unit" = s ] && echo seconds || echo instructions))"
printf '  %-34s %16s %16s\n' "" "N = $small" "N = $large"
for row in floor first quiet changed; do
  printf '  %-34s %16s %16s\n' "$row" "${fig[$row$small]}" "${fig[$row$large]}"
done
printf '  %-34s %16s %16s\n' "through VIM: first, quiet" "${fig[first-vim]}" "${fig[quiet-vim]}"
printf '  %-34s %16s %16s\n' "through the 16-bit thunk" "${fig[first-mapi]}" "${fig[quiet-mapi]}"
printf '  %-34s %16s %16s\n' "$contacts contacts: first, quiet" "${fig[first-contacts]}" "${fig[quiet-contacts]}"
echo
echo "Ratios"
echo "  first sync N=$large / floor:          $(ratio "first$large" "floor$large")  (goal <= 5)"
echo "  quiet sync N=$large / floor:          $(ratio "quiet$large" "floor$large")  (goal <= 3)"
echo "  1%-changed sync N=$large / floor:     $(ratio "changed$large" "floor$large")"
echo "  first N=$large / N=$small:             $(ratio "first$large" "first$small")  (goal <= 11)"
echo "  quiet N=$large / N=$small:             $(ratio "quiet$large" "quiet$small")  (goal <= 11)"
echo "  quiet, $contacts contacts / 5:          $(ratio quiet-contacts "quiet$small")  (goal <= 1.5)"
echo "  first, $contacts contacts / 5:          $(ratio first-contacts "first$small")  (goal <= 1.5)"
echo "  VIM / Simple MAPI 32, first, quiet:  $(ratio first-vim "first$small"), $(ratio quiet-vim "quiet$small")  (goal <= 1.5)"
echo "  thunk / Simple MAPI 32, first, quiet: $(ratio first-mapi "first$small"), $(ratio quiet-mapi "quiet$small")  (goal <= 1.5)"
awk -v kb="${kb[quiet$large]}" -v inbox="$inbox_kb" -v n="$large" \
  'BEGIN { printf "  peak resident, quiet N=%s / inbox:  %.2f  (%d kB of %d kB; goal < 3)\n", n, kb / inbox, kb, inbox }'
if [ "$mode" = time ]; then
  echo
  bash "$root/bench/whole_sync/imap_sync.sh" "$bin"
fi
