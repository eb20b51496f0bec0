// The VIM entry points, exported under their names. Each works under the
// library's lock and turns every failure into a VIM status: nothing is
// thrown across the boundary, and no call ever asks the user anything.
#include <cstring>
#include <new>
#include <type_traits>

#include "attachments.h"
#include "books.h"
#include "inbox.h"
#include "objects.h"
#include "os/host_ext.h"
#include "outgoing.h"
#include "trace.h"

namespace {

using namespace vim32;

// Runs the body of an entry point with the lock held until its status is computed. The initialised
// check is made under the same lock, so another thread cannot end VIM between the check and the
// body. Apart from VIMInitialize and VIMTerminate, each entry point here goes through it, so
// VIMSTS_NOT_INITIALIZED comes before any complaint about handles or parameters.
template <typename Body>
VIMSTATUS Call(Body body) {
  // Taking the lock is inside the try block too, so a failure to lock also becomes a status.
  try {
    const auto lock = VIMLock();
    if (!IsInitialized()) return VIMSTS_NOT_INITIALIZED;
    return body();
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the catch-all, since handlers are tried in order and the
    // other would take the exception first.
    return VIMSTS_OUT_OF_MEMORY;
  } catch (...) {
    return VIMSTS_FAILURE;
  }
}

// The object behind a handle, or the status that refuses the call.
template <typename T>
VIMSTATUS Lookup(const CHandleTable<T>& table, DWORD handle, std::shared_ptr<T>& rObject) {
  // The caller's shared_ptr keeps the object alive for the rest of the call, even when the body
  // closes the handle, as VIMSendMessage does.
  rObject = table.Find(handle);
  // Callers write "if (status = Lookup(...)) return status", which rests on VIMSTS_SUCCESS being
  // zero and every refusal being nonzero.
  return rObject ? VIMSTS_SUCCESS : VIMSTS_INVALID_OBJECT;
}

// Converts a caller's code page 1252 text. Null becomes an empty text, so in VIMOpenSession a null
// password counts as an empty one, which opens only the account of a user without a stored hash.
std::string Utf8(LPCSTR text) { return text ? cp1252::ToUtf8(text) : std::string(); }

}  // namespace

#ifdef KD_VIM32_WITHOUT_ENUMERATE
// A build for tests of callers that must cope with a missing entry point.
#define KD_ENUMERATE_EXPORT
#else
// Only this mark differs between the two builds. VIMEnumerateMessages is compiled in both, so the
// type check at the end of the file holds for both as well.
#define KD_ENUMERATE_EXPORT DECLSPEC_EXPORT
#endif

extern "C" {

// Does not go through Call, which would refuse it as long as VIM is not initialised. It therefore
// takes the lock and stops exceptions itself.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMInitialize() {
  try {
    const auto lock = VIMLock();
    CountInitialize();
    return VIMSTS_SUCCESS;
  } catch (...) {
    return VIMSTS_FAILURE;
  }
}

// Like VIMInitialize it has its own lock and handler. CountTerminate reports false when there is
// nothing to end, and that is where the status for an uninitialised library comes from here.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMTerminate() {
  try {
    const auto lock = VIMLock();
    return CountTerminate() ? VIMSTS_SUCCESS : VIMSTS_NOT_INITIALIZED;
  } catch (...) {
    return VIMSTS_FAILURE;
  }
}

// Answers only the version. An unknown capability is refused before the buffer is looked at, so it
// gives VIMSTS_NOT_SUPPORTED even with a null pValue.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMQueryCapability(WORD wCapability, WORD wSize, LPVOID pValue) {
  return Call([&]() -> VIMSTATUS {
    if (wCapability != VIMC_VERSION) return VIMSTS_NOT_SUPPORTED;
    // A larger buffer is accepted, but only the size of a DWORD is written. With wSize 2 the call
    // is refused and the buffer stays as it was.
    if (!pValue || wSize < sizeof(DWORD)) return VIMSTS_BAD_PARAM;
    const DWORD version = VIM_VERSION;
    // Copied bytewise because the caller's untyped buffer need not be aligned for a DWORD.
    std::memcpy(pValue, &version, sizeof version);
    return VIMSTS_SUCCESS;
  });
}

