#!/usr/bin/env bash
# The demonstration: a user folder with its sync.ini and a handheld file, and
# syncmgr running the built Mevo20 conduit against them, showing the log.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEMO="$ROOT/.demo"
USER_DIR="$DEMO/AnaG"
HANDHELD="$USER_DIR/handheld.db"
SYNCMGR="$BUILD_DIR/bin/syncmgr"
CONDUIT="$BUILD_DIR/lib/libMevo20.so"

step() { printf '\n== %s\n' "$*"; }
run_sync() { "$SYNCMGR" run --conduit "$CONDUIT" --user "$USER_DIR" --handheld "$HANDHELD" "$@"; }

rm -rf "$DEMO"
mkdir -p "$USER_DIR/mail"

step "Un handheld con la base de correo y un mensaje en la bandeja de salida (categoría 1)"
"$SYNCMGR" new-handheld "$HANDHELD"
"$SYNCMGR" create-db "$HANDHELD" MailDB --creator mail --type DATA
# A mail record: no date, flags 0, then subject, from, to, cc, bcc, reply-to,
# sent-to and body, each ending in a zero, and one zero more.
"$SYNCMGR" add "$HANDHELD" MailDB 1 --hex \
  "0000 00 00 0000 486f6c6100 00 6c75697340656a656d706c6f2e657300 00 00 00 00 bf5175e92074616c3f00 00" >/dev/null
"$SYNCMGR" list "$HANDHELD" MailDB

step "Primera sincronización: el usuario aún no tiene sync.ini"
run_sync
echo "sync.ini creado:"
sed 's/^/  /' "$USER_DIR/sync.ini"
ls -l "$USER_DIR/sync.ini" | awk '{print "  permisos: " $1}'

step "El conducto activado con Simple MAPI de 32 bits"
printf '[Mail]\r\nActivate=1\r\nSystem=Microsoft Exchange\r\nInterface=mapi32\r\nUserAccount=ana\r\n' >"$USER_DIR/sync.ini"
run_sync
echo "(esta versión todavía no trae adaptadores de correo: OpenConduit devuelve -1 sin sincronizar)"

step "Con Interface=mapi el conducto pide quedarse cargado"
printf '[Mail]\r\nActivate=1\r\nInterface=mapi\r\n' >"$USER_DIR/sync.ini"
run_sync

step "Personalizar el conducto: el archivo de ayuda del administrador queda como estaba"
"$SYNCMGR" configure --conduit "$CONDUIT" --user "$USER_DIR" --help-file "$DEMO/kelvane.hlp"

step "El registro completo de las sincronizaciones ($USER_DIR/sync.log)"
iconv -f CP1252 -t UTF-8 "$USER_DIR/sync.log" | sed 's/^/  /'
