// The scripted Simple MAPI library: each entry point records its call, then
// returns the failure the script names, or does what the script describes.
#include "os/internal/mapi_limits.h"
#include "scripted_mapi.h"

#include <cstdio>
#include <cstring>

namespace {

// Answers Simple MAPI calls from one global script, which the test fills beforehand and reads
// afterwards through ScriptedMapi. The entry points turn their arguments into text for Call, which
// logs them and gives back the scripted failure or 0; on 0 they go on to hand out the session,
// ids, message or recipient the script holds. Messages and recipients handed out still belong to
// the test, and nothing here allocates or frees them. The script has no lock, so calls and changes
// to it must not overlap.
CMapiScript g_script;

// The quotes keep an empty text apart from a null pointer in the log: "" against null.
std::string Text(LPCSTR psz) { return psz ? "\"" + std::string(psz) + "\"" : std::string("null"); }

// The prefix is written out, so 0 gives 0x0 and 128 gives 0x80, with no padding.
std::string Hex(ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
  return text;
}

std::string Number(unsigned long long value) { return std::to_string(value); }

// Records the call; the status of a scripted failure, else 0.
ULONG Call(const char* name, const std::string& arguments) {
  // Logged before the failure is looked up, so calls that the script makes fail appear too.
  g_script.calls.push_back(std::string(name) + "(" + arguments + ")");
  // find, because operator[] would add an entry to the test's map.
  const auto failure = g_script.failures.find(name);
  return failure == g_script.failures.end() ? SUCCESS_SUCCESS : failure->second;
}

// Copies the characters, since the caller may reuse its buffer after the call. Null becomes
// nullopt, while an empty text stays an empty string.
std::optional<std::string> Copy(LPCSTR psz) { return psz ? std::optional<std::string>(psz) : std::nullopt; }

CSentRecipient CopyRecipient(const MapiRecipDesc& r) {
  return {r.ulRecipClass, Copy(r.lpszName), Copy(r.lpszAddress), r.ulEIDSize, r.lpEntryID != nullptr};
}

CSentMail CopyMessage(const MapiMessage& m) {
  CSentMail sent;
  sent.ulReserved = m.ulReserved;
  sent.subject = Copy(m.lpszSubject);
  sent.noteText = Copy(m.lpszNoteText);
  sent.messageType = Copy(m.lpszMessageType);
  sent.dateReceived = Copy(m.lpszDateReceived);
  sent.conversationId = Copy(m.lpszConversationID);
  sent.flFlags = m.flFlags;
  if (m.lpOriginator) sent.originator = CopyRecipient(*m.lpOriginator);
  // With a count of 0 lpRecips is not touched and may be null; otherwise it must point to that
  // many recipients.
  for (ULONG i = 0; i < m.nRecipCount; ++i) sent.recipients.push_back(CopyRecipient(m.lpRecips[i]));
  // The count and the pointer are kept separately, so a test can see one without the other; the
  // file descriptions are not read.
  sent.nFileCount = m.nFileCount;
  sent.hasFiles = m.lpFiles != nullptr;
  return sent;
}

}  // namespace

#ifdef KD_SCRIPTED_MAPI_LOGON_ONLY
#define KD_SIMPLE_MAPI_EXPORT
#else
// In the logon-only build the macro is empty, so these functions are compiled without the export
// mark. ScriptedMapi and MAPILogon use DECLSPEC_EXPORT directly and keep it in both builds.
#define KD_SIMPLE_MAPI_EXPORT DECLSPEC_EXPORT
#endif

