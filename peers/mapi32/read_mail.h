// A stored message as MAPIReadMail hands it out: texts in code page 1252
// with carriage return + line feed line ends, addresses typed "SMTP:", the
// date received as "YYYY/MM/DD HH:MM" local time, and each attachment in a
// temporary file of its own that the caller deletes.
#pragma once
#include <ctime>
#include <string>

#include "mailbox/mail_message.h"
#include "os/win32/mapi.h"

namespace mapi32 {

// Builds the structure (with MAPI_ENVELOPE_ONLY: without note text and
// attachments; with MAPI_SUPPRESS_ATTACH: without attachments) and registers
// it for MAPIFreeBuffer. `unread` gives MAPI_UNREAD. On failure no file is
// left behind and *out is untouched.
ULONG BuildReadMessage(const mailbox::MailMessage& message, bool unread, FLAGS flags, lpMapiMessage* out);

// "YYYY/MM/DD HH:MM" in local time; empty for 0.
std::string DateReceivedText(std::time_t when);

// The folder for attachment files: TMPDIR when it names a folder, else /tmp.
std::string TemporaryFolder();

}  // namespace mapi32
