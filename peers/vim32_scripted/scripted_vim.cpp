// The scripted VIM library: each entry point records its call, then returns
// the failure the script names, or does what the script describes.
#include "scripted_vim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The one state behind all entry points: the test writes the script into it and reads the recorded
// calls and the outgoing message from it.
CVimScript g_script;

// Quotes a string for the log, so that null, an empty string and the text null stay apart: they
// appear as null, "" and "null".
std::string Text(LPCSTR psz) { return psz ? "\"" + std::string(psz) + "\"" : std::string("null"); }
std::string Number(unsigned long long value) { return std::to_string(value); }
// Prints the value in upper case hexadecimal without leading zeros: 300 becomes 0x12C. A 32-bit
// value needs at most ten characters and the terminator, which the buffer holds.
std::string Hex(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", value);
  return text;
}
// A reference is shown as its low and high half in decimal, so {3, 0} reads 3:0.
std::string Ref(const VIMREF& ref) { return Number(ref.dwLow) + ":" + Number(ref.dwHigh); }
std::string RefAt(const VIMREF* ref) { return ref ? Ref(*ref) : std::string("null"); }
std::string CountAt(const WORD* count) { return count ? Number(*count) : std::string("null"); }
// Records whether a pointer was given but not its value, which would differ from run to run and
// spoil a comparison of logs.
std::string Pointer(const void* p) { return p ? "ptr" : "null"; }

// Shows attribute and size of each descriptor one after the other, without a separator. The buffer
// pointers are left out. A null array gives an empty text whatever the count says.
std::string Descriptors(WORD count, const VIMATTRDESC* attrs) {
  std::string text;
  for (WORD i = 0; attrs && i < count; ++i)
    text += "{" + Number(attrs[i].dwAttribute) + "," + Number(attrs[i].dwSize) + "}";
  return text;
}

// Taking the array by reference keeps its length N, so strnlen can stop at the end of a field that
// is filled to the last byte and has no terminator.
template <std::size_t N>
std::string Field(const char (&field)[N]) {
  return "\"" + std::string(field, strnlen(field, N)) + "\"";
}

std::string Person(const VIMRECIPIENT* r) {
  if (!r) return "null";
  return "{" + Number(r->dwEntityType) + ", " + Number(r->dwNameCharSet) + ", " + Field(r->szBookName) + ", " +
         Field(r->szDisplayName) + ", " + Number(r->address.dwCharSet) + ", " + Field(r->address.szAddress) + "}";
}

// Records the call; the status of a scripted failure, else 0.
VIMSTATUS Call(const char* name, const std::string& arguments) {
  // Recorded before any failure is looked up, so failing calls are in the log too and the count
  // below includes the current call.
  g_script.calls.push_back(std::string(name) + "(" + arguments + ")");
  // A failure listed here applies to every call of that name and wins over one planned for a
  // particular call.
  const auto always = g_script.failures.find(name);
  if (always != g_script.failures.end()) return always->second;
  const auto at = g_script.failureAt.find(name);
  if (at != g_script.failureAt.end()) {
    // The opening parenthesis belongs to the prefix: without it, calls of VIMOpenMessageContainer
    // and VIMOpenMessageItem would be counted as calls of VIMOpenMessage.
    const std::string prefix = std::string(name) + "(";
    const auto calls = std::count_if(g_script.calls.begin(), g_script.calls.end(),
                                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    // Equality makes the failure hit a single call. With first set to 2, the first call succeeds,
    // the second gets the status and the third succeeds again. As the count is taken from the log,
    // emptying the log starts it anew.
    if (calls == at->second.first) return at->second.second;
  }
  return VIMSTS_SUCCESS;
}

// Copies what fits and leaves the rest of the buffer as it was. No terminator is added, so callers
// that need one put it into the bytes. A null target is skipped.
void Copy(void* to, DWORD room, const std::string& bytes) {
  if (to) std::memcpy(to, bytes.data(), std::min<std::size_t>(room, bytes.size()));
}

// A list walked in batches: position dwLow is the number delivered before.
template <typename Fill>
void Walk(std::size_t total, VIMREF* pPosition, WORD* pwCount, WORD* pwMore, Fill fill) {
  // A position beyond the end is pulled back to the end, which gives an empty last batch and keeps
  // the subtraction below from wrapping around.
  const std::size_t start = std::min<std::size_t>(pPosition->dwLow, total);
  // The batch is the smallest of what was asked for, what is left and the script's limit. With 5
  // entries, position 4 and a count of 2, one entry is delivered, the position becomes 5 and the
  // more flag 0.
  std::size_t n = std::min<std::size_t>(*pwCount, total - start);
  // Lets a test force batches smaller than the caller asked for; a limit of 0 or less means none.
  if (g_script.batchLimit > 0) n = std::min<std::size_t>(n, static_cast<std::size_t>(g_script.batchLimit));
  // The first argument is the slot in the caller's buffer, counted from 0 in each batch; the
  // second is the index in the whole list.
  for (std::size_t i = 0; i < n; ++i) fill(i, start + i);
  // Advances by what was really delivered, so the next call continues there. The high half of the
  // position is left alone.
  pPosition->dwLow = static_cast<DWORD>(start + n);
  *pwCount = static_cast<WORD>(n);
  *pwMore = start + n < total || g_script.moreAlways ? 1 : 0;
}

// Replaces the count that Walk stored with the scripted one, without changing the position or the
// data delivered. A negative value means no replacement. It works once: the value is set back to
// -1, so the next enumeration reports its true count again.
void ReportCount(WORD* pwCount) {
  if (g_script.reportedCount < 0) return;
  *pwCount = static_cast<WORD>(g_script.reportedCount);
  g_script.reportedCount = -1;
}

}  // namespace

