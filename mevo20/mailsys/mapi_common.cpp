#include "mailsys/mapi_common.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "handheld/hh_categories.h"
#include "log/sync_log.h"
#include "os/win32.h"
#include "resources/conduit_strings.h"
#include "settings/mail_settings.h"
#include "text/address.h"

namespace {

// The fixed positions of "YYYY/MM/DD HH:MM": first character and length.
struct DateField {
  int first;
  int length;
};
// In "2001/03/09 14:05" the month starts at 5 and reads "03"; the minute ends at 14 + 2 = 16, the
// length demanded below.
constexpr DateField kYear{0, 4}, kMonth{5, 2}, kDay{8, 2}, kHour{11, 2}, kMinute{14, 2};
constexpr std::size_t kDateTextLength = 16;

// The leading decimal number of one field, as the C run-time reads it; a
// field that does not start with a number gives 0.
int FieldValue(const char* pszDate, DateField field) {
  // The longest field has 4 characters, so zeros remain behind it to stop strtol. The copy does
  // not stop at a terminator, so the caller must have checked the text's length.
  char digits[8] = {};
  std::memcpy(digits, pszDate + field.first, static_cast<std::size_t>(field.length));
  return static_cast<int>(std::strtol(digits, nullptr, 10));
}

CString TextOrEmpty(LPCSTR psz) { return CString(psz); }

// The address and display name of a recipient as Simple MAPI describes it:
// the typed address (or the name, when the address is missing) in handheld
// form, and the display name from the name, else from a typed address.
void TakeNames(const MapiRecipDesc& desc, CString& rAddress, CString& rName) {
  rAddress = NormalizeAddress(TextOrEmpty(desc.lpszAddress ? desc.lpszAddress : desc.lpszName));
  rName = desc.lpszName ? ParseDisplayName(desc.lpszName) : CString();
  // Also applies when a name was given but ParseDisplayName left nothing of it.
  if (rName.IsEmpty() && desc.lpszAddress) rName = NameFromAddress(desc.lpszAddress);
}

}  // namespace

CMapiCommon::CMapiCommon(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMailSync(pfnProgress, pSyncProperties) {}

CMapiCommon::CMapiCommon() = default;

CMapiCommon::~CMapiCommon() = default;

int CMapiCommon::KeepsMailIds() { return 0; }

CString CMapiCommon::Profile() { return Settings().GetProfile(); }
CString CMapiCommon::Password() { return Settings().GetPassword(); }

LONG CMapiCommon::TakeFoundMailId(LONG status, const char (&found)[CUR_MAIL_ID_SIZE]) {
  if (status == MAPI_E_NO_MESSAGES) {
    m_szCurMailId[0] = '\0';
    return 0;
  }
  if (status == 0 && !std::memchr(found, '\0', sizeof found)) status = MAPI_E_FAILURE;
  if (status == 0) std::memcpy(m_szCurMailId, found, sizeof found);
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_FOUND, nullptr);
}

void CMapiCommon::DeleteAttachmentFiles() {
  if (!m_pReadMessage || !m_pReadMessage->lpFiles) return;
  for (ULONG i = 0; i < m_pReadMessage->nFileCount; ++i) {
    // An attachment without a path is skipped. The result of the deletion is ignored, so a file
    // that cannot be deleted stays without a report.
    if (LPCSTR path = m_pReadMessage->lpFiles[i].lpszPathName) DeleteFileA(path);
  }
}

void CMapiCommon::TakeResolvedRecipient(CString (*pfnDisplayName)(const char*), std::unique_ptr<CString>& rpDisplayName,
                                        std::unique_ptr<CString>& rpAddress) {
  // Set even when the recipient has neither name nor address: being found is what counts. The
  // caller must have a non-null m_pResolvedRecip.
  m_bRecipResolved = true;
  const MapiRecipDesc& found = *m_pResolvedRecip;
  rpDisplayName = found.lpszName ? std::make_unique<CString>(pfnDisplayName(found.lpszName)) : nullptr;
  rpAddress = found.lpszAddress ? std::make_unique<CString>(found.lpszAddress) : nullptr;
}

