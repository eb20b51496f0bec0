#!/usr/bin/env bash
# The demonstration: a real mail sync. Ana's user folder (sync.ini for the
# 32-bit Simple MAPI system), her desktop mail (a copy of examples/maildir
# behind the Simple MAPI library of the build) and her handheld (a file with
# outgoing mail); syncmgr runs the built Mevo20 conduit twice, with the
# handheld user's and the desktop's changes in between.
#
# demo.sh mapi runs the same story through the 16-bit Simple MAPI system:
# the conduit registers the kernel's Universal Thunk with "MAPITH16.DLL",
# which serves every request through the same Simple MAPI library.
#
# demo.sh vim runs it through VIM: the VIM library of the build over a post
# office (a copy of examples/postoffice) that holds Ana's Maildir (a copy of
# the same sample Maildir).
#
# demo.sh imap runs it over an IMAP account: a private Dovecot, started for
# the demonstration and stopped at its end, holds Ana's mail (the same
# sample, over TLS with a certificate made for it), and sent mail goes by SMTP
# to a sink that keeps what it receives.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?}
SYSTEM=${1:-mapi32}
case "$SYSTEM" in
  mapi32 | mapi | vim | imap) ;;
  *)
    echo "uso: ./run demo [mapi32|mapi|vim|imap]" >&2
    exit 2
    ;;
esac
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEMO="$ROOT/.demo"
USER_DIR="$DEMO/AnaG"
DESKTOP="$DEMO/escritorio"
POST_OFFICE="$DEMO/oficina"
SERVER="$DEMO/servidor"
SENT_BY_SMTP="$DEMO/enviado"
MAILDIR="$DESKTOP/Maildir"
[ "$SYSTEM" = vim ] && MAILDIR="$POST_OFFICE/ana/Maildir"
[ "$SYSTEM" = imap ] && MAILDIR="$SERVER/home/ana/Maildir"
HANDHELD="$USER_DIR/handheld.db"
SYNCMGR="$BUILD_DIR/bin/syncmgr"
CONDUIT="$BUILD_DIR/lib/libMevo20.so"

# The desktop's mail library reads its profiles from here; attachments it
# hands out go to the temporary folder; dates are shown in Madrid time. The
# conduit finds the mail library beside itself, in the build's lib folder.
export KD_MAPI_PROFILES="$DESKTOP/mapi32.ini"
export TMPDIR="$DEMO/tmp"
export TZ=Europe/Madrid
unset KD_MODULE_PATH

step() { printf '\n== %s\n' "$*"; }
hh() { "$SYNCMGR" "$@"; }
run_sync() { "$SYNCMGR" run --conduit "$CONDUIT" --user "$USER_DIR" --handheld "$HANDHELD"; }
utf8() { iconv -f CP1252 -t UTF-8; }
hex() { od -An -v -tx1 | tr -d ' \n'; }

# A handheld mail record: date, hour and minute 0 (no date), the flags word,
# then subject, from, to, cc, bcc, reply-to, sent-to and body, each ending in
# a zero, and one zero more. Texts are given in UTF-8 and stored as 1252.
# Flags: 0x8000 read, 0x4000 signature, priority 0x0000 high, 0x0400 normal.
record() {  # record FLAGS SUBJECT TO CC BODY
  {
    printf '\0\0\0\0'
    printf "\\x$(printf '%04x' "$1" | cut -c1-2)\\x$(printf '%04x' "$1" | cut -c3-4)"
    for text in "$2" "" "$3" "$4" "" "" "" "$5"; do printf '%s' "$text" | iconv -f UTF-8 -t CP1252; printf '\0'; done
    printf '\0'
  } | hex
}

# The texts of a record in hex: "subject|from|body" in UTF-8 (line ends
# inside a text become blanks).
record_texts() {
  printf '%b' "$(printf '%s' "${1:12}" | sed 's/../\\x&/g')" | tr '\n\0' ' \n' | utf8 |
    awk 'NR==1{s=$0} NR==2{f=$0} NR==8{b=$0} END{printf "%s|%s|%s", s, f, b}'
}

