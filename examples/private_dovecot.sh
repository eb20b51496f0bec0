# A private Dovecot for the demonstration and the benchmarks (sourced, not
# run): a folder of its own with a self-signed certificate, a password file
# of users who all have the password "secreto", its configuration and its
# base folder; IMAP over TLS on one port of 127.0.0.1. As root its login and
# mail processes run as nobody, who is given the folder (Dovecot refuses to
# run them as root); otherwise as the user who starts it.
#
#   private_dovecot_start FOLDER PORT USER...   starts it; the folder must exist
#   private_dovecot_home FOLDER USER            the user's home, whose Maildir is the account
#   private_dovecot_stop                        stops it
#   free_port                                   a free TCP port of 127.0.0.1

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

private_dovecot_home() { echo "$1/home/$2"; }

private_dovecot_start() {
  local dir=$1 port=$2 account service group
  shift 2
  service=$(id -un)
  [ "$(id -u)" -ne 0 ] || service=nobody
  group=$(id -gn "$service")
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
  (umask 077 && : >"$dir/passwd")
  for account in "$@"; do
    echo "$account:{PLAIN}secreto::::::" >>"$dir/passwd"
    mkdir -p "$dir/home/$account"
  done
  cat >"$dir/dovecot.conf" <<CONF
base_dir = $dir/run
state_dir = $dir/state
log_path = $dir/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = yes
ssl_cert = <$dir/cert.pem
ssl_key = <$dir/key.pem
auth_mechanisms = plain
default_internal_user = $service
default_internal_group = $group
default_login_user = $service
passdb {
  driver = passwd-file
  args = $dir/passwd
}
userdb {
  driver = static
  args = uid=$service gid=$group home=$dir/home/%u
}
mail_location = maildir:~/Maildir
service imap-login {
  chroot =
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = $port
    ssl = yes
  }
}
service anvil {
  chroot =
}
service stats {
  unix_listener stats-reader {
    user = $service
  }
  unix_listener stats-writer {
    user = $service
  }
}
CONF
  [ "$(id -u)" -ne 0 ] || chown -R "$service:$group" "$dir"
  chmod 700 "$dir"
  /usr/sbin/dovecot -F -c "$dir/dovecot.conf" &
  PRIVATE_DOVECOT_PID=$!
  local _
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "private_dovecot.sh: Dovecot does not answer on port $port (see $dir/dovecot.log)" >&2
  return 1
}

private_dovecot_stop() {
  [ -n "${PRIVATE_DOVECOT_PID:-}" ] || return 0
  kill "$PRIVATE_DOVECOT_PID" 2>/dev/null || true
  wait "$PRIVATE_DOVECOT_PID" 2>/dev/null || true
  PRIVATE_DOVECOT_PID=
}
