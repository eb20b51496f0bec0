/*
 * Lists the address books, opens one by name, finds entries in it and reads their attributes.
 * Positions and entries are counts from 1 in the low word of a reference whose high word is zero,
 * so the number of the last item handed out is also the index where the next call goes on. Text is
 * converted to code page 1252 on its way to the caller.
 */
#include "books.h"

#include <algorithm>
#include <cstring>

#include "attributes.h"
#include "os/host_ext.h"

namespace vim32 {
namespace {

std::string Ansi(const std::string& utf8) { return cp1252::FromUtf8(utf8); }

}  // namespace

VIMSTATUS EnumerateBooks(const Session& session, VIMREF* pPosition, WORD wAttrCount, VIMATTRDESC* pAttrs,
                         WORD* pwCount, WORD* pwMore) {
  if (!pPosition || !pwCount || !pwMore) return VIMSTS_BAD_PARAM;
  if (const VIMSTATUS status = CheckDescriptors(wAttrCount, pAttrs)) return status;
  for (WORD a = 0; a < wAttrCount; ++a)
    if (pAttrs[a].dwAttribute != VIMA_NAME) return VIMSTS_NOT_SUPPORTED;
  const std::vector<AddressBook> books = session.office.Books();
  // A nonzero high word is no position in this list, so it maps to one past the accepted range. A
  // start equal to the size is valid and delivers nothing.
  const std::size_t start = pPosition->dwHigh == 0 ? pPosition->dwLow : books.size() + 1;
  if (start > books.size()) return VIMSTS_BAD_PARAM;
  // *pwCount is the room on entry and the number delivered on return. With 5 books, position 3 and
  // room for 10, n is 2, the position becomes 5 and *pwMore 0.
  const std::size_t n = std::min<std::size_t>(*pwCount, books.size() - start);
  for (std::size_t i = 0; i < n; ++i)
    for (WORD a = 0; a < wAttrCount; ++a) PutText(ValueAt(pAttrs[a], i), pAttrs[a].dwSize, Ansi(books[start + i].name));
  *pPosition = {static_cast<DWORD>(start + n), 0};
  *pwCount = static_cast<WORD>(n);
  *pwMore = start + n < books.size() ? 1 : 0;
  return VIMSTS_SUCCESS;
}

VIMSTATUS OpenBookNamed(const std::shared_ptr<const Session>& session, const char* pszName,
                        std::shared_ptr<OpenBook>& rBook) {
  if (!pszName) return VIMSTS_BAD_PARAM;
  auto book = session->office.FindBook(cp1252::ToUtf8(pszName));
  if (!book) return VIMSTS_NO_SUCH_BOOK;
  rBook = std::make_shared<OpenBook>(OpenBook{session, std::move(*book)});
  return VIMSTS_SUCCESS;
}

VIMSTATUS MatchEntry(const OpenBook& book, DWORD dwAttribute, const char* pszValue, WORD wMatch, VIMREF* pEntry) {
  if (!pszValue || !pEntry) return VIMSTS_BAD_PARAM;
  if (wMatch != VIM_MATCH_EXACT || (dwAttribute != VIMA_MATCH_ADDRESS && dwAttribute != VIMA_NAME))
    return VIMSTS_NOT_SUPPORTED;
  const std::vector<BookEntry>& entries = book.book.entries;
  // A match at index 2 is returned as 3, and passing 3 back resumes at index 3. A nonzero high
  // word starts at the end and so matches nothing.
  const std::size_t start = pEntry->dwHigh == 0 ? pEntry->dwLow : entries.size();
  const std::string wanted = cp1252::ToUtf8(pszValue);
  for (std::size_t i = start; i < entries.size(); ++i) {
    const std::string& text = dwAttribute == VIMA_NAME ? entries[i].name : entries[i].address;
    // Entries are compared in code page 1252, the form in which the caller sees them.
    if (cp1252::CompareNoCase(Ansi(text), Ansi(wanted)) != 0) continue;
    *pEntry = {static_cast<DWORD>(i + 1), 0};
    return VIMSTS_SUCCESS;
  }
  return VIMSTS_NO_MATCH;
}

VIMSTATUS GetEntryAttributes(const OpenBook& book, const VIMREF& entry, WORD wAttrCount, VIMATTRDESC* pAttrs) {
  const std::vector<BookEntry>& entries = book.book.entries;
  // Entry 0 means "before the first" in MatchEntry and names no entry; let through, it would wrap
  // in the subtraction below.
  if (entry.dwHigh != 0 || entry.dwLow == 0 || entry.dwLow > entries.size()) return VIMSTS_BAD_PARAM;
  if (const VIMSTATUS status = CheckDescriptors(wAttrCount, pAttrs)) return status;
  // All descriptors are checked before the first write, so a refused call leaves the buffers
  // untouched.
  for (WORD a = 0; a < wAttrCount; ++a)
    if (pAttrs[a].dwAttribute != VIMA_NAME && pAttrs[a].dwAttribute != VIMA_ADDRESS) return VIMSTS_NOT_SUPPORTED;
  const BookEntry& found = entries[entry.dwLow - 1];
  for (WORD a = 0; a < wAttrCount; ++a) {
    const VIMATTRDESC& desc = pAttrs[a];
    if (desc.dwAttribute == VIMA_NAME) {
      PutText(desc.pValue, desc.dwSize, Ansi(found.name));
    } else {
      VIMADDRESS address{};
      address.dwCharSet = VIM_CHARSET_ANSI;
      PutText(address.szAddress, sizeof address.szAddress, Ansi(found.address));
      std::memcpy(desc.pValue, &address, sizeof address);
    }
  }
  return VIMSTS_SUCCESS;
}

}  // namespace vim32