extern "C" {

// Gives the test the address of the state inside this library, so both sides work on the same
// object. It is no VIM call and is not recorded.
DECLSPEC_EXPORT CVimScript* ScriptedVim() { return &g_script; }

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMInitialize() { return Call("VIMInitialize", ""); }

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMTerminate() { return Call("VIMTerminate", ""); }

// Answers every capability with the scripted version, as the capability number is only recorded.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMQueryCapability(WORD wCapability, WORD wSize, LPVOID pValue) {
  const VIMSTATUS status =
      Call("VIMQueryCapability", Number(wCapability) + ", " + Number(wSize) + ", " + Pointer(pValue));
  // At most 4 bytes are copied, and fewer if the caller's buffer is smaller; a null buffer is
  // skipped and the call still succeeds.
  if (status == VIMSTS_SUCCESS && pValue) std::memcpy(pValue, &g_script.version, std::min<std::size_t>(wSize, 4));
  return status;
}

// The names, password and version are recorded, not checked, so the login succeeds unless the
// script names a failure. The handle is the one the script gives, the same for each session.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenSession(LPCSTR pszPostOffice, LPCSTR pszUser, LPCSTR pszPassword,
                                               DWORD dwVersion, WORD wFlags, VIMSESSION* phSession) {
  const VIMSTATUS status = Call("VIMOpenSession", Text(pszPostOffice) + ", " + Text(pszUser) + ", " +
                                                      Text(pszPassword) + ", " + Hex(dwVersion) + ", " +
                                                      Number(wFlags));
  if (status == VIMSTS_SUCCESS) *phSession = g_script.session;
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseSession(VIMSESSION hSession) {
  return Call("VIMCloseSession", Number(hSession));
}

// Any name is accepted here, and the log shows whether the caller passed null or an empty string.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenMessageContainer(VIMSESSION hSession, LPCSTR pszName,
                                                        VIMCONTAINER* phContainer) {
  const VIMSTATUS status = Call("VIMOpenMessageContainer", Number(hSession) + ", " + Text(pszName));
  if (status == VIMSTS_SUCCESS) *phContainer = g_script.container;
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseMessageContainer(VIMCONTAINER hContainer) {
  return Call("VIMCloseMessageContainer", Number(hContainer));
}

// Delivers the scripted inbox in batches. Direction and filter are recorded but do not change the
// walk.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateMessages(VIMCONTAINER hContainer, VIMREF* pPosition,
                                                     std::int16_t nDirection, WORD wAttrCount, VIMATTRDESC* pAttrs,
                                                     WORD* pwCount, WORD wFilter, LPCVOID pFilterValue, WORD wFlags,
                                                     WORD* pwMore) {
  // The call is recorded before Walk runs, because Walk overwrites position and count; the log
  // must show what the caller passed in.
  const VIMSTATUS status = Call(
      "VIMEnumerateMessages", Number(hContainer) + ", pos " + RefAt(pPosition) + ", " + std::to_string(nDirection) +
                                  ", " + Number(wAttrCount) + ", " + Descriptors(wAttrCount, pAttrs) + ", count " +
                                  CountAt(pwCount) + ", " + Number(wFilter) + ", " + Pointer(pFilterValue) + ", " +
                                  Number(wFlags));
  if (status != VIMSTS_SUCCESS) return status;
  Walk(g_script.inboxRefs.size(), pPosition, pwCount, pwMore, [&](std::size_t i, std::size_t message) {
    for (WORD a = 0; a < wAttrCount; ++a) {
      // Each attribute has a buffer of its own, in which the values of one batch lie dwSize bytes
      // apart. With a dwSize of 8, the third message of the batch goes to offset 16.
      char* value = static_cast<char*>(pAttrs[a].pValue) + i * pAttrs[a].dwSize;
      // The size serves as the distance between values here; a whole VIMREF is copied, so the
      // caller's dwSize has to be at least that large. Attributes other than these two leave their
      // buffers untouched.
      if (pAttrs[a].dwAttribute == VIMA_REF) std::memcpy(value, &g_script.inboxRefs[message], sizeof(VIMREF));
      if (pAttrs[a].dwAttribute == VIMA_UNREAD) {
        // The unread list may be shorter than the inbox; messages beyond its end count as read.
        const WORD unread = message < g_script.inboxUnread.size() ? g_script.inboxUnread[message] : 0;
        std::memcpy(value, &unread, sizeof unread);
      }
    }
  });
  // Has to follow Walk, which would otherwise overwrite the replaced count.
  ReportCount(pwCount);
  return status;
}

