// A scripted 16-bit side of the mail thunk ("MAPITH16.DLL") for tests of
// its callers: every request is recorded with its block words, the words
// the kernel translated and the texts it carries, and answered as the
// script says. A test loads the same file by its module name from
// <lib>/mapith16-scripted and reaches the script through the export
// "ScriptedThunk".
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/win32/mapi.h"
#include "../mapith16/thunk_requests.h"

struct CThunkRequest {
  DWORD number = 0;
  bool hasBlock = false;
  // The words the request carries (as many as its number has).
  std::vector<mapith16::ThunkWord> words;
  // The positions in the block of the words the kernel translated, in list
  // order; -1 for an address outside the block's words.
  std::vector<std::ptrdiff_t> translated;
  // The texts of its text words, in order.
  std::vector<std::string> texts;
  // Requests 2 and 7: the word that word 0 points to.
  mapith16::ThunkWord pointee = 0;
};

struct CThunkScript {
  // What UTInit returns, and how often it was called.
  DWORD initResult = 1;
  int inits = 0;
  std::vector<CThunkRequest> requests;
  // The status of each request number; 0 when absent.
  std::map<DWORD, DWORD> statuses;
  // Request 3 writes this into the result buffer, with its terminator while
  // that fits in the 512 bytes.
  std::string found;
  // What requests 5 and 6 hand out on success (the test's).
  MapiMessage* readMessage = nullptr;
  MapiRecipDesc* resolved = nullptr;
  // The subjects of the messages request 2 received.
  std::vector<std::optional<std::string>> sentSubjects;
};

using ScriptedThunkFn = CThunkScript* (*)();
