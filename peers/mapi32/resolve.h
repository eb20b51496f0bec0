// Name resolution against a profile's contacts, as Simple MAPI resolves the
// names a program gives it. Texts are code page 1252 (the caller's side);
// the contacts are UTF-8 (the profile file's side).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/mail_message.h"

namespace mapi32 {

enum class eResolved { Found, Ambiguous, NotFound };

struct Resolution {
  eResolved result = eResolved::NotFound;
  mailbox::MailAddress contact;  // the one match, when found
};

// An exact match wins: an address equal to the text (with or without an
// "SMTP:" type), or a display name equal to it, letter case aside. Without
// one, a text that is not an address matches every contact whose display
// name, or one of its words, begins with it. One match is found, several are
// ambiguous (unless they share one address).
Resolution ResolveName(const std::vector<mailbox::MailAddress>& contacts, std::string_view text);

// The text without a leading "SMTP:" address type, trimmed.
std::string_view StripAddressType(std::string_view address);

// True for a bare mail address: one "@" between a local part and a domain,
// without blanks, controls or the characters that separate addresses.
bool IsMailAddress(std::string_view text);

}  // namespace mapi32
