/*
 * Turns message, person and date data into VIM values in the caller's buffers, and derives message
 * references. CheckDescriptors has to come first: apart from PutText, the Put functions copy a
 * whole value without knowing the room.
 */
#include "attributes.h"

#include <algorithm>
#include <cstring>

#include "os/host_ext.h"

namespace vim32 {

DWORD ValueSize(DWORD dwAttribute) {
  switch (dwAttribute) {
    case VIMA_CONVERSATION:
    case VIMA_SUBJECT:
    case VIMA_NAME:
      return 1;
    case VIMA_DELIVERY_REPORT:
    case VIMA_PRIORITY:
    case VIMA_READ_REPORT:
    case VIMA_UNREAD:
    case VIMA_SAVE_COPY:
    case VIMA_ALLOW_GATEWAY:
      return sizeof(WORD);
    case VIMA_REF:
      return sizeof(VIMREF);
    case VIMA_DATE:
      return sizeof(VIMDATE);
    case VIMA_SENDER:
    case VIMA_RECIPIENT:
      return sizeof(VIMRECIPIENT);
    case VIMA_ADDRESS:
      return sizeof(VIMADDRESS);
    default:
      return 0;
  }
}

VIMSTATUS CheckDescriptors(WORD wCount, const VIMATTRDESC* pAttrs) {
  if (wCount > 0 && !pAttrs) return VIMSTS_BAD_PARAM;
  for (WORD i = 0; i < wCount; ++i) {
    const DWORD needed = ValueSize(pAttrs[i].dwAttribute);
    if (needed == 0) return VIMSTS_NOT_SUPPORTED;
    if (!pAttrs[i].pValue || pAttrs[i].dwSize < needed) return VIMSTS_BAD_PARAM;
  }
  return VIMSTS_SUCCESS;
}

// The caller's dwSize is also the stride between values: with 32, value 3 starts at byte 96.
// CheckDescriptors vouches for one value, so the buffer must hold as many as the caller asks for.
void* ValueAt(const VIMATTRDESC& desc, std::size_t n) { return static_cast<char*>(desc.pValue) + n * desc.dwSize; }

void PutText(void* pValue, DWORD dwSize, std::string_view text) {
  if (dwSize == 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), dwSize - 1);
  std::memcpy(pValue, text.data(), n);
  static_cast<char*>(pValue)[n] = '\0';
}

// Copying bytes works at any alignment, which an odd stride from ValueAt can produce.
void PutWord(void* pValue, WORD value) { std::memcpy(pValue, &value, sizeof value); }

void PutRef(void* pValue, const VIMREF& ref) { std::memcpy(pValue, &ref, sizeof ref); }

void PutDate(void* pValue, std::time_t when) {
  VIMDATE date{0, VIM_NO_DATE, VIM_NO_TIME};
  std::tm local{};
  if (when != 0 && localtime_r(&when, &local)) {
    // 15 March 1999 packs to 0x07CF030F, and 14:30:05 to 0x0E1E0500 with the low byte left zero.
    date.dwDate = (static_cast<DWORD>(local.tm_year + 1900) << 16) | (static_cast<DWORD>(local.tm_mon + 1) << 8) |
                  static_cast<DWORD>(local.tm_mday);
    date.dwTime = (static_cast<DWORD>(local.tm_hour) << 24) | (static_cast<DWORD>(local.tm_min) << 16) |
                  (static_cast<DWORD>(local.tm_sec) << 8);
  }
  std::memcpy(pValue, &date, sizeof date);
}

void PutPerson(void* pValue, const mailbox::MailAddress& person, const std::string& gateway) {
  VIMRECIPIENT record{};
  record.dwEntityType = VIM_ENTITY_PERSON;
  record.dwNameCharSet = VIM_CHARSET_ANSI;
  record.address.dwCharSet = VIM_CHARSET_ANSI;
  // The text is converted to the single-byte code page before PutText cuts it, so a cut cannot
  // split a character.
  PutText(record.szDisplayName, sizeof record.szDisplayName, cp1252::FromUtf8(person.name));
  PutText(record.address.szAddress, sizeof record.address.szAddress,
          cp1252::FromUtf8(VimAddress(person.address, gateway)));
  std::memcpy(pValue, &record, sizeof record);
}

std::string VimAddress(const std::string& address, const std::string& gateway) {
  if (address.empty() || gateway.empty()) return address;
  return address + " at " + gateway;
}

VIMREF MessageRef(std::string_view id) {
  // FNV-1a over the id, which a message keeps while its flags change.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // Bytes are taken as unsigned so that the hash does not depend on whether plain char is signed.
  for (unsigned char c : id) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  VIMREF ref{static_cast<DWORD>(hash), static_cast<DWORD>(hash >> 32)};
  // A zero reference means "from the start" as an enumeration position, so a hash of zero is moved
  // to 1.
  if (IsZeroRef(ref)) ref.dwLow = 1;
  return ref;
}

bool SameRef(const VIMREF& a, const VIMREF& b) { return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh; }

bool IsZeroRef(const VIMREF& ref) { return ref.dwLow == 0 && ref.dwHigh == 0; }

std::string CallerText(const void* pData, DWORD dwSize) {
  if (!pData) return {};
  const char* text = static_cast<const char*>(pData);
  // Without a terminator in the first dwSize bytes the whole counted length is taken, and nothing
  // beyond it is read.
  const void* end = std::memchr(text, '\0', dwSize);
  return std::string(text, end ? static_cast<const char*>(end) - text : dwSize);
}

}  // namespace vim32
