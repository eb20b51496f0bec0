// VIM (Vendor Independent Messaging) as a program sees it: handles, the
// records exchanged with the library, attribute numbers, status values and
// the types of the library's entry points. The library is loaded by name at
// run time ("vim32.dll") and each entry point looked up by its name, so
// nothing here is linked against.
//
// Statuses are 16-bit. Handles are 32-bit words (0: none). Texts are code
// page 1252. A text in a fixed field of a record may fill the whole field
// without a terminator: a reader never reads past the field's width.
#pragma once
#include <cstddef>
#include <cstdint>

#include "os/win32/win_types.h"

using VIMSTATUS = WORD;
using VIMSESSION = DWORD;
using VIMCONTAINER = DWORD;
using VIMMESSAGE = DWORD;
using VIMITEM = DWORD;
using VIMADDRESSBOOK = DWORD;

// A reference: a message, an item, an address-book entry, or a position in
// an enumeration. Two zero words name nothing (the start, for a position).
struct VIMREF {
  DWORD dwLow;
  DWORD dwHigh;
};
static_assert(sizeof(VIMREF) == 8 && offsetof(VIMREF, dwHigh) == 4);

// Names one attribute and the caller's buffer for its value (or values,
// one after the other, when an enumeration fills several).
struct VIMATTRDESC {
  DWORD dwAttribute;
  DWORD dwSize;    // bytes of one value
  LPVOID pValue;
};
static_assert(offsetof(VIMATTRDESC, dwSize) == 4 && offsetof(VIMATTRDESC, pValue) == 8);

// A run of bytes: in, the room (or the length of what is handed over);
// out, the bytes delivered.
struct VIMBUFFERDESC {
  DWORD dwSize;
  LPVOID pData;
  DWORD dwReserved1;  // 0
  DWORD dwReserved2;  // 0
};
static_assert(offsetof(VIMBUFFERDESC, pData) == sizeof(void*));

constexpr std::size_t VIM_BOOK_NAME_SIZE = 256;
constexpr std::size_t VIM_DISPLAY_NAME_SIZE = 1024;
constexpr std::size_t VIM_ADDRESS_SIZE = 1024;

// An address with the character set of its text (attribute VIMA_ADDRESS).
struct VIMADDRESS {
  DWORD dwCharSet;
  char szAddress[VIM_ADDRESS_SIZE];
};

// A person: a recipient, the sender, an address-book entry.
struct VIMRECIPIENT {
  DWORD dwEntityType;                      // VIM_ENTITY_PERSON
  DWORD dwNameCharSet;                     // character set of the display name
  char szBookName[VIM_BOOK_NAME_SIZE];     // the address book that knows the person; empty: none
  char szDisplayName[VIM_DISPLAY_NAME_SIZE];
  VIMADDRESS address;
};
static_assert(sizeof(VIMADDRESS) == 1028 && offsetof(VIMADDRESS, szAddress) == 4);
static_assert(sizeof(VIMRECIPIENT) == 2316);
static_assert(offsetof(VIMRECIPIENT, dwEntityType) == 0 && offsetof(VIMRECIPIENT, dwNameCharSet) == 4);
static_assert(offsetof(VIMRECIPIENT, szBookName) == 8 && offsetof(VIMRECIPIENT, szDisplayName) == 264);
static_assert(offsetof(VIMRECIPIENT, address) == 1288 &&
              offsetof(VIMRECIPIENT, address) + offsetof(VIMADDRESS, szAddress) == 1292);

constexpr std::size_t VIM_ITEM_LABEL_SIZE = 64;
constexpr std::size_t VIM_ITEM_NAME_SIZE = 256;
constexpr std::size_t VIM_ITEM_FILE_SIZE = 260;

// One item of a message: its text, or an attached file.
struct VIMITEMRECORD {
  DWORD dwClass;                        // VIM_ITEM_TEXT, VIM_ITEM_FILE, ...
  char szLabel[VIM_ITEM_LABEL_SIZE];    // what the item holds, in a few words
  char szName[VIM_ITEM_NAME_SIZE];      // the name the sender gave it
  char szFileName[VIM_ITEM_FILE_SIZE];  // the file that holds it
  VIMREF ref;
};
static_assert(sizeof(VIMITEMRECORD) == 592);
static_assert(offsetof(VIMITEMRECORD, szLabel) == 4 && offsetof(VIMITEMRECORD, szName) == 68);
static_assert(offsetof(VIMITEMRECORD, szFileName) == 324 && offsetof(VIMITEMRECORD, ref) == 584);

