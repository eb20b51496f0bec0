#!/usr/bin/env bash
# wine_session.sh BUILD_DIR COMMAND...: runs COMMAND (./run's run_tests, or
# any program) with a Wine session for the Windows build in BUILD_DIR: a
# prefix of its own under BUILD_DIR, one wineserver kept up for the whole
# run (a program then starts in a fraction of a second instead of seconds),
# and a private X display for the programs that open windows. Nothing of
# the session outlives the command.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
# Debian keeps wine64 and wineserver in Wine's own folder.
export PATH=/usr/lib/wine:$PATH
export WINEPREFIX=$build/wine-prefix WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# The tests name their time zones; the session's own is Madrid's, which
# Windows programs take as the system's (msvcrt reads no TZ in the Unix form).
export TZ=Europe/Madrid
# The system speaks Spanish: its texts sort by the Spanish rules (ñ after n),
# as on a Spanish Windows. Wine takes its locale from the C library's, which
# is compiled here into the build folder (the machine's own locales stay
# as they are).
unset LC_ALL LC_COLLATE LC_CTYPE LANGUAGE
export LOCPATH=$build/locale
[ -d "$LOCPATH/es_ES.UTF-8" ] || { mkdir -p "$LOCPATH" && localedef -i es_ES -f UTF-8 "$LOCPATH/es_ES.UTF-8"; }
export LANG=es_ES.UTF-8
unset DISPLAY

xvfb_pid=""
# The processes of this session's prefix still running (Wine's own services
# leave a moment after their server).
session_processes() {
  env -u WINEPREFIX grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null || true
}
stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; }
  for _ in $(seq 50); do
    [ -z "$(session_processes)" ] && break
    sleep 0.1
  done
}
trap stop EXIT
trap "exit 143" INT TERM

# A display number nobody uses: Xvfb writes the one it took once it is ready.
mkdir -p "$WINEPREFIX"
displayfile=$build/xvfb-display
: >"$displayfile"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$displayfile" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$displayfile" ] || { echo "wine_session: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$displayfile")

wineserver -p
# The prefix's own services start here, away from the command's output: a
# service started by the first test program would hold that program's
# output open, and whoever reads it would wait for the session's end.
wine64 wineboot >/dev/null 2>&1 </dev/null
"$@"