# The records of one category of the handheld mail database.
show_box() {  # show_box CATEGORY TITLE
  echo "$2:"
  local any=0
  while IFS=$'\t' read -r id category marks size data; do
    [ "$category" = "$1" ] || continue
    any=1
    local state="sin leer"
    (( 0x${data:8:2} & 0x80 )) && state="leído   "
    IFS='|' read -r subject from body <<<"$(record_texts "$data")"
    printf '  [%s] %s %s\n' "$id" "$state" "${subject:0:70}"
    [ -n "$from" ] && printf '             De: %s\n' "$from"
    [ -n "$body" ] && printf '             %s\n' "${body:0:70}"
  done < <(hh list "$HANDHELD" MailDB | tail -n +2)
  [ "$any" = 1 ] || echo "  (vacía)"
}

# The id of the handheld record whose subject starts with the text.
record_id() {  # record_id SUBJECT_START
  while IFS=$'\t' read -r id category marks size data; do
    IFS='|' read -r subject _ <<<"$(record_texts "$data")"
    [[ "$subject" == "$1"* ]] && { echo "$id"; return; }
  done < <(hh list "$HANDHELD" MailDB | tail -n +2)
}

# One folder of the desktop Maildir, decoded by the demonstration's own tool.
show_folder() {  # show_folder inbox|outbox|trash TITLE [--body]
  echo "$2:"
  "$BUILD_DIR/bin/show_maildir" "$MAILDIR" "$1" "${3:-}"
}

# As root the server's processes run as nobody, who must be able to write
# what the demonstration puts into the account.
give_to_server() { [ "$(id -u)" -ne 0 ] || chown -R nobody:"$(id -gn nobody)" "$@"; }

rm -rf "$DEMO"
mkdir -p "$USER_DIR/mail" "$TMPDIR"
if [ "$SYSTEM" = imap ]; then
  # shellcheck source=private_dovecot.sh
  . "$ROOT/examples/private_dovecot.sh"
  SINK_PID=
  stop_servers() {
    private_dovecot_stop
    [ -z "$SINK_PID" ] || { kill "$SINK_PID" 2>/dev/null; wait "$SINK_PID" 2>/dev/null || true; }
  }
  trap stop_servers EXIT
  mkdir -p "$SERVER/home/ana" "$DESKTOP"
  cp -r "$ROOT/examples/maildir/Maildir" "$MAILDIR"
  IMAP_PORT=$(free_port)
  SMTP_PORT=$(free_port)
  private_dovecot_start "$SERVER" "$IMAP_PORT" ana
  /usr/bin/python3 -m aiosmtpd -n -l "127.0.0.1:$SMTP_PORT" -c aiosmtpd.handlers.Mailbox "$SENT_BY_SMTP" 2>"$DEMO/smtp.log" &
  SINK_PID=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$SMTP_PORT") 2>/dev/null && break
    sleep 0.1
  done
  # Ana's profile: the account, its server's certificate, the sink (which
  # has no TLS: PlainTextLogin lets mail go to it unencrypted), her
  # contacts. No password here: the logon's goes to the server.
  (umask 077 && cat >"$DESKTOP/mapi32.ini" <<INI
[Profiles]
Default=Ana
[Profile:Ana]
Imap=imaps://ana@127.0.0.1:$IMAP_PORT/
CaFile=$SERVER/cert.pem
Smtp=submission://127.0.0.1:$SMTP_PORT/
PlainTextLogin=1
ImapCache=cache
SenderName=Ana García
SenderAddress=ana@ejemplo.es
$(sed -n '/^\[Contacts:Ana\]/,$p' "$ROOT/examples/maildir/mapi32.ini")
INI
  )
