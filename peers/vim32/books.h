// The VIM calls on the post office's address books.
#pragma once
#include "objects.h"

namespace vim32 {

VIMSTATUS EnumerateBooks(const Session& session, VIMREF* pPosition, WORD wAttrCount, VIMATTRDESC* pAttrs,
                         WORD* pwCount, WORD* pwMore);
VIMSTATUS OpenBookNamed(const std::shared_ptr<const Session>& session, const char* pszName,
                        std::shared_ptr<OpenBook>& rBook);
// The entry after *pEntry (0: the first) whose address (VIMA_MATCH_ADDRESS)
// or name (VIMA_NAME) is the value, letter case aside.
VIMSTATUS MatchEntry(const OpenBook& book, DWORD dwAttribute, const char* pszValue, WORD wMatch, VIMREF* pEntry);
VIMSTATUS GetEntryAttributes(const OpenBook& book, const VIMREF& entry, WORD wAttrCount, VIMATTRDESC* pAttrs);

}  // namespace vim32
