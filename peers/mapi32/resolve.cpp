/*
 * Matches a text against a contact list and judges whether a text is a mail address, with letter
 * case compared by code page 1252. ResolveName gathers exact and partial matches in one pass, and
 * Decide turns the preferred set into a result. Comparison uses converted copies, while the result
 * is copied from the UTF-8 contact at the same index.
 */
#include "resolve.h"

#include "os/host_ext.h"

namespace mapi32 {
namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blanks alone give an empty view; substr would throw if it started at npos.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameNoCase(std::string_view a, std::string_view b) { return cp1252::CompareNoCase(a, b) == 0; }

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// Only a space starts a new word: "gar" matches "Ana Garc" at index 4, but not "Ana-Garc".
bool NameOrWordStartsWith(std::string_view name, std::string_view prefix) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool wordStart = i == 0 || name[i - 1] == ' ';
    if (wordStart && name[i] != ' ' && StartsNoCase(name.substr(i), prefix)) return true;
  }
  return false;
}

Resolution Decide(const std::vector<const mailbox::MailAddress*>& matches) {
  if (matches.empty()) return {};
  for (const mailbox::MailAddress* m : matches) {
    // Entries sharing the first one's address are one mailbox, and the first in contact order is
    // returned.
    if (!SameNoCase(m->address, matches.front()->address)) return {eResolved::Ambiguous, {}};
  }
  return {eResolved::Found, *matches.front()};
}

}  // namespace

std::string_view StripAddressType(std::string_view address) {
  address = Trim(address);
  if (StartsNoCase(address, "SMTP:")) address = Trim(address.substr(5));
  return address;
}

bool IsMailAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  // Past this check both sides of the "@" hold a character, so front, back and at - 1 are valid
  // below.
  if (at == 0 || at == std::string_view::npos || at + 1 == text.size()) return false;
  if (text.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = text.substr(at + 1);
  if (domain.front() == '.' || domain.back() == '.' || text[at - 1] == '.' || text.front() == '.') return false;
  for (char c : text) {
    // Where char is signed, accented letters would be negative and fail the test for controls.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
    if (std::string_view("<>()[],;:\"\\").find(c) != std::string_view::npos) return false;
  }
  return true;
}

Resolution ResolveName(const std::vector<mailbox::MailAddress>& contacts, std::string_view text) {
  const std::string_view wanted = StripAddressType(text);
  // An empty prefix would match nearly every contact.
  if (wanted.empty()) return {};
  std::vector<mailbox::MailAddress> ansi;
  ansi.reserve(contacts.size());
  for (const mailbox::MailAddress& c : contacts) ansi.push_back({cp1252::FromUtf8(c.name), cp1252::FromUtf8(c.address)});

  std::vector<const mailbox::MailAddress*> exact, partial;
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    // The name is compared with the text before its type was stripped, so a display name that
    // itself begins with "SMTP:" can match.
    if (SameNoCase(ansi[i].address, wanted) || SameNoCase(ansi[i].name, Trim(text))) exact.push_back(&contacts[i]);
    else if (wanted.find('@') == std::string_view::npos && NameOrWordStartsWith(ansi[i].name, wanted))
      partial.push_back(&contacts[i]);
  }
  return Decide(exact.empty() ? partial : exact);
}

}  // namespace mapi32
