// A Simple MAPI library for tests of its callers: the test sets every
// answer, and every call is recorded with its arguments. It is built twice,
// as lib/mapi32-scripted/libmapi32.so and as lib/mapi32-logon-only/
// libmapi32.so, which exports MAPILogon and nothing else of Simple MAPI.
//
// A caller loads it by its module name ("Mapi32.dll") from the folder that
// KD_MODULE_PATH names; the test loads the same file and reaches its script
// through the export "ScriptedMapi".
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/win32/mapi.h"

// A recipient as MAPISendMail received it.
struct CSentRecipient {
  ULONG ulRecipClass = 0;
  std::optional<std::string> name;
  std::optional<std::string> address;
  ULONG ulEIDSize = 0;
  bool hasEntryId = false;
};

// A copy of the message MAPISendMail received; absent texts stay nullopt.
struct CSentMail {
  ULONG ulReserved = 0;
  std::optional<std::string> subject, noteText, messageType, dateReceived, conversationId;
  FLAGS flFlags = 0;
  std::optional<CSentRecipient> originator;
  std::vector<CSentRecipient> recipients;
  ULONG nFileCount = 0;
  bool hasFiles = false;
};

struct CMapiScript {
  // Every call with its arguments, for example
  // MAPIReadMail(7, 0, "id", 0x80, 0). Texts are quoted; null is null.
  std::vector<std::string> calls;
  // Entry points that fail, with the status they return.
  std::map<std::string, ULONG> failures;
  // The session handle MAPILogon gives.
  LHANDLE session = 7;
  // The inbox MAPIFindNext walks, in order. An id of 512 characters or more
  // fills the whole result buffer and leaves out its terminator.
  std::vector<std::string> inbox;
  // What MAPIReadMail hands out (the test's; MAPIFreeBuffer keeps it).
  MapiMessage* readMessage = nullptr;
  // What MAPIResolveName hands out for a name (the test's); other names are
  // unknown recipients.
  std::map<std::string, MapiRecipDesc*> contacts;
  // The messages MAPISendMail received.
  std::vector<CSentMail> sent;
};

using ScriptedMapiFn = CMapiScript* (*)();
