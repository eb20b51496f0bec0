// Values handed to the caller through attribute descriptors, and the
// library's references. Every write stays within the size the caller gave.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "mailbox/mail_message.h"
#include "os/win32/vim.h"

namespace vim32 {

// The size one value of the attribute needs: a text needs at least 1 byte
// (its terminator); 0 for an attribute the library does not know.
DWORD ValueSize(DWORD dwAttribute);

// Checks the descriptors before anything is written: a value buffer and
// room for one value each. VIMSTS_NOT_SUPPORTED for an unknown attribute.
VIMSTATUS CheckDescriptors(WORD wCount, const VIMATTRDESC* pAttrs);

// The place of value number n of a descriptor.
void* ValueAt(const VIMATTRDESC& desc, std::size_t n);

// A code page 1252 text cut to the room, with its terminator.
void PutText(void* pValue, DWORD dwSize, std::string_view text);
void PutWord(void* pValue, WORD value);
void PutRef(void* pValue, const VIMREF& ref);
// The local date and time of a moment; 0 gives no date and no time.
void PutDate(void* pValue, std::time_t when);
// A person with an address as VIM shows it (see VimAddress).
void PutPerson(void* pValue, const mailbox::MailAddress& person, const std::string& gateway);

// "local@domain at Gateway", or the bare address when there is no gateway.
std::string VimAddress(const std::string& address, const std::string& gateway);

// The reference of a stored message: taken from its id, so it stays the
// same from one session to the next; never zero.
VIMREF MessageRef(std::string_view id);
bool SameRef(const VIMREF& a, const VIMREF& b);
bool IsZeroRef(const VIMREF& ref);

// A counted text from the caller (1252), up to its first terminator.
std::string CallerText(const void* pData, DWORD dwSize);
// A text of a fixed field, within its width.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}

}  // namespace vim32
