// Simple MAPI as a program sees it: the structures, flags, status codes and
// the types of the library's entry points. The library itself is loaded by
// name at run time ("Mapi32.dll") and each entry point looked up by its
// published name, so nothing here is linked against.
#pragma once
#include <cstddef>
#include <cstdint>

#include "os/win32/win_types.h"

// Flags and session handles are 32-bit words, whatever the host.
using FLAGS = ULONG;
using LHANDLE = ULONG;
using LPLHANDLE = LHANDLE*;

struct MapiFileDesc {
  ULONG ulReserved;    // 0
  ULONG flFlags;       // MAPI_OLE, MAPI_OLE_STATIC
  ULONG nPosition;     // where the attachment stands in the note text; 0xFFFFFFFF: nowhere
  LPSTR lpszPathName;  // the file that holds the attachment's content
  LPSTR lpszFileName;  // the name the recipient sees; the path's own name when null
  LPVOID lpFileType;   // reserved: null
};
using lpMapiFileDesc = MapiFileDesc*;

struct MapiRecipDesc {
  ULONG ulReserved;    // 0
  ULONG ulRecipClass;  // MAPI_ORIG, MAPI_TO, MAPI_CC, MAPI_BCC
  LPSTR lpszName;      // display name
  LPSTR lpszAddress;   // typed address, for example "SMTP:ana@example.com"
  ULONG ulEIDSize;     // size of the entry id
  LPVOID lpEntryID;    // the mail system's own id of the recipient
};
using lpMapiRecipDesc = MapiRecipDesc*;

struct MapiMessage {
  ULONG ulReserved;          // 0
  LPSTR lpszSubject;
  LPSTR lpszNoteText;
  LPSTR lpszMessageType;     // null: an interpersonal message
  LPSTR lpszDateReceived;    // "YYYY/MM/DD HH:MM", local time
  LPSTR lpszConversationID;
  FLAGS flFlags;             // MAPI_UNREAD, MAPI_RECEIPT_REQUESTED, MAPI_SENT
  lpMapiRecipDesc lpOriginator;
  ULONG nRecipCount;
  lpMapiRecipDesc lpRecips;
  ULONG nFileCount;
  lpMapiFileDesc lpFiles;
};
using lpMapiMessage = MapiMessage*;

// The field widths a 32-bit program sees, and the order on every host.
static_assert(sizeof(ULONG) == 4 && sizeof(FLAGS) == 4 && sizeof(LHANDLE) == 4);
static_assert(offsetof(MapiMessage, lpszSubject) == sizeof(void*));
static_assert(offsetof(MapiRecipDesc, lpszName) == 8);
static_assert(offsetof(MapiFileDesc, lpszPathName) % sizeof(void*) == 0);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(MapiFileDesc) == 24 && offsetof(MapiFileDesc, lpszPathName) == 12);
static_assert(sizeof(MapiRecipDesc) == 24 && offsetof(MapiRecipDesc, lpEntryID) == 20);
static_assert(sizeof(MapiMessage) == 48 && offsetof(MapiMessage, flFlags) == 24 &&
              offsetof(MapiMessage, nRecipCount) == 32 && offsetof(MapiMessage, lpFiles) == 44);
#endif

// Status codes.
#define SUCCESS_SUCCESS 0
#define MAPI_USER_ABORT 1
#define MAPI_E_USER_ABORT MAPI_USER_ABORT
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGON_FAILURE 3
#define MAPI_E_LOGIN_FAILURE MAPI_E_LOGON_FAILURE
#define MAPI_E_DISK_FULL 4
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_ACCESS_DENIED 6
#define MAPI_E_TOO_MANY_SESSIONS 8
#define MAPI_E_TOO_MANY_FILES 9
#define MAPI_E_TOO_MANY_RECIPIENTS 10
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_OPEN_FAILURE 12
#define MAPI_E_ATTACHMENT_WRITE_FAILURE 13
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_BAD_RECIPTYPE 15
#define MAPI_E_NO_MESSAGES 16
#define MAPI_E_INVALID_MESSAGE 17
#define MAPI_E_TEXT_TOO_LARGE 18
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_TYPE_NOT_SUPPORTED 20
#define MAPI_E_AMBIGUOUS_RECIPIENT 21
#define MAPI_E_AMBIG_RECIP MAPI_E_AMBIGUOUS_RECIPIENT
#define MAPI_E_MESSAGE_IN_USE 22
#define MAPI_E_NETWORK_FAILURE 23
#define MAPI_E_INVALID_EDITFIELDS 24
#define MAPI_E_INVALID_RECIPS 25
#define MAPI_E_NOT_SUPPORTED 26

// Recipient classes.
#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

// Message flags (MapiMessage::flFlags).
#define MAPI_UNREAD 0x00000001
#define MAPI_RECEIPT_REQUESTED 0x00000002
#define MAPI_SENT 0x00000004

// Attachment flags (MapiFileDesc::flFlags).
#define MAPI_OLE 0x00000001
#define MAPI_OLE_STATIC 0x00000002

// Call flags.
#define MAPI_LOGON_UI 0x00000001
#define MAPI_NEW_SESSION 0x00000002
#define MAPI_DIALOG 0x00000008
#define MAPI_UNREAD_ONLY 0x00000020
#define MAPI_ENVELOPE_ONLY 0x00000040
#define MAPI_PEEK 0x00000080
#define MAPI_GUARANTEE_FIFO 0x00000100
#define MAPI_BODY_AS_FILE 0x00000200
#define MAPI_AB_NOMODIFY 0x00000400
#define MAPI_SUPPRESS_ATTACH 0x00000800
#define MAPI_FORCE_DOWNLOAD 0x00001000
#define MAPI_LONG_MSGID 0x00004000
#define MAPI_PASSWORD_UI 0x00020000

// The entry points, with their arguments in published order.
using MAPILOGON = ULONG WINAPI(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword, FLAGS flFlags,
                                     ULONG ulReserved, LPLHANDLE lplhSession);
using MAPILOGOFF = ULONG WINAPI(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags, ULONG ulReserved);
using MAPISENDMAIL = ULONG WINAPI(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage,
                                        FLAGS flFlags, ULONG ulReserved);
using MAPIFINDNEXT = ULONG WINAPI(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageType,
                                        LPSTR lpszSeedMessageID, FLAGS flFlags, ULONG ulReserved,
                                        LPSTR lpszMessageID);
using MAPIREADMAIL = ULONG WINAPI(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags,
                                        ULONG ulReserved, lpMapiMessage* lppMessage);
using MAPIDELETEMAIL = ULONG WINAPI(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID,
                                          FLAGS flFlags, ULONG ulReserved);
using MAPIFREEBUFFER = ULONG WINAPI(LPVOID pv);
using MAPIRESOLVENAME = ULONG WINAPI(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags,
                                           ULONG ulReserved, lpMapiRecipDesc* lppRecip);

using LPMAPILOGON = MAPILOGON*;
using LPMAPILOGOFF = MAPILOGOFF*;
using LPMAPISENDMAIL = MAPISENDMAIL*;
using LPMAPIFINDNEXT = MAPIFINDNEXT*;
using LPMAPIREADMAIL = MAPIREADMAIL*;
using LPMAPIDELETEMAIL = MAPIDELETEMAIL*;
using LPMAPIFREEBUFFER = MAPIFREEBUFFER*;
using LPMAPIRESOLVENAME = MAPIRESOLVENAME*;
