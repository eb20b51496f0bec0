// Whether the server at the other end of a TLS link is the one named: its
// certificate chain, as the link received it, must lead to an authority the
// policy trusts (the system's, or those of the policy's CA file) and name the
// host. Checked before any credential goes over the link.
#pragma once
#include <string>

#include "mailbox/server_url.h"

struct _mailstream;
struct mailstream_ssl_context;

namespace mailbox {

// True when the link's server is trusted as `host`; otherwise rError says why.
bool ServerIsTrusted(_mailstream* stream, const std::string& host, const TlsPolicy& policy, std::string& rError);

// The callback that names the host to the server as the link is secured
// (for a server with a certificate per name); data is the host's text.
void NameTheServer(mailstream_ssl_context* context, void* host);

}  // namespace mailbox