// Opens the post office, finds the user, checks the password and prepares the Maildir, in that
// order; the first step that fails decides the status. The handle is written only after all of
// them succeed. The unnamed WORD is ignored.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenSession(LPCSTR pszPostOffice, LPCSTR pszUser, LPCSTR pszPassword,
                                               DWORD dwVersion, WORD, VIMSESSION* phSession) {
  return Call([&]() -> VIMSTATUS {
    if (!phSession) return VIMSTS_BAD_PARAM;
    // Callers written for an older version are accepted; version 0 and versions newer than this
    // library are not.
    if (dwVersion == 0 || dwVersion > VIM_VERSION) return VIMSTS_NOT_SUPPORTED;
    auto office = CPostOffice::Open(Utf8(pszPostOffice));
    if (!office) return VIMSTS_NO_POST_OFFICE;
    auto user = office->FindUser(Utf8(pszUser));
    // An unknown user and a wrong password give the same status, so the caller cannot tell which
    // logins exist.
    if (!user || !CheckPassword(*user, Utf8(pszPassword))) return VIMSTS_LOGIN_FAILED;
    mailbox::CMaildir store(user->folder / "Maildir");
    // The session is built in place because it cannot be copied. Its inbox index is made from the
    // session's own store member, not from the local store that is moved from here.
    auto session = std::make_shared<Session>(std::move(*office), *user, std::move(store));
    // Done before the session enters the table, so a store that cannot be prepared leaves no
    // handle behind.
    if (!session->store.Create()) return VIMSTS_STORE_FAILED;
    *phSession = TheObjects().sessions.Add(std::move(session));
    return VIMSTS_SUCCESS;
  });
}

// Gives up the handle only. Containers, messages and address books hold their own shared_ptr to
// the session, which therefore lives until the last of them is gone.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseSession(VIMSESSION hSession) {
  return Call([&]() -> VIMSTATUS {
    return TheObjects().sessions.Close(hSession) ? VIMSTS_SUCCESS : VIMSTS_INVALID_OBJECT;
  });
}

// A null or empty name means the inbox. Each call makes a new Container with an empty position, so
// two containers of one session are walked independently.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenMessageContainer(VIMSESSION hSession, LPCSTR pszName,
                                                        VIMCONTAINER* phContainer) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<const Session> session;
    // The handle is checked before the output pointer, so a bad handle together with a null
    // pointer gives VIMSTS_INVALID_OBJECT. The other calls that take a handle keep this order.
    if (const VIMSTATUS status = Lookup(TheObjects().sessions, hSession, session)) return status;
    if (!phContainer) return VIMSTS_BAD_PARAM;
    // The inbox is the only container of this post office.
    if (pszName && *pszName) return VIMSTS_NOT_SUPPORTED;
    *phContainer = TheObjects().containers.Add(std::make_shared<Container>(Container{session, {}, {}}));
    return VIMSTS_SUCCESS;
  });
}

// Messages opened from the container stay open: they hold the session themselves and do not refer
// to the container.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseMessageContainer(VIMCONTAINER hContainer) {
  return Call([&]() -> VIMSTATUS {
    return TheObjects().containers.Close(hContainer) ? VIMSTS_SUCCESS : VIMSTS_INVALID_OBJECT;
  });
}

