// MAPISendMail over the store: the outgoing MapiMessage becomes a complete
// RFC 5322 message from the profile's sender, delivered into the outbox
// folder. With a submission program in the profile (Submit=) the message is
// then handed to it and, once it took the message, filed in the sent folder;
// otherwise nothing goes over the network.
#pragma once
#include "os/win32/mapi.h"
#include "sessions.h"

namespace mapi32 {

// Each recipient needs the class MAPI_TO, MAPI_CC or MAPI_BCC
// (MAPI_E_BAD_RECIPTYPE). A recipient whose address (typed "SMTP:" or
// untyped) is a mail address is taken as it is; any other is resolved from
// the contacts by its address text, then by its name
// (MAPI_E_AMBIGUOUS_RECIPIENT, MAPI_E_UNKNOWN_RECIPIENT). A message without
// recipients is refused (MAPI_E_INVALID_RECIPS). Attachment files must
// exist and be readable (MAPI_E_ATTACHMENT_NOT_FOUND,
// MAPI_E_ATTACHMENT_OPEN_FAILURE). Nothing is written unless all of these hold.
// A submission program that cannot run or exits nonzero fails the send
// (MAPI_E_FAILURE) and leaves the message in the outbox.
ULONG DeliverToOutbox(const Session& session, const MapiMessage& message);

}  // namespace mapi32
