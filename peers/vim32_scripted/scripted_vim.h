// A VIM library for tests of its callers: the test sets every answer, and
// every call is recorded with its arguments. It is built in several folders
// of the build's lib/ (see CMakeLists.txt), each exporting a different set
// of VIM functions, so that a caller can be tested without each of them.
//
// A caller loads it by its module name ("vim32.dll") from the folder that
// KD_MODULE_PATH names; the test loads the same file and reaches its script
// through the export "ScriptedVim".
#pragma once
#include <map>
#include <string>
#include <vector>

#include "os/win32/vim.h"

// An address book: its name as enumerated (raw bytes, copied into the
// caller's 256-byte field without a terminator of their own), and its
// entries by the address they match.
struct CScriptedBook {
  std::string name;
  struct Entry {
    std::string displayName;
    std::string address;  // what VIMGetABEntryAttributes gives for VIMA_ADDRESS
  };
  std::map<std::string, Entry> entries;
};

// What the caller wrote into the message it created.
struct CScriptedOutgoing {
  std::vector<std::pair<DWORD, std::string>> headers;  // attribute and value bytes
  std::vector<std::pair<WORD, VIMRECIPIENT>> recipients;
  std::vector<std::string> texts;  // the bytes of each item
  bool sent = false;
  bool closed = false;
};

struct CVimScript {
  // Every call with its arguments, for example
  // VIMOpenMessage(22, ref 5:0, 0). Texts are quoted; null is null.
  std::vector<std::string> calls;
  // Entry points that fail at every call, with the status they return.
  std::map<std::string, VIMSTATUS> failures;
  // Entry points that fail at the nth call of theirs (counted from 1).
  std::map<std::string, std::pair<int, VIMSTATUS>> failureAt;

  DWORD version = VIM_VERSION;  // VIMQueryCapability(VIMC_VERSION)
  VIMSESSION session = 21;
  VIMCONTAINER container = 22;
  VIMMESSAGE message = 23;
  VIMITEM item = 24;
  VIMADDRESSBOOK book = 25;

  // The inbox VIMEnumerateMessages walks: position dwLow is the number of
  // messages delivered before.
  std::vector<VIMREF> inboxRefs;
  std::vector<WORD> inboxUnread;  // parallel; missing: read
  // Set: the most values one enumeration call delivers.
  int batchLimit = 0;
  // Set: the count the next message or address-book enumeration reports
  // instead of the number it delivered (it never writes more values than it
  // was asked for); used once.
  int reportedCount = -1;
  // Set: every enumeration keeps its "more" flag on whatever is left.
  bool moreAlways = false;

  // The opened message: header values by attribute, raw bytes copied into
  // the caller's buffer up to its size (no terminator added).
  std::map<DWORD, std::string> headers;
  std::vector<VIMITEMRECORD> items;     // the item's ref.dwLow names its text
  std::map<DWORD, std::string> itemTexts;
  DWORD readChunk = 0;                  // set: at most this many bytes per read
  DWORD reportedRead = 0;               // set: the size a read reports instead
  std::map<VIMITEM, std::size_t> readOffsets;  // how far each open item was read
  std::map<WORD, std::vector<VIMRECIPIENT>> recipients;  // by class

  std::vector<CScriptedBook> books;

  CScriptedOutgoing outgoing;
};

using ScriptedVimFn = CVimScript* (*)();