// Goes forward through the inbox in batches; the position is kept in the Container between calls.
// Filters and the backward direction are refused, and the unnamed WORD is ignored. Unlike the
// other entry points it keeps the result of Call, to trace refused calls as well.
KD_ENUMERATE_EXPORT VIMSTATUS WINAPI VIMEnumerateMessages(VIMCONTAINER hContainer, VIMREF* pPosition,
                                                               std::int16_t nDirection, WORD wAttrCount,
                                                               VIMATTRDESC* pAttrs, WORD* pwCount, WORD wFilter,
                                                               LPCVOID pFilterValue, WORD, WORD* pwMore) {
  // pwCount carries the number asked for on the way in and the number delivered on the way out, so
  // the first is saved before the call overwrites it.
  const WORD asked = pwCount ? *pwCount : 0;
  const VIMSTATUS result = Call([&]() -> VIMSTATUS {
    std::shared_ptr<Container> inbox;
    if (const VIMSTATUS status = Lookup(TheObjects().containers, hContainer, inbox)) return status;
    if (nDirection != VIM_FORWARD) return VIMSTS_NOT_SUPPORTED;
    // A filter value is refused even when the filter is VIM_FILTER_NONE, so that a caller is not
    // given an unfiltered list in its place.
    if (wFilter != VIM_FILTER_NONE || pFilterValue) return VIMSTS_NOT_SUPPORTED;
    return EnumerateMessages(*inbox, pPosition, wAttrCount, pAttrs, pwCount, pwMore);
  });
  // The counts are read only after success, so EnumerateMessages must not answer success when
  // either pointer is null. A call that asked for 10 on a bad handle is traced as asked 10,
  // delivered 0, more 0. This runs outside Call, hence after the lock is released and without its
  // handlers, so TraceEnumeration must not throw.
  TraceEnumeration(asked, result == VIMSTS_SUCCESS ? *pwCount : 0, result == VIMSTS_SUCCESS ? *pwMore : 0, result);
  return result;
}

// Makes a handle in the table of opened messages, which is separate from that of messages being
// written. The unnamed WORD is ignored.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenMessage(VIMCONTAINER hContainer, VIMREF message, WORD,
                                               VIMMESSAGE* phMessage) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<Container> inbox;
    if (const VIMSTATUS status = Lookup(TheObjects().containers, hContainer, inbox)) return status;
    if (!phMessage) return VIMSTS_BAD_PARAM;
    std::shared_ptr<OpenedMessage> opened;
    // Returning here leaves *phMessage untouched, so the caller must go by the status and not by
    // the handle.
    if (const VIMSTATUS status = OpenMessage(*inbox, message, opened)) return status;
    *phMessage = TheObjects().opened.Add(std::move(opened));
    return VIMSTS_SUCCESS;
  });
}

// Works from a reference, so the message need not be open. The container is passed on as const, so
// removing does not move its enumeration position and a walk under way can go on.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMRemoveMessage(VIMCONTAINER hContainer, VIMREF message) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<Container> inbox;
    if (const VIMSTATUS status = Lookup(TheObjects().containers, hContainer, inbox)) return status;
    return RemoveMessage(*inbox, message);
  });
}

// Takes the container as const as well; marking messages between two batches does not disturb the
// walk.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMMarkMessageAsRead(VIMCONTAINER hContainer, VIMREF message) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<Container> inbox;
    if (const VIMSTATUS status = Lookup(TheObjects().containers, hContainer, inbox)) return status;
    return MarkAsRead(*inbox, message);
  });
}

// Starts an outgoing message with the defaults of OutgoingMessage: normal priority, no reports, a
// saved copy and the gateway allowed.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCreateMessage(VIMSESSION hSession, LPCSTR pszType, VIMMESSAGE* phMessage) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<const Session> session;
    if (const VIMSTATUS status = Lookup(TheObjects().sessions, hSession, session)) return status;
    if (!phMessage) return VIMSTS_BAD_PARAM;
    // The type must match exactly, letter case included. A null type counts as an unsupported one,
    // not as a bad parameter.
    if (!pszType || std::strcmp(pszType, VIM_TYPE_MAIL) != 0) return VIMSTS_NOT_SUPPORTED;
    auto message = std::make_shared<OutgoingMessage>();
    // The message shares the session, so it can still be completed and sent after the session's
    // handle is closed.
    message->session = session;
    *phMessage = TheObjects().outgoing.Add(std::move(message));
    return VIMSTS_SUCCESS;
  });
}

