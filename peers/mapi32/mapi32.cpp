// The Simple MAPI entry points, exported under their published names. Each
// one turns every failure into a Simple MAPI status: nothing is thrown
// across the boundary, and no call ever shows a dialog.
#include <cstring>
#include <new>
#include <type_traits>

#include "buffers.h"
#include "mailbox/mime.h"
#include "os/host_ext.h"
#include "os/internal/mapi_limits.h"
#include "read_mail.h"
#include "resolve.h"
#include "send_mail.h"
#include "sessions.h"
#include "stores.h"

namespace {

using mapi32::Session;

// Every exported call runs its body through here. The bad_alloc handler must stand before the
// catch-all, which would otherwise take it and report a lack of memory as a plain failure. The
// bodies spell out ULONG as their return type because they return both constants and function
// results, and a lambda without it must deduce one single type.
template <typename Body>
ULONG Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return MAPI_E_INSUFFICIENT_MEMORY;
  } catch (...) {
    return MAPI_E_FAILURE;
  }
}

// Calls that act on the store need an open session.
ULONG WithSession(LHANDLE handle, std::shared_ptr<const Session>& session) {
  // The shared pointer keeps the session and its store alive until the calling entry point
  // returns, even when the handle is closed meanwhile by another thread.
  session = mapi32::FindSession(handle);
  return session ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

// Sending and resolving would start a session of their own when given none,
// which needs a logon that no dialog may ask for.
ULONG WithSessionOrLogon(LHANDLE handle, std::shared_ptr<const Session>& session) {
  // Only the zero handle means "no session given"; any other handle that is not open still gets
  // MAPI_E_INVALID_SESSION from WithSession.
  if (handle == 0) return MAPI_E_LOGIN_FAILURE;
  return WithSession(handle, session);
}

// A null or empty type stands for interpersonal mail. Otherwise only the first three characters
// count, in upper case: "IPM.Note" and "IPM" pass, "IPC.Note" and "ipm.note" do not.
bool IsInterpersonal(LPCSTR messageType) {
  return !messageType || !*messageType || std::strncmp(messageType, "IPM", 3) == 0;
}

// A file that holds no message at all still reaches the reader, as text.
mailbox::MailMessage ParseStored(const std::string& bytes) {
  if (auto parsed = mailbox::ParseMime(bytes)) return std::move(*parsed);
  // Nothing is taken from the bytes but the body, so headers that could not be parsed show up in
  // the text instead of getting lost.
  mailbox::MailMessage raw;
  raw.body = bytes;
  return raw;
}

}  // namespace

#ifdef KD_MAPI32_WITHOUT_FINDNEXT
// A build for tests of callers that must cope with a missing entry point.
#define KD_FINDNEXT_EXPORT
#else
#define KD_FINDNEXT_EXPORT DECLSPEC_EXPORT
#endif

extern "C" {

DECLSPEC_EXPORT ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR lpszProfileName, LPSTR lpszPassword, FLAGS, ULONG,
                                       LPLHANDLE lplhSession) {
  return Guarded([&]() -> ULONG {
    // Checked before the store is opened, since a logon without a place for the handle could never
    // be closed by the caller.
    if (!lplhSession) return MAPI_E_FAILURE;
    const std::filesystem::path file = mapi32::ProfileFilePath();
    if (file.empty()) return MAPI_E_LOGIN_FAILURE;
    auto profile = mapi32::LoadProfile(file, cp1252::ToUtf8(lpszProfileName ? lpszProfileName : ""));
    // An unknown profile and a wrong password give the same status, so the caller cannot tell
    // which of the two it was.
    if (!profile || !mapi32::CheckPassword(*profile, cp1252::ToUtf8(lpszPassword ? lpszPassword : "")))
      return MAPI_E_LOGIN_FAILURE;
    ULONG status = SUCCESS_SUCCESS;
    // The store gets the password in the caller's code page 1252, not in UTF-8 as CheckPassword
    // does: OpenImap converts it itself, and converting here as well would garble accented
    // letters. When no store comes back, status holds the reason.
    auto store = mapi32::OpenStore(*profile, lpszPassword ? lpszPassword : "", status);
    if (!store) return status;
    *lplhSession = mapi32::OpenSession(std::make_shared<Session>(std::move(*profile), std::move(store)));
    return SUCCESS_SUCCESS;
  });
}