// A moment in the desktop's local time (attribute VIMA_DATE).
struct VIMDATE {
  DWORD dwReserved;  // 0
  DWORD dwDate;      // year << 16 | month << 8 | day; VIM_NO_DATE: none
  DWORD dwTime;      // hour << 24 | minute << 16 | second << 8; VIM_NO_TIME: none
};
static_assert(sizeof(VIMDATE) == 12 && offsetof(VIMDATE, dwDate) == 4 && offsetof(VIMDATE, dwTime) == 8);
constexpr DWORD VIM_NO_DATE = 0xFFFFFFFFu;
constexpr DWORD VIM_NO_TIME = 0xFFFFFFFFu;

// Attributes.
constexpr DWORD VIMA_ADDRESS = 1;             // VIMADDRESS of an address-book entry
constexpr DWORD VIMA_CONVERSATION = 15;       // text
constexpr DWORD VIMA_DATE = 19;               // VIMDATE: when the message arrived
constexpr DWORD VIMA_DELIVERY_REPORT = 21;    // word: nonzero asks for a delivery report
constexpr DWORD VIMA_SENDER = 34;             // VIMRECIPIENT
constexpr DWORD VIMA_NAME = 53;               // text: an address book's or an entry's name
constexpr DWORD VIMA_SAVE_COPY = 59;          // word: nonzero keeps a copy of what is sent
constexpr DWORD VIMA_ALLOW_GATEWAY = 60;      // word: nonzero lets the message leave through a gateway
constexpr DWORD VIMA_PRIORITY = 71;           // word: VIM_PRIORITY_*
constexpr DWORD VIMA_MATCH_ADDRESS = 73;      // what VIMMatchAddressBook compares with an entry's address
constexpr DWORD VIMA_RECIPIENT = 75;          // VIMRECIPIENT
constexpr DWORD VIMA_REF = 76;                // VIMREF of a message
constexpr DWORD VIMA_READ_REPORT = 79;        // word: nonzero asks for a report when the message is read
constexpr DWORD VIMA_SUBJECT = 91;            // text
constexpr DWORD VIMA_UNREAD = 103;            // word: nonzero while the message is unread

// Priorities (VIMA_PRIORITY).
constexpr WORD VIM_PRIORITY_LOW = 0;
constexpr WORD VIM_PRIORITY_NORMAL = 1;
constexpr WORD VIM_PRIORITY_HIGH = 2;

// Capabilities (VIMQueryCapability).
constexpr WORD VIMC_VERSION = 106;  // DWORD: the version of VIM the library speaks
constexpr DWORD VIM_VERSION = 0x00010000u;

// Item classes.
constexpr DWORD VIM_ITEM_FILE = 6;
constexpr DWORD VIM_ITEM_TEXT = 62;

// Recipient classes.
constexpr WORD VIM_RECIPIENT_BCC = 9;
constexpr WORD VIM_RECIPIENT_CC = 10;
constexpr WORD VIM_RECIPIENT_TO = 97;

// Other values the calls pass.
constexpr WORD VIM_SESSION_NO_UI = 16;      // VIMOpenSession: never ask the user anything
constexpr WORD VIM_MATCH_EXACT = 36;        // VIMMatchAddressBook: whole text, letter case aside
constexpr WORD VIM_FILTER_NONE = 58;        // enumerations: every message or item
constexpr WORD VIM_CHARSET_ANSI = 55;       // code page 1252
constexpr DWORD VIM_ENTITY_PERSON = 101;
constexpr std::int16_t VIM_FORWARD = 1;     // enumerations: from the position on

// Type texts.
constexpr const char* VIM_TYPE_MAIL = "VIM_MAIL";                      // VIMCreateMessage
constexpr const char* VIM_TYPE_TEXT = "VIM_TEXT";                      // VIMOpenMessageItem
constexpr const char* VIM_TYPE_UNWRAPPED_TEXT = "VIM_UNWRAPPED_TEXT";  // VIMSetMessageItem: lines as given