// Sends and then retires the handle, so a caller does not close the message after a successful
// send. The two unnamed parameters are ignored.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSendMessage(VIMMESSAGE hMessage, LPVOID, WORD) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OutgoingMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().outgoing, hMessage, message)) return status;
    if (const VIMSTATUS status = Send(*message)) return status;
    // Reached only when Send succeeded. After a failure the handle stays valid, and the caller can
    // change the message and try again or close it.
    TheObjects().outgoing.Close(hMessage);
    return VIMSTS_SUCCESS;
  });
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseMessage(VIMMESSAGE hMessage) {
  return Call([&]() -> VIMSTATUS {
    Objects& objects = TheObjects();
    // One handle type serves two tables: outgoing is tried first, and opened only when outgoing
    // does not know the handle. This needs handle values that do not repeat between the two
    // tables, or the wrong message would be closed.
    return objects.outgoing.Close(hMessage) || objects.opened.Close(hMessage) ? VIMSTS_SUCCESS
                                                                              : VIMSTS_INVALID_OBJECT;
  });
}

// Looks only among outgoing messages, so a message opened from the inbox cannot be changed; its
// handle gives VIMSTS_INVALID_OBJECT.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSetMessageHeader(VIMMESSAGE hMessage, DWORD dwAttribute, DWORD dwSize,
                                                    LPCVOID pValue) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OutgoingMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().outgoing, hMessage, message)) return status;
    return SetHeader(*message, dwAttribute, dwSize, pValue);
  });
}

// The counterpart of VIMSetMessageHeader: it looks only among opened messages, so the header of a
// message still being written cannot be read back.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMGetMessageHeader(VIMMESSAGE hMessage, WORD wAttrCount, VIMATTRDESC* pAttrs) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OpenedMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().opened, hMessage, message)) return status;
    return GetHeader(*message, wAttrCount, pAttrs);
  });
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSetMessageRecipient(VIMMESSAGE hMessage, WORD wClass,
                                                       const VIMRECIPIENT* pRecipient) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OutgoingMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().outgoing, hMessage, message)) return status;
    // Checked here because SetRecipient takes a reference, which must not be formed from a null
    // pointer. The class is left for SetRecipient to judge.
    if (!pRecipient) return VIMSTS_BAD_PARAM;
    return SetRecipient(*message, wClass, *pRecipient);
  });
}

// The position, attribute and count pointers go on as they came; EnumerateRecipients has to deal
// with null ones.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateMessageRecipients(VIMMESSAGE hMessage, WORD wClass, VIMREF* pPosition,
                                                              std::int16_t nDirection, WORD wAttrCount,
                                                              VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OpenedMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().opened, hMessage, message)) return status;
    if (nDirection != VIM_FORWARD) return VIMSTS_NOT_SUPPORTED;
    return EnumerateRecipients(*message, wClass, pPosition, wAttrCount, pAttrs, pwCount, pwMore);
  });
}

// A null file name or buffer is passed on as it is, because which of them matters is decided in
// SetItem. The unnamed WORD is ignored.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMSetMessageItem(VIMMESSAGE hMessage, WORD wClass, LPCSTR pszType,
                                                  LPCSTR pszFileName, WORD, const VIMBUFFERDESC* pBuffer) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OutgoingMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().outgoing, hMessage, message)) return status;
    return SetItem(*message, wClass, pszType, pszFileName, pBuffer);
  });
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateMessageItems(VIMMESSAGE hMessage, VIMREF* pPosition,
                                                         std::int16_t nDirection, WORD* pwCount,
                                                         VIMITEMRECORD* pItems, WORD wFilter, LPCVOID pFilterValue,
                                                         WORD* pwMore) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OpenedMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().opened, hMessage, message)) return status;
    // Direction and filter are refused together here, before any output is touched.
    if (nDirection != VIM_FORWARD || wFilter != VIM_FILTER_NONE || pFilterValue) return VIMSTS_NOT_SUPPORTED;
    return EnumerateItems(*message, pPosition, pwCount, pItems, pwMore);
  });
}