DECLSPEC_EXPORT ULONG WINAPI MAPILogoff(LHANDLE lhSession, ULONG_PTR, FLAGS, ULONG) {
  return Guarded([&]() -> ULONG { return mapi32::CloseSession(lhSession) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION; });
}

DECLSPEC_EXPORT ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR, lpMapiMessage lpMessage, FLAGS, ULONG) {
  return Guarded([&]() -> ULONG {
    std::shared_ptr<const Session> session;
    // SUCCESS_SUCCESS is zero, so the condition is true just for failures. The session is checked
    // before the other arguments, here and in the calls below.
    if (const ULONG status = WithSessionOrLogon(lhSession, session)) return status;
    if (!lpMessage) return MAPI_E_FAILURE;
    return mapi32::DeliverToOutbox(*session, *lpMessage);
  });
}

KD_FINDNEXT_EXPORT ULONG WINAPI MAPIFindNext(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageType,
                                                   LPSTR lpszSeedMessageID, FLAGS flFlags, ULONG,
                                                   LPSTR lpszMessageID) {
  return Guarded([&]() -> ULONG {
    std::shared_ptr<const Session> session;
    if (const ULONG status = WithSession(lhSession, session)) return status;
    if (!lpszMessageID) return MAPI_E_FAILURE;
    // The store is never asked about types: a search for another type ends at once, as if the
    // mailbox were empty.
    if (!IsInterpersonal(lpszMessageType)) return MAPI_E_NO_MESSAGES;
    std::string next;
    // Callers walk the mailbox by passing each returned id back as the next seed. The result goes
    // into a string of its own first, so seed and output may be the same buffer of the caller's.
    switch (session->store->Next(lpszSeedMessageID ? lpszSeedMessageID : "", (flFlags & MAPI_UNREAD_ONLY) != 0, next)) {
      case mailbox::CMailStore::eStep::UnknownSeed: return MAPI_E_INVALID_MESSAGE;
      case mailbox::CMailStore::eStep::End: return MAPI_E_NO_MESSAGES;
      case mailbox::CMailStore::eStep::Failed: return mapi32::StoreFailure(*session->store);
      case mailbox::CMailStore::eStep::Found: break;
    }
    // The caller's buffer carries no length; the flag alone tells which of the two sizes it has.
    const std::size_t room = (flFlags & MAPI_LONG_MSGID) ? KD_MAPI_LONG_MSGID_SIZE : KD_MAPI_SHORT_MSGID_SIZE;
    // The room includes the terminator, so an id of room - 1 characters just fits. A longer one
    // fails instead of being cut, because a cut id would name no message when it came back as a
    // seed.
    if (next.size() + 1 > room) return MAPI_E_FAILURE;
    std::memcpy(lpszMessageID, next.c_str(), next.size() + 1);
    return SUCCESS_SUCCESS;
  });
}

DECLSPEC_EXPORT ULONG WINAPI MAPIReadMail(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageID, FLAGS flFlags, ULONG,
                                          lpMapiMessage* lppMessage) {
  return Guarded([&]() -> ULONG {
    std::shared_ptr<const Session> session;
    if (const ULONG status = WithSession(lhSession, session)) return status;
    if (!lppMessage) return MAPI_E_FAILURE;
    const std::string_view id = lpszMessageID ? lpszMessageID : "";
    mailbox::CMailStore& store = *session->store;
    std::string bytes;
    bool seen = false;
    // seen is the state before this call, so a message reports MAPI_UNREAD on the very read that
    // marks it as seen below.
    if (const ULONG status = mapi32::StatusOf(store, store.Read(id, bytes, seen))) return status;
    mailbox::MailMessage message = ParseStored(bytes);
    // A message that brings no date of its own shows the time the store gives for its delivery.
    if (message.dateReceived == 0) message.dateReceived = store.DeliveryTime(id);

    lpMapiMessage read = nullptr;
    // Building comes before marking: if it fails, the message stays unread and the caller can try
    // again.
    if (const ULONG status = mapi32::BuildReadMessage(message, !seen, flFlags, &read)) return status;
    if (!(flFlags & MAPI_PEEK) && mapi32::StatusOf(store, store.MarkSeen(id)) != SUCCESS_SUCCESS) {
      // The files go first, because their path names live in the buffer that FreeHandedOut
      // releases. The caller never gets this structure, so nobody else could delete them.
      for (ULONG i = 0; i < read->nFileCount; ++i) std::remove(read->lpFiles[i].lpszPathName);
      mapi32::FreeHandedOut(read);
      return MAPI_E_FAILURE;
    }
    *lppMessage = read;
    return SUCCESS_SUCCESS;
  });
}