// Statuses.
constexpr VIMSTATUS VIMSTS_SUCCESS = 0;
constexpr VIMSTATUS VIMSTS_FAILURE = 1;
constexpr VIMSTATUS VIMSTS_OUT_OF_MEMORY = 2;
constexpr VIMSTATUS VIMSTS_BAD_PARAM = 3;
constexpr VIMSTATUS VIMSTS_INVALID_OBJECT = 4;       // no such handle
constexpr VIMSTATUS VIMSTS_NOT_INITIALIZED = 5;
constexpr VIMSTATUS VIMSTS_NOT_SUPPORTED = 6;        // attribute, class, type or character set
constexpr VIMSTATUS VIMSTS_NO_POST_OFFICE = 7;
constexpr VIMSTATUS VIMSTS_LOGIN_FAILED = 8;         // unknown user or wrong password
constexpr VIMSTATUS VIMSTS_NO_SUCH_MESSAGE = 9;
constexpr VIMSTATUS VIMSTS_NO_SUCH_BOOK = 10;
constexpr VIMSTATUS VIMSTS_NO_MATCH = 11;
constexpr VIMSTATUS VIMSTS_UNKNOWN_RECIPIENT = 12;
constexpr VIMSTATUS VIMSTS_NO_RECIPIENTS = 13;
constexpr VIMSTATUS VIMSTS_GATEWAY_REFUSED = 14;     // unknown gateway, or gateways not allowed
constexpr VIMSTATUS VIMSTS_FILE_UNREADABLE = 15;     // a file item's file
constexpr VIMSTATUS VIMSTS_STORE_FAILED = 16;        // the post office's files could not be written

// The entry points.
using VIMINITIALIZE = VIMSTATUS WINAPI();
using VIMTERMINATE = VIMSTATUS WINAPI();
using VIMQUERYCAPABILITY = VIMSTATUS WINAPI(WORD wCapability, WORD wSize, LPVOID pValue);
using VIMOPENSESSION = VIMSTATUS WINAPI(LPCSTR pszPostOffice, LPCSTR pszUser, LPCSTR pszPassword,
                                             DWORD dwVersion, WORD wFlags, VIMSESSION* phSession);
using VIMCLOSESESSION = VIMSTATUS WINAPI(VIMSESSION hSession);
// A null name opens the session's inbox.
using VIMOPENMESSAGECONTAINER = VIMSTATUS WINAPI(VIMSESSION hSession, LPCSTR pszName,
                                                      VIMCONTAINER* phContainer);
using VIMCLOSEMESSAGECONTAINER = VIMSTATUS WINAPI(VIMCONTAINER hContainer);
// Fills up to *pwCount values of each attribute, one message after the
// other, starting after *pPosition, which moves on; *pwCount becomes the
// number delivered and *pwMore nonzero when messages follow.
using VIMENUMERATEMESSAGES = VIMSTATUS WINAPI(VIMCONTAINER hContainer, VIMREF* pPosition,
                                                   std::int16_t nDirection, WORD wAttrCount,
                                                   VIMATTRDESC* pAttrs, WORD* pwCount, WORD wFilter,
                                                   LPCVOID pFilterValue, WORD wFlags, WORD* pwMore);
using VIMOPENMESSAGE = VIMSTATUS WINAPI(VIMCONTAINER hContainer, VIMREF message, WORD wFlags,
                                             VIMMESSAGE* phMessage);
using VIMREMOVEMESSAGE = VIMSTATUS WINAPI(VIMCONTAINER hContainer, VIMREF message);
using VIMMARKMESSAGEASREAD = VIMSTATUS WINAPI(VIMCONTAINER hContainer, VIMREF message);
using VIMCREATEMESSAGE = VIMSTATUS WINAPI(VIMSESSION hSession, LPCSTR pszType, VIMMESSAGE* phMessage);
// A message that was sent is closed by the library; one that was not stays
// open for the caller to close.
using VIMSENDMESSAGE = VIMSTATUS WINAPI(VIMMESSAGE hMessage, LPVOID pReserved, WORD wFlags);
using VIMCLOSEMESSAGE = VIMSTATUS WINAPI(VIMMESSAGE hMessage);
using VIMSETMESSAGEHEADER = VIMSTATUS WINAPI(VIMMESSAGE hMessage, DWORD dwAttribute, DWORD dwSize,
                                                  LPCVOID pValue);
using VIMGETMESSAGEHEADER = VIMSTATUS WINAPI(VIMMESSAGE hMessage, WORD wAttrCount, VIMATTRDESC* pAttrs);
using VIMSETMESSAGERECIPIENT = VIMSTATUS WINAPI(VIMMESSAGE hMessage, WORD wClass,
                                                     const VIMRECIPIENT* pRecipient);
using VIMENUMERATEMESSAGERECIPIENTS = VIMSTATUS WINAPI(VIMMESSAGE hMessage, WORD wClass, VIMREF* pPosition,
                                                            std::int16_t nDirection, WORD wAttrCount,
                                                            VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore);
// A text item takes the bytes of the buffer; a file item the file named.
using VIMSETMESSAGEITEM = VIMSTATUS WINAPI(VIMMESSAGE hMessage, WORD wClass, LPCSTR pszType,
                                                LPCSTR pszFileName, WORD wFlags, const VIMBUFFERDESC* pBuffer);