// Makes an ItemReader with its own bytes and offset. An item can thus be read on after its message
// is closed, and two handles to the same item advance separately.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenMessageItem(VIMMESSAGE hMessage, VIMREF item, LPCSTR pszType, WORD wCharSet,
                                                   VIMITEM* phItem) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OpenedMessage> message;
    if (const VIMSTATUS status = Lookup(TheObjects().opened, hMessage, message)) return status;
    if (!phItem) return VIMSTS_BAD_PARAM;
    std::shared_ptr<ItemReader> reader;
    if (const VIMSTATUS status = OpenItem(*message, item, pszType, wCharSet, reader)) return status;
    *phItem = TheObjects().items.Add(std::move(reader));
    return VIMSTS_SUCCESS;
  });
}

// Successive calls continue where the last one stopped, since the reader behind the handle keeps
// the offset. Starting over takes a new handle.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMReadMessageItem(VIMITEM hItem, VIMBUFFERDESC* pBuffer) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<ItemReader> reader;
    if (const VIMSTATUS status = Lookup(TheObjects().items, hItem, reader)) return status;
    if (!pBuffer) return VIMSTS_BAD_PARAM;
    return ReadItemBytes(*reader, *pBuffer);
  });
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseMessageItem(VIMITEM hItem) {
  return Call([&]() -> VIMSTATUS {
    return TheObjects().items.Close(hItem) ? VIMSTS_SUCCESS : VIMSTS_INVALID_OBJECT;
  });
}

// Enumerates straight from the session; no book has to be open. There is no filter parameter to
// refuse here, only the direction.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMEnumerateAddressBooks(VIMSESSION hSession, VIMREF* pPosition,
                                                         std::int16_t nDirection, WORD wAttrCount,
                                                         VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<const Session> session;
    if (const VIMSTATUS status = Lookup(TheObjects().sessions, hSession, session)) return status;
    if (nDirection != VIM_FORWARD) return VIMSTS_NOT_SUPPORTED;
    return EnumerateBooks(*session, pPosition, wAttrCount, pAttrs, pwCount, pwMore);
  });
}

// The session is passed as a shared_ptr because the OpenBook keeps it, so the book outlives the
// session's handle. The name goes on unconverted and possibly null, unlike the texts in
// VIMOpenSession.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMOpenAddressBook(VIMSESSION hSession, LPCSTR pszName, VIMADDRESSBOOK* phBook) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<const Session> session;
    if (const VIMSTATUS status = Lookup(TheObjects().sessions, hSession, session)) return status;
    if (!phBook) return VIMSTS_BAD_PARAM;
    std::shared_ptr<OpenBook> book;
    if (const VIMSTATUS status = OpenBookNamed(session, pszName, book)) return status;
    *phBook = TheObjects().books.Add(std::move(book));
    return VIMSTS_SUCCESS;
  });
}

// The unnamed parameters are accepted for the sake of the interface and ignored; attribute, value
// and kind of match alone go to MatchEntry, which also receives pEntry unchecked.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMMatchAddressBook(VIMADDRESSBOOK hBook, LPCSTR, WORD, WORD, DWORD dwAttribute,
                                                    LPCSTR pszValue, WORD wMatch, VIMREF* pEntry, WORD) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OpenBook> book;
    if (const VIMSTATUS status = Lookup(TheObjects().books, hBook, book)) return status;
    return MatchEntry(*book, dwAttribute, pszValue, wMatch, pEntry);
  });
}

// The entry is named by a VIMREF, the type that VIMMatchAddressBook hands back through pEntry. The
// unnamed WORD is ignored.
DECLSPEC_EXPORT VIMSTATUS WINAPI VIMGetABEntryAttributes(VIMADDRESSBOOK hBook, VIMREF entry, WORD, WORD wAttrCount,
                                                        VIMATTRDESC* pAttrs) {
  return Call([&]() -> VIMSTATUS {
    std::shared_ptr<OpenBook> book;
    if (const VIMSTATUS status = Lookup(TheObjects().books, hBook, book)) return status;
    return GetEntryAttributes(*book, entry, wAttrCount, pAttrs);
  });
}

