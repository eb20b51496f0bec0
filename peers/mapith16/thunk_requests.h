// The requests of the 16-bit mail library "MAPITH16.DLL" as it receives them
// through the Universal Thunk: for each request number the block it carries
// (a run of words, as wide as an address on this host), which of its words
// the caller must list for translation (they hold flat addresses), and
// which of those hold texts. Both the library and its scripted stand-in
// read requests through this table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/win32/win_types.h"

namespace mapith16 {

using ThunkWord = std::uintptr_t;

enum eRequest : DWORD {
  LOGON = 0,        // [0] user name, [1] password
  LOGOFF = 1,       // no block
  SEND = 2,         // [0] address of a word holding the message's address
  FIND_NEXT = 3,    // [0] seed id, [1] 512-byte result buffer, [2] flags
  DELETE_MAIL = 4,  // [0] id
  READ = 5,         // [0] id, [1] where the message goes, [2] flags
  RESOLVE = 6,      // [0] name, [1] where the recipient goes
  FREE = 7,         // [0] address of the pointer to free, [1] kind
  INIT = 8,         // [0] 1; no list
  TERM = 9,         // no block
  CONTROL = 10,     // [0] data, [1] value
};

// What request 7 frees.
enum : ThunkWord { FREE_MESSAGE = 0, FREE_RECIPIENT = 1 };

struct CRequestShape {
  const char* name;
  bool hasBlock;
  std::size_t words;
  std::vector<std::size_t> translated;  // in list order
  std::vector<std::size_t> texts;       // translated words that hold texts
};

// The shape of a request; null for a number the library does not know.
const CRequestShape* ShapeOf(DWORD request);

// The positions, in the block, of the words the kernel translated for the
// call in progress, in list order; an address outside the block's words
// counts as position -1.
std::vector<std::ptrdiff_t> TranslatedPositions(const void* block, std::size_t words);

// Why the block and the kernel's translations do not fit the request's
// shape (checks of the words' own values are the library's); empty when
// they fit.
std::string ShapeMismatch(DWORD request, const void* block);

}  // namespace mapith16