elif [ "$SYSTEM" = vim ]; then
  cp -r "$ROOT/examples/postoffice" "$POST_OFFICE"
  mkdir -p "$POST_OFFICE/ana"
  cp -r "$ROOT/examples/maildir/Maildir" "$MAILDIR"
else
  cp -r "$ROOT/examples/maildir" "$DESKTOP"
fi

if [ "$SYSTEM" = vim ]; then
  step "El usuario AnaG: sync.ini con VIM, la oficina de correos $POST_OFFICE, el usuario ana@ejemplo.es y la contraseña codificada"
  (umask 077 && sed -e 's/^Interface=mapi32/Interface=vim/' -e "s|^PostOffice=.*|PostOffice=$POST_OFFICE|" \
    -e 's/^; the 32-bit Simple MAPI system .*/; VIM, over the post office of the demonstration: it logs on as UserAccount./' \
    "$ROOT/examples/sync.ini" >"$USER_DIR/sync.ini")
elif [ "$SYSTEM" = mapi ]; then
  step "El usuario AnaG: sync.ini con Simple MAPI de 16 bits (a través del thunk), buzón ana@ejemplo.es y la contraseña codificada"
  (umask 077 && sed -e 's/^Interface=mapi32/Interface=mapi/' \
    -e 's/^; the 32-bit Simple MAPI system .*/; the 16-bit Simple MAPI system, through the thunk: it logs on as UserAccount./' \
    "$ROOT/examples/sync.ini" >"$USER_DIR/sync.ini")
elif [ "$SYSTEM" = imap ]; then
  step "El usuario AnaG: sync.ini con Simple MAPI de 32 bits, perfil Ana (una cuenta IMAP) y la contraseña codificada"
  cp "$ROOT/examples/sync.ini" "$USER_DIR/sync.ini"
else
  step "El usuario AnaG: sync.ini con Simple MAPI de 32 bits, perfil Ana y la contraseña codificada"
  cp "$ROOT/examples/sync.ini" "$USER_DIR/sync.ini"
fi
chmod 600 "$USER_DIR/sync.ini"
tr -d '\r' <"$USER_DIR/sync.ini" | sed 's/^/  /'

if [ "$SYSTEM" = imap ]; then
  step "El perfil de Ana ($DESKTOP/mapi32.ini) y su cuenta en el servidor IMAP (Dovecot, imaps://127.0.0.1:$IMAP_PORT)"
  sed -n '/^\[Profile:Ana\]/,/^\[Contacts/p' "$DESKTOP/mapi32.ini" | sed '$d; s/^/  /'
fi
step "El correo del escritorio (una copia de examples/maildir)"
[ "$SYSTEM" = vim ] && echo "(en la oficina de correos: $MAILDIR)"
[ "$SYSTEM" = imap ] && echo "(en la cuenta IMAP, que el servidor guarda en $MAILDIR)"
show_folder inbox "Bandeja de entrada del escritorio"

step "El handheld: la base de correo, la firma y tres mensajes en la bandeja de salida"
hh new-handheld "$HANDHELD"
hh create-db "$HANDHELD" MailDB --creator mail --type DATA
hh set-pref "$HANDHELD" mail 3 --hex "$(printf 'Ana, desde el Tavix\0' | hex)"
hh add "$HANDHELD" MailDB 1 --hex "$(record $((0x4000)) 'Hola' 'luis@ejemplo.es (Luis Pérez)' 'marta' \
  'Nos vemos el lunes a las diez y media. Llevo las cifras.')" >/dev/null
LONG_SUBJECT=$(printf 'Informe trimestral %.0s' $(seq 1 16))
hh add "$HANDHELD" MailDB 1 --hex "$(record $((0x0400)) "$LONG_SUBJECT" 'desconocido@otro.es' '' \
  'Un asunto de más de 256 caracteres llega cortado.')" >/dev/null