extern "C" {

DECLSPEC_EXPORT CMapiScript* ScriptedMapi() { return &g_script; }

DECLSPEC_EXPORT ULONG WINAPI MAPILogon(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword,
                                       FLAGS flFlags, ULONG ulReserved, LPLHANDLE lplhSession) {
  const ULONG status = Call("MAPILogon", Number(ulUIParam) + ", " + Text(lpszProfileName) + ", " +
                                             Text(lpszPassword) + ", " + Hex(flFlags) + ", " + Number(ulReserved));
  // Written on success only: after a scripted failure the caller's handle keeps its old value.
  if (status == SUCCESS_SUCCESS) *lplhSession = g_script.session;
  return status;
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPILogoff(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags,
                                                    ULONG ulReserved) {
  return Call("MAPILogoff",
              Number(lhSession) + ", " + Number(ulUIParam) + ", " + Hex(flFlags) + ", " + Number(ulReserved));
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage,
                                                      FLAGS flFlags, ULONG ulReserved) {
  const ULONG status = Call("MAPISendMail", Number(lhSession) + ", " + Number(ulUIParam) + ", " +
                                                (lpMessage ? "message" : "null") + ", " + Hex(flFlags) + ", " +
                                                Number(ulReserved));
  // Kept even when the script makes the call fail, so a test can inspect a message that was
  // refused.
  if (lpMessage) g_script.sent.push_back(CopyMessage(*lpMessage));
  return status;
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPIFindNext(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageType,
                                                      LPSTR lpszSeedMessageID, FLAGS flFlags, ULONG ulReserved,
                                                      LPSTR lpszMessageID) {
  if (const ULONG status = Call("MAPIFindNext", Number(lhSession) + ", " + Number(ulUIParam) + ", " +
                                                    Text(lpszMessageType) + ", " + Text(lpszSeedMessageID) + ", " +
                                                    Hex(flFlags) + ", " + Number(ulReserved)))
    return status;
  auto next = g_script.inbox.begin();
  // A null or empty seed starts at the first id, any other just after its first match. With the
  // inbox a, b, c, seed a gives b, seed c gives MAPI_E_NO_MESSAGES and seed x gives
  // MAPI_E_INVALID_MESSAGE. Ids must differ: with a, b, a the walk would never end.
  if (lpszSeedMessageID && *lpszSeedMessageID) {
    while (next != g_script.inbox.end() && *next != lpszSeedMessageID) ++next;
    // Must come before the step below, because the end iterator cannot be advanced.
    if (next == g_script.inbox.end()) return MAPI_E_INVALID_MESSAGE;
    ++next;
  }
  if (next == g_script.inbox.end()) return MAPI_E_NO_MESSAGES;
  // Counts the terminator: an id of 3 characters copies 4 bytes. The caller's buffer needs room
  // for KD_MAPI_LONG_MSGID_SIZE bytes whatever flFlags says.
  const std::size_t n = next->size() + 1 < KD_MAPI_LONG_MSGID_SIZE ? next->size() + 1 : KD_MAPI_LONG_MSGID_SIZE;
  std::memcpy(lpszMessageID, next->c_str(), n);
  return SUCCESS_SUCCESS;
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPIReadMail(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID,
                                                      FLAGS flFlags, ULONG ulReserved, lpMapiMessage* lppMessage) {
  const ULONG status = Call("MAPIReadMail", Number(lhSession) + ", " + Number(ulUIParam) + ", " +
                                                Text(lpszMessageID) + ", " + Hex(flFlags) + ", " + Number(ulReserved));
  // The same message for any id; the id shows only in the log.
  if (status == SUCCESS_SUCCESS) *lppMessage = g_script.readMessage;
  return status;
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPIDeleteMail(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID,
                                                        FLAGS flFlags, ULONG ulReserved) {
  return Call("MAPIDeleteMail", Number(lhSession) + ", " + Number(ulUIParam) + ", " + Text(lpszMessageID) + ", " +
                                    Hex(flFlags) + ", " + Number(ulReserved));
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPIFreeBuffer(LPVOID pv) {
  // Null is tested first because readMessage may itself be null, and a null pointer would then be
  // logged as the message.
  std::string what = !pv ? "null" : pv == g_script.readMessage ? "message" : "unknown";
  for (const auto& [name, recipient] : g_script.contacts)
    if (pv && pv == recipient) what = "recipient " + Text(name.c_str());
  return Call("MAPIFreeBuffer", what);
}

KD_SIMPLE_MAPI_EXPORT ULONG WINAPI MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName,
                                                         FLAGS flFlags, ULONG ulReserved, lpMapiRecipDesc* lppRecip) {
  if (const ULONG status = Call("MAPIResolveName", Number(lhSession) + ", " + Number(ulUIParam) + ", " +
                                                       Text(lpszName) + ", " + Hex(flFlags) + ", " +
                                                       Number(ulReserved)))
    return status;
  // A null name is looked up as an empty one, since a std::string cannot be built from null.
  const auto found = g_script.contacts.find(lpszName ? lpszName : "");
  if (found == g_script.contacts.end()) return MAPI_E_UNKNOWN_RECIPIENT;
  *lppRecip = found->second;
  return SUCCESS_SUCCESS;
}

}  // extern "C"