// Whatever the reference, the scripted message handle is returned; which message the caller meant
// can be seen in the log.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenMessage(VIMCONTAINER hContainer, VIMREF message, WORD wFlags,
                                               VIMMESSAGE* phMessage) {
  const VIMSTATUS status =
      Call("VIMOpenMessage", Number(hContainer) + ", ref " + Ref(message) + ", " + Number(wFlags));
  if (status == VIMSTS_SUCCESS) *phMessage = g_script.message;
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMRemoveMessage(VIMCONTAINER hContainer, VIMREF message) {
  return Call("VIMRemoveMessage", Number(hContainer) + ", ref " + Ref(message));
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMMarkMessageAsRead(VIMCONTAINER hContainer, VIMREF message) {
  return Call("VIMMarkMessageAsRead", Number(hContainer) + ", ref " + Ref(message));
}

// Created and opened messages share the one scripted handle, so the handle alone does not tell
// them apart.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCreateMessage(VIMSESSION hSession, LPCSTR pszType, VIMMESSAGE* phMessage) {
  const VIMSTATUS status = Call("VIMCreateMessage", Number(hSession) + ", " + Text(pszType));
  if (status == VIMSTS_SUCCESS) {
    // Starts the record of the new message empty, so headers, recipients, texts and flags of an
    // earlier one do not linger. A scripted failure leaves the earlier record in place.
    g_script.outgoing = {};
    *phMessage = g_script.message;
  }
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSendMessage(VIMMESSAGE hMessage, LPVOID pReserved, WORD wFlags) {
  const VIMSTATUS status =
      Call("VIMSendMessage", Number(hMessage) + ", " + Pointer(pReserved) + ", " + Number(wFlags));
  // Set on success only, so a test can tell a message that went out from one whose sending was
  // told to fail.
  if (status == VIMSTS_SUCCESS) g_script.outgoing.sent = true;
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseMessage(VIMMESSAGE hMessage) {
  // Set before the script is consulted, so the flag shows that the caller tried to close a message
  // even when the close is told to fail.
  g_script.outgoing.closed = true;
  return Call("VIMCloseMessage", Number(hMessage));
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSetMessageHeader(VIMMESSAGE hMessage, DWORD dwAttribute, DWORD dwSize,
                                                    LPCVOID pValue) {
  // Built from pointer and size, so the value needs no terminator and may contain zero bytes.
  const std::string bytes = pValue ? std::string(static_cast<const char*>(pValue), dwSize) : std::string();
  std::string shown = "\"" + bytes + "\"";
  // A value of two bytes is logged as a number, whatever its attribute. A two-letter text is thus
  // shown as a word as well: "Hi" appears as word 26952 on a little-endian machine. The stored
  // header keeps the raw bytes either way.
  if (dwSize == sizeof(WORD) && pValue) {
    WORD word = 0;
    std::memcpy(&word, pValue, sizeof word);
    shown = "word " + Number(word);
  }
  const VIMSTATUS status =
      Call("VIMSetMessageHeader", Number(hMessage) + ", " + Number(dwAttribute) + ", " + Number(dwSize) + ", " + shown);
  // Headers are appended, not replaced, so an attribute set twice appears twice and in the order
  // of the calls.
  if (status == VIMSTS_SUCCESS) g_script.outgoing.headers.emplace_back(dwAttribute, bytes);
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMGetMessageHeader(VIMMESSAGE hMessage, WORD wAttrCount, VIMATTRDESC* pAttrs) {
  const VIMSTATUS status = Call("VIMGetMessageHeader", Number(hMessage) + ", " + Number(wAttrCount) + ", " +
                                                           Descriptors(wAttrCount, pAttrs));
  if (status != VIMSTS_SUCCESS) return status;
  for (WORD a = 0; a < wAttrCount; ++a) {
    const auto value = g_script.headers.find(pAttrs[a].dwAttribute);
    // An attribute the script does not hold leaves the caller's buffer unchanged and the call
    // still succeeds. A value longer than the buffer is cut by Copy.
    if (value != g_script.headers.end()) Copy(pAttrs[a].pValue, pAttrs[a].dwSize, value->second);
  }
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSetMessageRecipient(VIMMESSAGE hMessage, WORD wClass,
                                                       const VIMRECIPIENT* pRecipient) {
  const VIMSTATUS status =
      Call("VIMSetMessageRecipient", Number(hMessage) + ", " + Number(wClass) + ", " + Person(pRecipient));
  // Stores a copy of the recipient, so the caller may reuse its structure for the next one.
  if (status == VIMSTS_SUCCESS && pRecipient) g_script.outgoing.recipients.emplace_back(wClass, *pRecipient);
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateMessageRecipients(VIMMESSAGE hMessage, WORD wClass, VIMREF* pPosition,
                                                              std::int16_t nDirection, WORD wAttrCount,
                                                              VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore) {
  const VIMSTATUS status = Call("VIMEnumerateMessageRecipients",
                                Number(hMessage) + ", " + Number(wClass) + ", pos " + RefAt(pPosition) + ", " +
                                    std::to_string(nDirection) + ", " + Number(wAttrCount) + ", " +
                                    Descriptors(wAttrCount, pAttrs) + ", count " + CountAt(pwCount));
  if (status != VIMSTS_SUCCESS) return status;
  const std::vector<VIMRECIPIENT>& list = g_script.recipients[wClass];
  Walk(list.size(), pPosition, pwCount, pwMore, [&](std::size_t i, std::size_t n) {
    // The first descriptor receives the whole record, so the call needs at least one descriptor,
    // with a dwSize that holds a VIMRECIPIENT; further ones are just logged.
    std::memcpy(static_cast<char*>(pAttrs[0].pValue) + i * pAttrs[0].dwSize, &list[n], sizeof(VIMRECIPIENT));
  });
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSetMessageItem(VIMMESSAGE hMessage, WORD wClass, LPCSTR pszType,
                                                  LPCSTR pszFileName, WORD wFlags, const VIMBUFFERDESC* pBuffer) {
  std::string buffer = "null";
  std::string bytes;
  // A missing buffer is logged as null and leaves the text empty, so on success an empty entry is
  // still added to the outgoing texts.
  if (pBuffer) {
    bytes.assign(static_cast<const char*>(pBuffer->pData), pBuffer->dwSize);
    buffer = "{" + Number(pBuffer->dwSize) + ", \"" + bytes + "\", " + Number(pBuffer->dwReserved1) + ", " +
             Number(pBuffer->dwReserved2) + "}";
  }
  const VIMSTATUS status = Call("VIMSetMessageItem", Number(hMessage) + ", " + Number(wClass) + ", " +
                                                         Text(pszType) + ", " + Text(pszFileName) + ", " +
                                                         Number(wFlags) + ", " + buffer);
  if (status == VIMSTS_SUCCESS) g_script.outgoing.texts.push_back(bytes);
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateMessageItems(VIMMESSAGE hMessage, VIMREF* pPosition,
                                                         std::int16_t nDirection, WORD* pwCount,
                                                         VIMITEMRECORD* pItems, WORD wFilter, LPCVOID pFilterValue,
                                                         WORD* pwMore) {
  const VIMSTATUS status = Call("VIMEnumerateMessageItems",
                                Number(hMessage) + ", pos " + RefAt(pPosition) + ", " + std::to_string(nDirection) +
                                    ", count " + CountAt(pwCount) + ", " + Number(wFilter) + ", " +
                                    Pointer(pFilterValue));
  if (status != VIMSTS_SUCCESS) return status;
  Walk(g_script.items.size(), pPosition, pwCount, pwMore,
       [&](std::size_t i, std::size_t n) { pItems[i] = g_script.items[n]; });
  return status;
}

// The low half of the reference is put above the lowest byte of the handle. With a scripted handle
// of 7 and an item reference of 3:0 the result is 7 + 768 = 775, from which 775 & 0xFF gives back
// 7 and 775 >> 8 gives 3. This needs a scripted handle below 256.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenMessageItem(VIMMESSAGE hMessage, VIMREF item, LPCSTR pszType, WORD wCharSet,
                                                   VIMITEM* phItem) {
  const VIMSTATUS status = Call("VIMOpenMessageItem", Number(hMessage) + ", ref " + Ref(item) + ", " +
                                                          Text(pszType) + ", " + Number(wCharSet));
  if (status != VIMSTS_SUCCESS) return status;
  // The item handle carries the text's key, so reads know what to deliver.
  *phItem = g_script.item + (item.dwLow << 8);
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMReadMessageItem(VIMITEM hItem, VIMBUFFERDESC* pBuffer) {
  // Logs the low byte alone, so the log shows the handle as the script names it, without the item
  // key packed above it.
  const VIMSTATUS status = Call("VIMReadMessageItem", Number(hItem & 0xFF) + ", " +
                                                          (pBuffer ? Number(pBuffer->dwSize) : std::string("null")));
  if (status != VIMSTS_SUCCESS) return status;
  std::string& text = g_script.itemTexts[hItem >> 8];
  // The offset is kept by handle value, which is the same each time the same item is opened.
  // Opening and closing do not touch it.
  std::size_t& offset = g_script.readOffsets[hItem];
  // Covers a text that the script has replaced with a shorter one since the last read; without it
  // the subtraction below would wrap around.
  if (offset > text.size()) offset = 0;
  DWORD room = pBuffer->dwSize;
  // A chunk size of 0 means no limit. With a text of 10 bytes, a chunk of 4 and a larger buffer,
  // the reads deliver 4, 4, 2 and then 0 bytes.
  if (g_script.readChunk) room = std::min(room, g_script.readChunk);
  const std::size_t n = std::min<std::size_t>(room, text.size() - offset);
  std::memcpy(pBuffer->pData, text.data() + offset, n);
  offset += n;
  if (n == 0) offset = 0;  // the next open reads the text from its start
  // The script can have a read report a size other than the one delivered. The final empty read is
  // exempt and reports 0, so a caller that reads until nothing comes still reaches the end.
  pBuffer->dwSize = g_script.reportedRead && n ? g_script.reportedRead : static_cast<DWORD>(n);
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseMessageItem(VIMITEM hItem) {
  return Call("VIMCloseMessageItem", Number(hItem & 0xFF));
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateAddressBooks(VIMSESSION hSession, VIMREF* pPosition,
                                                         std::int16_t nDirection, WORD wAttrCount,
                                                         VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore) {
  const VIMSTATUS status = Call("VIMEnumerateAddressBooks",
                                Number(hSession) + ", pos " + RefAt(pPosition) + ", " + std::to_string(nDirection) +
                                    ", " + Number(wAttrCount) + ", " + Descriptors(wAttrCount, pAttrs) + ", count " +
                                    CountAt(pwCount));
  if (status != VIMSTS_SUCCESS) return status;
  Walk(g_script.books.size(), pPosition, pwCount, pwMore, [&](std::size_t i, std::size_t n) {
    // Names are cut to the slot size and get no terminator from Copy, so a name that fills its
    // slot arrives without one.
    Copy(static_cast<char*>(pAttrs[0].pValue) + i * pAttrs[0].dwSize, pAttrs[0].dwSize, g_script.books[n].name);
  });
  ReportCount(pwCount);
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenAddressBook(VIMSESSION hSession, LPCSTR pszName, VIMADDRESSBOOK* phBook) {
  const VIMSTATUS status = Call("VIMOpenAddressBook", Number(hSession) + ", " + Text(pszName));
  if (status != VIMSTS_SUCCESS) return status;
  for (std::size_t i = 0; i < g_script.books.size(); ++i) {
    // The scripted name is cut to the interface's size before the comparison, so a caller can open
    // a long-named book by the name as cut. If two names are equal after the cut, the first book
    // is opened. The book's index goes above the low byte of the handle: for the second book and a
    // scripted handle of 9 that is 9 + 256 = 265.
    if (g_script.books[i].name.substr(0, VIM_BOOK_NAME_SIZE) == pszName) {
      *phBook = g_script.book + static_cast<DWORD>(i << 8);
      return status;
    }
  }
  // Recorded like a successful call, although the caller gets this status: no scripted book has
  // the name.
  return VIMSTS_NO_SUCH_BOOK;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMMatchAddressBook(VIMADDRESSBOOK hBook, LPCSTR pszEntryType, WORD wScope,
                                                    WORD wReserved, DWORD dwAttribute, LPCSTR pszValue, WORD wMatch,
                                                    VIMREF* pEntry, WORD wFlags) {
  const VIMSTATUS status =
      Call("VIMMatchAddressBook", Number(hBook & 0xFF) + ", " + Text(pszEntryType) + ", " + Number(wScope) + ", " +
                                      Number(wReserved) + ", " + Number(dwAttribute) + ", " + Text(pszValue) + ", " +
                                      Number(wMatch) + ", entry " + RefAt(pEntry) + ", " + Number(wFlags));
  if (status != VIMSTS_SUCCESS) return status;
  // The index that VIMOpenAddressBook packed into the handle picks the book; the log shows the low
  // byte alone.
  const CScriptedBook& book = g_script.books.at(hBook >> 8);
  // The value has to equal an entry's key exactly. Attribute, scope and kind of match are recorded
  // but do not influence the search.
  const auto found = book.entries.find(pszValue);
  if (found == book.entries.end()) return VIMSTS_NO_MATCH;
  *pEntry = {static_cast<DWORD>(std::distance(book.entries.begin(), found) + 1), 0};
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMGetABEntryAttributes(VIMADDRESSBOOK hBook, VIMREF entry, WORD wReserved,
                                                        WORD wAttrCount, VIMATTRDESC* pAttrs) {
  const VIMSTATUS status =
      Call("VIMGetABEntryAttributes", Number(hBook & 0xFF) + ", entry " + Ref(entry) + ", " + Number(wReserved) +
                                          ", " + Number(wAttrCount) + ", " + Descriptors(wAttrCount, pAttrs));
  if (status != VIMSTS_SUCCESS) return status;
  const CScriptedBook& book = g_script.books.at(hBook >> 8);
  // Undoes the numbering of VIMMatchAddressBook, which counts entries from 1: reference 1 is the
  // first entry. The reference must come from a match in the same book, with the entries unchanged
  // since, as it is a place in their order and not a key.
  const auto& found = std::next(book.entries.begin(), entry.dwLow - 1)->second;
  for (WORD a = 0; a < wAttrCount; ++a) {
    // The terminator is appended here because Copy adds none. A name too long for the buffer is
    // cut and loses it.
    if (pAttrs[a].dwAttribute == VIMA_NAME) Copy(pAttrs[a].pValue, pAttrs[a].dwSize, found.displayName + '\0');
    if (pAttrs[a].dwAttribute == VIMA_ADDRESS) {
      VIMADDRESS address{};
      address.dwCharSet = VIM_CHARSET_ANSI;
      // One byte less than the field is offered, and the structure was zeroed, so even an address
      // that is cut ends in a zero byte.
      Copy(address.szAddress, sizeof address.szAddress - 1, found.address);
      // Copies no more than the caller's buffer holds, so a shorter buffer receives the beginning
      // of the structure.
      std::memcpy(pAttrs[a].pValue, &address, std::min<std::size_t>(pAttrs[a].dwSize, sizeof address));
    }
  }
  return status;
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseAddressBook(VIMADDRESSBOOK hBook) {
  return Call("VIMCloseAddressBook", Number(hBook & 0xFF));
}

}  // extern "C"
