// Sending a message through an SMTP submission server: TLS from the first
// byte (submissions://) or STARTTLS (submission://), the server's
// certificate checked before anything else is said, a login when the URL
// names a user, then the envelope and the message.
#pragma once
#include <string>

#include "mailbox/mail_store.h"
#include "mailbox/server_url.h"

namespace mailbox {

// True once the server took the message for every recipient; otherwise
// rError says why (and the server's words, never the password).
bool SubmitBySmtp(const ServerUrl& server, const TlsPolicy& tls, const std::string& password, const OutgoingMail& mail,
                  std::string& rError);

}  // namespace mailbox
