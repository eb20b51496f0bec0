# The SMTP sink of the tests: keeps every message it receives in a Maildir,
# with the envelope in X-MailFrom and X-RcptTo. Given a certificate and its
# key, it offers STARTTLS and takes mail only from "ana" with the password
# "secreto" after it; the user each message came from goes into a file
# "logins" beside the Maildir. With "implicit" after them, TLS starts with
# the first byte instead (as on a submissions port).
#
#   python3 smtp_sink.py PORT MAILDIR [CERT KEY [implicit]]
import asyncio
import os
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword

port, maildir = int(sys.argv[1]), sys.argv[2]
logins = os.path.join(os.path.dirname(maildir), "logins")


class Recording(Mailbox):
    async def handle_DATA(self, server, session, envelope):
        if session.authenticated:
            with open(logins, "a") as f:
                f.write(session.auth_data.login.decode() + "\n")
        return await super().handle_DATA(server, session, envelope)


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"ana" and auth_data.password == b"secreto"
    return AuthResult(success=True, auth_data=auth_data) if ok else AuthResult(success=False, handled=False)


options = {}
if len(sys.argv) > 4:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    options = dict(authenticator=authenticate, auth_required=True, auth_require_tls=True)
    if sys.argv[5:6] == ["implicit"]:
        # Every byte of this port is under TLS, but aiosmtpd counts only a
        # STARTTLS as TLS when it asks whether a login may be taken.
        options.update(ssl_context=context, auth_require_tls=False)
    else:
        options.update(tls_context=context, require_starttls=True)
controller = Controller(Recording(maildir), hostname="127.0.0.1", port=port, **options)
controller.start()
try:
    asyncio.get_event_loop().run_forever()
except KeyboardInterrupt:
    pass
