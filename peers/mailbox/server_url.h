// Where a mail server is and how the link to it is secured, as a profile
// names it: "imaps://user@host:port/" (TLS from the first byte),
// "imap://user@host:port/" (STARTTLS), "submissions://…" and
// "submission://…" likewise for sending. The user part is percent-decoded
// ("ana%40ejemplo.es"); the port defaults to the scheme's own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mailbox {

struct ServerUrl {
  enum class eProtocol { Imap, Submission };
  eProtocol protocol = eProtocol::Imap;
  bool implicitTls = true;  // false: STARTTLS on a plain connection
  std::string user;         // empty: no login (a submission server that takes mail without one)
  std::string host;
  std::uint16_t port = 0;

  // "imaps://host:993" and the like, without the user: for messages.
  std::string Display() const;
};

// nullopt, with the reason in rError, for a scheme it does not know, a
// missing host, a bad port or a path other than "/".
std::optional<ServerUrl> ParseServerUrl(std::string_view text, std::string& rError);

// How links to the servers are secured: the certificate authorities that
// vouch for them (the system's when caFile is empty), and whether a server
// that offers no STARTTLS may be used over a plain link anyway. The latter
// is for a test server on this machine only; nothing secures such a link.
struct TlsPolicy {
  std::string caFile;
  bool allowPlainText = false;
};

}  // namespace mailbox