DECLSPEC_EXPORT VIMSTATUS WINAPI VIMCloseAddressBook(VIMADDRESSBOOK hBook) {
  return Call([&]() -> VIMSTATUS {
    return TheObjects().books.Close(hBook) ? VIMSTS_SUCCESS : VIMSTS_INVALID_OBJECT;
  });
}

}  // extern "C"

// The exports keep the types of the interface, so a caller's lookup by name
// gets exactly the function its pointer type describes.
static_assert(std::is_same_v<decltype(&VIMInitialize), LPVIMINITIALIZE>);
// The comparison is exact, so changing one parameter from WORD to DWORD stops the build here.
// Without it a caller's pointer from dlsym would call the function with the wrong signature, as a
// lookup by name checks no types. A new entry point needs a line of its own.
static_assert(std::is_same_v<decltype(&VIMTerminate), LPVIMTERMINATE>);
static_assert(std::is_same_v<decltype(&VIMQueryCapability), LPVIMQUERYCAPABILITY>);
static_assert(std::is_same_v<decltype(&VIMOpenSession), LPVIMOPENSESSION>);
static_assert(std::is_same_v<decltype(&VIMCloseSession), LPVIMCLOSESESSION>);
static_assert(std::is_same_v<decltype(&VIMOpenMessageContainer), LPVIMOPENMESSAGECONTAINER>);
static_assert(std::is_same_v<decltype(&VIMCloseMessageContainer), LPVIMCLOSEMESSAGECONTAINER>);
static_assert(std::is_same_v<decltype(&VIMEnumerateMessages), LPVIMENUMERATEMESSAGES>);
static_assert(std::is_same_v<decltype(&VIMOpenMessage), LPVIMOPENMESSAGE>);
static_assert(std::is_same_v<decltype(&VIMRemoveMessage), LPVIMREMOVEMESSAGE>);
static_assert(std::is_same_v<decltype(&VIMMarkMessageAsRead), LPVIMMARKMESSAGEASREAD>);
static_assert(std::is_same_v<decltype(&VIMCreateMessage), LPVIMCREATEMESSAGE>);
static_assert(std::is_same_v<decltype(&VIMSendMessage), LPVIMSENDMESSAGE>);
static_assert(std::is_same_v<decltype(&VIMCloseMessage), LPVIMCLOSEMESSAGE>);
static_assert(std::is_same_v<decltype(&VIMSetMessageHeader), LPVIMSETMESSAGEHEADER>);
static_assert(std::is_same_v<decltype(&VIMGetMessageHeader), LPVIMGETMESSAGEHEADER>);
static_assert(std::is_same_v<decltype(&VIMSetMessageRecipient), LPVIMSETMESSAGERECIPIENT>);
static_assert(std::is_same_v<decltype(&VIMEnumerateMessageRecipients), LPVIMENUMERATEMESSAGERECIPIENTS>);
static_assert(std::is_same_v<decltype(&VIMSetMessageItem), LPVIMSETMESSAGEITEM>);
static_assert(std::is_same_v<decltype(&VIMEnumerateMessageItems), LPVIMENUMERATEMESSAGEITEMS>);
static_assert(std::is_same_v<decltype(&VIMOpenMessageItem), LPVIMOPENMESSAGEITEM>);
static_assert(std::is_same_v<decltype(&VIMReadMessageItem), LPVIMREADMESSAGEITEM>);
static_assert(std::is_same_v<decltype(&VIMCloseMessageItem), LPVIMCLOSEMESSAGEITEM>);
static_assert(std::is_same_v<decltype(&VIMEnumerateAddressBooks), LPVIMENUMERATEADDRESSBOOKS>);
static_assert(std::is_same_v<decltype(&VIMOpenAddressBook), LPVIMOPENADDRESSBOOK>);
static_assert(std::is_same_v<decltype(&VIMMatchAddressBook), LPVIMMATCHADDRESSBOOK>);
static_assert(std::is_same_v<decltype(&VIMGetABEntryAttributes), LPVIMGETABENTRYATTRIBUTES>);
static_assert(std::is_same_v<decltype(&VIMCloseAddressBook), LPVIMCLOSEADDRESSBOOK>);
