#!/usr/bin/env bash
# What a user of an IMAP account waits for: whole `syncmgr run` processes
# over an inbox of N messages (as whole_sync.sh makes them) on a private
# Dovecot of this machine, over TLS: the first sync (every body fetched) and
# a quiet one (nothing changed: the bodies from the local cache), each with
# the commands the IMAP server was sent, one round trip each; then one after
# about 1% of the inbox changed (a flag fetch, the new bodies, the marks).
# The quiet figure is the best of three runs.
#
#   bench/whole_sync/imap_sync.sh BIN_DIR
#
# WHOLE_SYNC_SIZES (default "1000 10000") names the inbox sizes. Dovecot runs
# in TMPDIR's scratch folder (under /tmp as root, whose mail processes run as
# nobody), and is stopped and removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?usage: imap_sync.sh BIN_DIR}
read -r small large <<<"${WHOLE_SYNC_SIZES:-1000 10000}"
tool=$bin/bench_whole_sync
syncmgr=$bin/syncmgr
lib=$(cd "$bin/../lib" && pwd)
for f in /usr/sbin/dovecot /usr/bin/openssl "$tool" "$syncmgr" "$lib/mapi32.so"; do
  [ -e "$f" ] || { echo "imap_sync.sh: $f is missing" >&2; exit 1; }
done
base=${TMPDIR:-/tmp}
[ "$(id -u)" -ne 0 ] || base=/tmp
work=$(mktemp -d "$base/kd-imap-sync-XXXXXX")
# shellcheck source=../../examples/private_dovecot.sh
. "$root/examples/private_dovecot.sh"
cleanup() {
  private_dovecot_stop
  rm -rf "$work"
}
trap cleanup EXIT
export TZ=Europe/Madrid
unset KD_MODULE_PATH
port=$(free_port)

# make_user N: the account anaN with N messages, a user folder and a handheld.
make_user() {
  local n=$1 dir=$work/u$1
  mkdir -p "$dir/user/mail" "$dir/desktop" "$dir/tmp" "$work/home/ana$n"
  "$tool" inbox "$(private_dovecot_home "$work" "ana$n")/Maildir" "$n"
  cp "$root/examples/sync.ini" "$dir/user/sync.ini"
  sed -i "s/^Profile=.*/Profile=Ana/" "$dir/user/sync.ini"
  chmod 600 "$dir/user/sync.ini"
  cat >"$dir/desktop/mapi32.ini" <<INI
[Profiles]
Default=Ana
[Profile:Ana]
Imap=imaps://ana$n@127.0.0.1:$port/
CaFile=$work/cert.pem
ImapCache=cache
SenderName=Ana
SenderAddress=ana@ejemplo.es
INI
  "$syncmgr" new-handheld "$dir/user/handheld.db" >/dev/null
  "$syncmgr" create-db "$dir/user/handheld.db" MailDB --creator mail --type DATA >/dev/null
}
for n in "$small" "$large"; do make_user "$n"; done
private_dovecot_start "$work" "$port" "ana$small" "ana$large"

declare -A fig trips
# run_sync KEY N: one whole run; its seconds and round trips.
run_sync() {
  local dir=$work/u$2 line
  rm -f "$dir/trips"
  line=$(KD_MAPI_PROFILES=$dir/desktop/mapi32.ini TMPDIR=$dir/tmp KD_IMAP_ROUND_TRIPS=$dir/trips \
    "$tool" measure "$syncmgr" run --conduit "$lib/libMevo20.so" --user "$dir/user" --handheld "$dir/user/handheld.db")
  fig[$1]=${line% *}
  trips[$1]=$(awk '{ s += $1 } END { print s + 0 }' "$dir/trips" 2>/dev/null || echo 0)
}
check_mirrored() {  # check_mirrored N
  local records
  records=$("$syncmgr" list "$work/u$1/user/handheld.db" MailDB | tail -n +2 | wc -l)
  [ "$records" -ge "$1" ] || { echo "imap_sync.sh: the sync of $1 left $records records" >&2; exit 1; }
}
for n in "$small" "$large"; do
  run_sync "first$n" "$n"
  check_mirrored "$n"
  best=""
  for _ in 1 2 3; do
    run_sync "quiet$n" "$n"
    best=$(awk -v a="$best" -v b="${fig[quiet$n]}" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }')
  done
  fig[quiet$n]=$best
  # About 1% of the inbox changes behind the server's back (new, read, gone).
  maildir=$(private_dovecot_home "$work" "ana$n")/Maildir
  "$tool" change "$maildir"
  [ "$(id -u)" -ne 0 ] || chown -R nobody:"$(id -gn nobody)" "$maildir"
  run_sync "changed$n" "$n"
done

echo "Whole syncmgr run, Simple MAPI 32 over IMAP (a local Dovecot, TLS): seconds, round trips"
printf '  %-10s %22s %22s\n' "" "N = $small" "N = $large"
for row in first quiet changed; do
  printf '  %-10s %22s %22s\n' "$row" "${fig[$row$small]} s, ${trips[$row$small]}" "${fig[$row$large]} s, ${trips[$row$large]}"
done