void CMapiCommon::BuildDesktopMail(CMessage* pMessage) {
  m_OutMessage.ulReserved = 0;
  m_OutMessage.lpszMessageType = nullptr;
  // The id only names the message in hand; one that does not fit is never
  // cut into the name of another message.
  const CString& id = pMessage->m_strMailId;
  // The strict comparison leaves room for the terminator: with a 512-byte buffer, an id of 511
  // characters is copied and one of 512 gives the empty id.
  if (static_cast<std::size_t>(id.GetLength()) < sizeof m_szCurMailId)
    std::memcpy(m_szCurMailId, static_cast<const char*>(id), static_cast<std::size_t>(id.GetLength()) + 1);
  else
    m_szCurMailId[0] = '\0';

  CString subject = pMessage->m_nPriority == PRIORITY_HIGH ? ConduitString(IDS_HIGH_PRIORITY_PREFIX) : CString();
  subject += pMessage->m_strSubject.Get();
  // The prefix is added before the cut, so a long subject loses its tail and keeps the mark: a
  // 6-character prefix would leave 250 characters of the subject.
  m_OutMessage.lpszSubject = OutText(subject.Left(MAPI_SUBJECT_LENGTH));

  SetMailTime(&pMessage->m_Date);
  // OutText takes a copy, so a later date conversion in the same buffer cannot change the outgoing
  // message.
  m_OutMessage.lpszDateReceived = OutText(m_szMailDate);
  m_OutMessage.lpszConversationID = OutText(pMessage->m_strConversationId);

  m_OutMessage.flFlags = (pMessage->m_bConfirmRead == 1 ? MAPI_RECEIPT_REQUESTED : 0) |
                         (pMessage->m_bRead == 0 ? MAPI_UNREAD : 0);

  m_pOutOriginator = std::make_unique<MapiRecipDesc>();
  m_pOutOriginator->ulRecipClass = MAPI_ORIG;
  m_pOutOriginator->lpszName = OutText(pMessage->m_strFromName);
  m_pOutOriginator->lpszAddress = OutText(pMessage->m_strFromAddr);
  m_OutMessage.lpOriginator = m_pOutOriginator.get();

  // The message's own counts size the array, and the loop below stops at whichever is smaller,
  // this room or the list. Counts of 2, 1 and 0 with five listed recipients fill three entries. A
  // negative sum must not become a huge unsigned size, hence the 0.
  const LONG nRoom = pMessage->m_nToCount + pMessage->m_nCcCount + pMessage->m_nBccCount;
  m_pOutRecips = std::make_unique<MapiRecipDesc[]>(static_cast<std::size_t>(nRoom > 0 ? nRoom : 0));
  m_OutMessage.lpRecips = m_pOutRecips.get();
  m_OutMessage.nRecipCount = 0;
  m_OutMessage.nFileCount = 0;
  m_OutMessage.lpFiles = nullptr;
  const CRecipientMgr& recipients = *pMessage->m_pRecipients;
  for (int i = 0; i < recipients.GetCount() && static_cast<LONG>(m_OutMessage.nRecipCount) < nRoom; ++i)
    AddOutRecipient(*recipients.GetAt(i));

  CString body = pMessage->m_strBody;
  // Without mail preferences there is no signature text, so the body goes out as it is.
  if (pMessage->m_bSignature && m_pMailPrefs) body += "\r\n" + m_pMailPrefs->m_strSignature;
  m_OutMessage.lpszNoteText = OutText(body);
}

// Fills the next entry of the recipient array: as Simple MAPI resolves the
// address, else the name; as the handheld gave it when neither resolves.
void CMapiCommon::AddOutRecipient(const CRecipient& recipient) {
  // The count doubles as the index of the next free entry; the loop in BuildDesktopMail guarantees
  // there is room.
  MapiRecipDesc& entry = m_pOutRecips[m_OutMessage.nRecipCount++];
  entry.ulRecipClass = static_cast<ULONG>(recipient.m_nType);
  entry.ulEIDSize = 0;
  entry.lpEntryID = nullptr;

  for (const CString* pText : {&recipient.m_strAddress, &recipient.m_strName}) {
    std::unique_ptr<CString> pName, pAddress;
    m_bRecipResolved = false;
    // The status is ignored because the flag, cleared just before, is the answer. A resolved
    // address ends the loop, so the name is tried only after the address fails.
    ResolveName(*pText, pName, pAddress);
    if (!m_bRecipResolved) continue;
    entry.lpszName = pName ? OutText(*pName) : nullptr;
    entry.lpszAddress = pAddress ? OutText(*pAddress) : nullptr;
    return;
  }
  entry.lpszAddress = OutText(recipient.m_strAddress);
  entry.lpszName = OutText(recipient.m_strName.IsEmpty() ? recipient.m_strAddress : recipient.m_strName);
}

LPSTR CMapiCommon::OutText(const CString& text) {
  const std::size_t size = static_cast<std::size_t>(text.GetLength()) + 1;
  auto copy = std::make_unique<char[]>(size);
  std::memcpy(copy.get(), static_cast<const char*>(text), size);
  m_OutTexts.push_back(std::move(copy));
  // The pointer stays good while the vector grows, since growth moves the owning pointers and not
  // the characters.
  return m_OutTexts.back().get();
}

// Clears the pointers before freeing what they refer to, so m_OutMessage does not keep addresses
// of released storage.
void CMapiCommon::ReleaseDesktopMail() {
  m_OutMessage.lpszSubject = nullptr;
  m_OutMessage.lpszNoteText = nullptr;
  m_OutMessage.lpszDateReceived = nullptr;
  m_OutMessage.lpszConversationID = nullptr;
  m_OutMessage.lpFiles = nullptr;
  m_OutMessage.nFileCount = 0;
  m_OutMessage.lpOriginator = nullptr;
  m_OutMessage.lpRecips = nullptr;
  m_OutMessage.nRecipCount = 0;
  m_pOutOriginator.reset();
  m_pOutRecips.reset();
  m_OutTexts.clear();
}