using VIMENUMERATEMESSAGEITEMS = VIMSTATUS WINAPI(VIMMESSAGE hMessage, VIMREF* pPosition,
                                                       std::int16_t nDirection, WORD* pwCount,
                                                       VIMITEMRECORD* pItems, WORD wFilter, LPCVOID pFilterValue,
                                                       WORD* pwMore);
using VIMOPENMESSAGEITEM = VIMSTATUS WINAPI(VIMMESSAGE hMessage, VIMREF item, LPCSTR pszType, WORD wCharSet,
                                                 VIMITEM* phItem);
// Delivers the next bytes of the item, up to the room; 0 bytes at its end.
using VIMREADMESSAGEITEM = VIMSTATUS WINAPI(VIMITEM hItem, VIMBUFFERDESC* pBuffer);
using VIMCLOSEMESSAGEITEM = VIMSTATUS WINAPI(VIMITEM hItem);
using VIMENUMERATEADDRESSBOOKS = VIMSTATUS WINAPI(VIMSESSION hSession, VIMREF* pPosition,
                                                       std::int16_t nDirection, WORD wAttrCount,
                                                       VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore);
using VIMOPENADDRESSBOOK = VIMSTATUS WINAPI(VIMSESSION hSession, LPCSTR pszName, VIMADDRESSBOOK* phBook);
// Finds the first entry after *pEntry (0: from the first) whose attribute
// matches the value; *pEntry becomes its reference.
using VIMMATCHADDRESSBOOK = VIMSTATUS WINAPI(VIMADDRESSBOOK hBook, LPCSTR pszEntryType, WORD wScope,
                                                  WORD wReserved, DWORD dwAttribute, LPCSTR pszValue,
                                                  WORD wMatch, VIMREF* pEntry, WORD wFlags);
using VIMGETABENTRYATTRIBUTES = VIMSTATUS WINAPI(VIMADDRESSBOOK hBook, VIMREF entry, WORD wReserved,
                                                      WORD wAttrCount, VIMATTRDESC* pAttrs);
using VIMCLOSEADDRESSBOOK = VIMSTATUS WINAPI(VIMADDRESSBOOK hBook);

using LPVIMINITIALIZE = VIMINITIALIZE*;
using LPVIMTERMINATE = VIMTERMINATE*;
using LPVIMQUERYCAPABILITY = VIMQUERYCAPABILITY*;
using LPVIMOPENSESSION = VIMOPENSESSION*;
using LPVIMCLOSESESSION = VIMCLOSESESSION*;
using LPVIMOPENMESSAGECONTAINER = VIMOPENMESSAGECONTAINER*;
using LPVIMCLOSEMESSAGECONTAINER = VIMCLOSEMESSAGECONTAINER*;
using LPVIMENUMERATEMESSAGES = VIMENUMERATEMESSAGES*;
using LPVIMOPENMESSAGE = VIMOPENMESSAGE*;
using LPVIMREMOVEMESSAGE = VIMREMOVEMESSAGE*;
using LPVIMMARKMESSAGEASREAD = VIMMARKMESSAGEASREAD*;
using LPVIMCREATEMESSAGE = VIMCREATEMESSAGE*;
using LPVIMSENDMESSAGE = VIMSENDMESSAGE*;
using LPVIMCLOSEMESSAGE = VIMCLOSEMESSAGE*;
using LPVIMSETMESSAGEHEADER = VIMSETMESSAGEHEADER*;
using LPVIMGETMESSAGEHEADER = VIMGETMESSAGEHEADER*;
using LPVIMSETMESSAGERECIPIENT = VIMSETMESSAGERECIPIENT*;
using LPVIMENUMERATEMESSAGERECIPIENTS = VIMENUMERATEMESSAGERECIPIENTS*;
using LPVIMSETMESSAGEITEM = VIMSETMESSAGEITEM*;
using LPVIMENUMERATEMESSAGEITEMS = VIMENUMERATEMESSAGEITEMS*;
using LPVIMOPENMESSAGEITEM = VIMOPENMESSAGEITEM*;
using LPVIMREADMESSAGEITEM = VIMREADMESSAGEITEM*;
using LPVIMCLOSEMESSAGEITEM = VIMCLOSEMESSAGEITEM*;
using LPVIMENUMERATEADDRESSBOOKS = VIMENUMERATEADDRESSBOOKS*;
using LPVIMOPENADDRESSBOOK = VIMOPENADDRESSBOOK*;
using LPVIMMATCHADDRESSBOOK = VIMMATCHADDRESSBOOK*;
using LPVIMGETABENTRYATTRIBUTES = VIMGETABENTRYATTRIBUTES*;
using LPVIMCLOSEADDRESSBOOK = VIMCLOSEADDRESSBOOK*;