DECLSPEC_EXPORT ULONG WINAPI MAPIDeleteMail(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageID, FLAGS, ULONG) {
  return Guarded([&]() -> ULONG {
    std::shared_ptr<const Session> session;
    if (const ULONG status = WithSession(lhSession, session)) return status;
    // The message is moved, not erased. A null id is passed on as an empty one, and the store's
    // answer becomes the status.
    return mapi32::StatusOf(*session->store, session->store->MoveToTrash(lpszMessageID ? lpszMessageID : ""));
  });
}

DECLSPEC_EXPORT ULONG WINAPI MAPIFreeBuffer(LPVOID pv) {
  // This releases memory only; the attachment files of a read message remain for the caller to
  // delete.
  return Guarded([&]() -> ULONG { return mapi32::FreeHandedOut(pv); });
}

DECLSPEC_EXPORT ULONG WINAPI MAPIResolveName(LHANDLE lhSession, ULONG_PTR, LPSTR lpszName, FLAGS, ULONG,
                                             lpMapiRecipDesc* lppRecip) {
  return Guarded([&]() -> ULONG {
    std::shared_ptr<const Session> session;
    if (const ULONG status = WithSessionOrLogon(lhSession, session)) return status;
    if (!lppRecip) return MAPI_E_FAILURE;
    // The contacts are those loaded at logon, so changes to the profile file show only in a new
    // session.
    const mapi32::Resolution found = mapi32::ResolveName(session->profile.contacts, lpszName ? lpszName : "");
    if (found.result == mapi32::eResolved::Ambiguous) return MAPI_E_AMBIGUOUS_RECIPIENT;
    if (found.result == mapi32::eResolved::NotFound) return MAPI_E_UNKNOWN_RECIPIENT;
    auto buffer = std::make_unique<mapi32::CMapiBuffer>();
    // The array is zero-filled, so the fields not set below reach the caller as zero or null.
    MapiRecipDesc* recip = buffer->Array<MapiRecipDesc>(1);
    recip->ulRecipClass = MAPI_TO;
    recip->lpszName = buffer->Text(cp1252::FromUtf8(found.contact.name));
    recip->lpszAddress = buffer->Text("SMTP:" + cp1252::FromUtf8(found.contact.address));
    // From here on the registry owns the memory. The caller's pointer is set only afterwards, so
    // an exception up to this point frees the buffer and leaves *lppRecip untouched.
    mapi32::HandOut(recip, std::move(buffer));
    *lppRecip = recip;
    return SUCCESS_SUCCESS;
  });
}

}  // extern "C"

// The exports keep the published types, so a caller's lookup by name gets
// exactly the function its pointer type describes.
static_assert(std::is_same_v<decltype(&MAPILogon), LPMAPILOGON>);
static_assert(std::is_same_v<decltype(&MAPILogoff), LPMAPILOGOFF>);
static_assert(std::is_same_v<decltype(&MAPISendMail), LPMAPISENDMAIL>);
static_assert(std::is_same_v<decltype(&MAPIFindNext), LPMAPIFINDNEXT>);
static_assert(std::is_same_v<decltype(&MAPIReadMail), LPMAPIREADMAIL>);
static_assert(std::is_same_v<decltype(&MAPIDeleteMail), LPMAPIDELETEMAIL>);
static_assert(std::is_same_v<decltype(&MAPIFreeBuffer), LPMAPIFREEBUFFER>);
static_assert(std::is_same_v<decltype(&MAPIResolveName), LPMAPIRESOLVENAME>);
