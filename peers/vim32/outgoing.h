// The VIM calls that put a message together and send it. Sending delivers
// the message to the user's outbox folder (".Outbox" of the Maildir), from
// which nothing goes further.
#pragma once
#include "objects.h"

namespace vim32 {

VIMSTATUS SetHeader(OutgoingMessage& message, DWORD dwAttribute, DWORD dwSize, const void* pValue);
VIMSTATUS SetRecipient(OutgoingMessage& message, WORD wClass, const VIMRECIPIENT& recipient);
VIMSTATUS SetItem(OutgoingMessage& message, WORD wClass, const char* pszType, const char* pszFileName,
                  const VIMBUFFERDESC* pBuffer);
VIMSTATUS Send(const OutgoingMessage& message);

}  // namespace vim32
