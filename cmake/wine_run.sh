#!/usr/bin/env bash
# wine_run.sh PROGRAM [ARGS...]: runs a Windows program of the build under
# wine64, in the session cmake/wine_session.sh holds open (its prefix,
# server and display), as CTest's emulator.
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through cmake/wine_session.sh (./run test-win32)}"
export WINEDEBUG=${WINEDEBUG:-fixme-all}
exec /usr/lib/wine/wine64 "$@"