hh add "$HANDHELD" MailDB 1 --hex "$(record $((0x0400)) 'Hola Pepe' 'pepe' '' '¿Comemos el jueves?')" >/dev/null
show_box 1 "Bandeja de salida del handheld"
echo "(\"Hola\" va con prioridad alta y firma; \"pepe\" no es una dirección ni un contacto de Ana)"

step "Primera sincronización"
run_sync

step "Después de la primera sincronización"
show_box 0 "Bandeja de entrada del handheld"
show_box 1 "Bandeja de salida del handheld"
if [ "$SYSTEM" = imap ]; then
  echo "Lo que recibió el servidor SMTP:"
  "$BUILD_DIR/bin/show_maildir" "$SENT_BY_SMTP" inbox --body
  show_folder sent "La carpeta Sent de la cuenta"
else
  show_folder outbox "Lo que llegó a la bandeja de salida del escritorio (nada sale a la red)" --body
fi
echo "Archivos temporales de adjuntos que quedan: $(find "$TMPDIR" -type f | wc -l)"
if [ "$SYSTEM" = vim ]; then
  echo "Archivos adjuntos de los mensajes abiertos, en la oficina de correos:"
  (cd "$POST_OFFICE/ana" && find Attachments -type f | sort | sed 's/^/  /')
fi

step "Entre sincronizaciones: Ana lee, archiva y borra en el handheld; llega correo nuevo al escritorio"
READ_ID=$(record_id "Reunión del lunes")
if [ -z "$READ_ID" ]; then
  echo "El correo del escritorio no llegó al handheld: esta compilación no sincroniza (OpenConduit no pudo ejecutar la sincronización)." >&2
  exit 1
fi
RECORD=$(hh get "$HANDHELD" MailDB "$READ_ID")
hh change "$HANDHELD" MailDB "$READ_ID" --hex "${RECORD:0:8}$(printf '%02x' $((0x${RECORD:8:2} | 0x80)))${RECORD:10}"
echo "  leído en el handheld:    Reunión del lunes"
hh move "$HANDHELD" MailDB "$(record_id "Fotos y plan")" 3
echo "  archivado en el handheld: Fotos y plan de la excursión"
hh delete "$HANDHELD" MailDB "$(record_id "URGENTE")"
echo "  borrado en el handheld:   URGENTE: cambio de sala para hoy"
cat >"$MAILDIR/new/1741600000.M000006P4242Q6.escritorio" <<'EOF'
From: =?UTF-8?Q?Luis_P=C3=A9rez?= <luis@ejemplo.es>
To: =?UTF-8?Q?Ana_Garc=C3=ADa?= <ana@ejemplo.es>
Subject: =?UTF-8?Q?Re:_Hola?=
Date: Mon, 10 Mar 2025 09:41:07 +0100
Message-ID: <re-hola@ejemplo.es>
MIME-Version: 1.0
Content-Type: text/plain; charset=utf-8
Content-Transfer-Encoding: 8bit

De acuerdo, a las diez y media. Reservo la sala.

Luis
EOF
[ "$SYSTEM" = imap ] && give_to_server "$MAILDIR/new"
echo "  nuevo en el escritorio:   Re: Hola"
hh list "$HANDHELD" MailDB | cut -f1-4 | sed 's/^/  /'

step "Segunda sincronización"
run_sync

step "Después de la segunda sincronización"
show_box 0 "Bandeja de entrada del handheld"
show_box 3 "Archivados del handheld"
show_box 1 "Bandeja de salida del handheld"
show_folder inbox "Bandeja de entrada del escritorio"
show_folder trash "Papelera del escritorio"
if [ "$SYSTEM" = imap ]; then
  show_folder sent "La carpeta Sent de la cuenta"
  echo "La caché de mensajes de la cuenta (se puede borrar): $(find "$DESKTOP/cache" -type f | wc -l) archivos"
else
  show_folder outbox "Bandeja de salida del escritorio"
fi

step "El registro completo de las sincronizaciones ($USER_DIR/sync.log)"
utf8 <"$USER_DIR/sync.log" | sed 's/^/  /'