// Expects a fresh message: recipients are appended to its list, while the counts cover this read
// alone.
void CMapiCommon::ConvertDesktopMail(CMessage* pMessage) {
  const MapiMessage& read = *m_pReadMessage;
  pMessage->m_nRecState = RECSTATE_UNCHANGED;
  pMessage->m_nRecordId = 0;
  pMessage->m_nCategory = CATEGORY_INBOX;
  pMessage->m_bHHRead = 0;
  pMessage->m_bRemove = 0;
  pMessage->m_bOnHandheld = 0;

  // MapiMessage carries no id of its own, so it comes from the find-next step that led to this
  // read.
  pMessage->m_strMailId = CString(m_szCurMailId);
  pMessage->m_MailRef = m_CurMailRef;
  pMessage->m_bRead = (read.flFlags & MAPI_UNREAD) ? 0 : 1;

  pMessage->m_Date = CTime(0);
  if (read.lpszDateReceived) {
    // strncpy adds no terminator when the text fills the space, so the last byte is set by hand.
    std::strncpy(m_szMailDate, read.lpszDateReceived, sizeof m_szMailDate - 1);
    m_szMailDate[sizeof m_szMailDate - 1] = '\0';
    GetMailTime(&pMessage->m_Date);
  }

  pMessage->m_strSubject = TextOrEmpty(read.lpszSubject);
  if (read.lpOriginator) {
    CString address, name;
    TakeNames(*read.lpOriginator, address, name);
    pMessage->m_strFromAddr = address;
    pMessage->m_strFromName = name;
  }

  CString body;
  // Attachments are represented in the body by a line with their number, placed ahead of the text.
  if (read.nFileCount > 0) {
    body.Format(ConduitString(IDS_ATTACHMENTS_ON_DESKTOP), static_cast<int>(read.nFileCount));
    body += "\r\n\r\n";
  }
  pMessage->m_strBody = body + TextOrEmpty(read.lpszNoteText);

  pMessage->m_nPriority = PRIORITY_NORMAL;
  pMessage->m_bConfirmDelivery = 0;
  pMessage->m_bSignature = 0;
  pMessage->m_bConfirmRead = (read.flFlags & MAPI_RECEIPT_REQUESTED) ? 1 : 0;
  pMessage->m_strConversationId = TextOrEmpty(read.lpszConversationID);

  LONG counts[4] = {};  // by recipient type; 0 counts nothing
  for (ULONG i = 0; i < read.nRecipCount; ++i) {
    const MapiRecipDesc& desc = read.lpRecips[i];
    auto recipient = std::make_unique<CRecipient>();
    // The check keeps the index within counts. A recipient of another class is still listed, with
    // the type its constructor gave it, but is not counted.
    if (desc.ulRecipClass == MAPI_TO || desc.ulRecipClass == MAPI_CC || desc.ulRecipClass == MAPI_BCC) {
      recipient->m_nType = static_cast<LONG>(desc.ulRecipClass);
      ++counts[desc.ulRecipClass];
    }
    TakeNames(desc, recipient->m_strAddress, recipient->m_strName);
    pMessage->m_pRecipients->Add(recipient.release());
  }
  pMessage->m_nToCount = counts[MAPI_TO];
  pMessage->m_nCcCount = counts[MAPI_CC];
  pMessage->m_nBccCount = counts[MAPI_BCC];
  pMessage->m_nReserved1 = 0;
  pMessage->m_nReserved2 = 0;
}

void CMapiCommon::GetMailTime(CTime* pTime) {
  // The text may come from the mail system with any length; positions past
  // its end would be whatever an earlier text left in the buffer.
  if (strnlen(m_szMailDate, sizeof m_szMailDate) < kDateTextLength) {
    *pTime = CTime(0);
    return;
  }
  int month = FieldValue(m_szMailDate, kMonth);
  // A month out of range or unreadable becomes December: "2001/00/05 10:00" is taken as 5 December
  // 2001.
  if (month < 1 || month > 12) month = 12;
  *pTime = CTime(FieldValue(m_szMailDate, kYear), month, FieldValue(m_szMailDate, kDay),
                 FieldValue(m_szMailDate, kHour), FieldValue(m_szMailDate, kMinute), 0);
}

void CMapiCommon::SetMailTime(const CTime* pTime) {
  // Emptied first, so the early return leaves no earlier date behind.
  m_szMailDate[0] = '\0';
  struct tm local {};
  if (pTime->GetTime() == 0 || !pTime->GetLocalTm(&local)) return;
  // tm counts years from 1900 and months from 0: 101, 2, 9, 14, 5 gives "2001/03/09 14:05".
  // Seconds are dropped.
  std::snprintf(m_szMailDate, sizeof m_szMailDate, "%d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
}
