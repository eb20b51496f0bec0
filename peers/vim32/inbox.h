// The VIM calls on a user's inbox and on the messages opened from it. Each
// takes the objects its handles stand for, checked by the caller.
#pragma once
#include "objects.h"

namespace vim32 {

VIMSTATUS EnumerateMessages(Container& inbox, VIMREF* pPosition, WORD wAttrCount, VIMATTRDESC* pAttrs,
                            WORD* pwCount, WORD* pwMore);
VIMSTATUS OpenMessage(const Container& inbox, const VIMREF& ref, std::shared_ptr<OpenedMessage>& rOpened);
VIMSTATUS MarkAsRead(const Container& inbox, const VIMREF& ref);
// Moves the message to the trash, and its attachment files away.
VIMSTATUS RemoveMessage(const Container& inbox, const VIMREF& ref);

VIMSTATUS GetHeader(const OpenedMessage& message, WORD wAttrCount, VIMATTRDESC* pAttrs);
VIMSTATUS EnumerateItems(const OpenedMessage& message, VIMREF* pPosition, WORD* pwCount, VIMITEMRECORD* pItems,
                         WORD* pwMore);
VIMSTATUS OpenItem(const OpenedMessage& message, const VIMREF& item, const char* pszType, WORD wCharSet,
                   std::shared_ptr<ItemReader>& rReader);
VIMSTATUS ReadItemBytes(ItemReader& reader, VIMBUFFERDESC& buffer);
VIMSTATUS EnumerateRecipients(const OpenedMessage& message, WORD wClass, VIMREF* pPosition, WORD wAttrCount,
                              VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore);

}  // namespace vim32
