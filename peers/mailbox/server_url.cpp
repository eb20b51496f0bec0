#include "mailbox/server_url.h"

#include <cctype>
#include <charconv>

namespace mailbox {
namespace {

// Each pair of protocol and implicitTls occurs once in the table, which lets Display find the name
// again. With a second row for the same pair, Display would show the later one.
struct Scheme {
  std::string_view name;
  ServerUrl::eProtocol protocol;
  bool implicitTls;
  std::uint16_t port;
};
constexpr Scheme kSchemes[] = {
    {"imaps", ServerUrl::eProtocol::Imap, true, 993},
    {"imap", ServerUrl::eProtocol::Imap, false, 143},
    {"submissions", ServerUrl::eProtocol::Submission, true, 465},
    {"submission", ServerUrl::eProtocol::Submission, false, 587},
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "a%40b" becomes "a@b", as 4 * 16 + 0 is 64, the code of '@'. A '%' without two hex digits after
// it, as in "a%4", makes the whole text unreadable.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Characters that would let a host name say more than a host.
bool IsHostText(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':')) return false;
  return true;
}

}  // namespace

std::string ServerUrl::Display() const {
  std::string scheme;
  for (const Scheme& s : kSchemes)
    if (s.protocol == protocol && s.implicitTls == implicitTls) scheme = std::string(s.name);
  return scheme + "://" + host + ":" + std::to_string(port);
}

std::optional<ServerUrl> ParseServerUrl(std::string_view text, std::string& rError) {
  const std::size_t sep = text.find("://");
  const Scheme* scheme = nullptr;
  // The name must match in full and in the same case.
  for (const Scheme& s : kSchemes)
    if (sep != std::string_view::npos && text.substr(0, sep) == s.name) scheme = &s;
  if (!scheme) {
    rError = "el servidor debe darse como imaps://, imap://, submissions:// o submission://";
    return std::nullopt;
  }
  ServerUrl url;
  url.protocol = scheme->protocol;
  url.implicitTls = scheme->implicitTls;
  // The scheme's port stands unless the address names another one further down.
  url.port = scheme->port;
  std::string_view rest = text.substr(sep + 3);
  const std::size_t slash = rest.find('/');
  // "host/" passes, "host/x" does not.
  if (slash != std::string_view::npos && rest.substr(slash) != "/") {
    rError = "la dirección del servidor no lleva ruta: " + std::string(text);
    return std::nullopt;
  }
  std::string_view authority = rest.substr(0, slash);
  // The last '@' ends the user, so "a@b@host" gives user "a@b".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    // A password in the address would be shown wherever the address is.
    if (authority.substr(0, at).find(':') != std::string_view::npos) {
      rError = "la dirección del servidor no lleva la clave: la clave es la de la sesión";
      return std::nullopt;
    }
    // Decoded only after the split, so an encoded '@' or ':' stays part of the user and cannot
    // move the borders.
    auto user = PercentDecoded(authority.substr(0, at));
    if (!user || user->empty()) {
      rError = "el usuario de " + std::string(text) + " no se puede leer";
      return std::nullopt;
    }
    url.user = std::move(*user);
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:993" gives host
  // "::1" and port "993". Without them the first colon starts the port, so a bare "::1" has an
  // empty host and is refused.
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) {
      rError = "falta ']' en " + std::string(text);
      return std::nullopt;
    }
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!port.empty() && port.front() != ':') {
      rError = "la dirección del servidor no se puede leer: " + std::string(text);
      return std::nullopt;
    }
    if (!port.empty()) port.remove_prefix(1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (!IsHostText(host)) {
    rError = "falta el servidor, o no se puede leer, en " + std::string(text);
    return std::nullopt;
  }
  url.host = std::string(host);
  // "host:" counts as having no port.
  if (!port.empty()) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must use up the whole text, so "99x" fails. The range is checked before the cast,
    // which would turn 65536 into 0.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      rError = "el puerto de " + std::string(text) + " no es válido";
      return std::nullopt;
    }
    url.port = static_cast<std::uint16_t>(value);
  }
  return url;
}

}  // namespace mailbox
