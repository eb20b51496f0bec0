// The conversions between a CMessage and a VIM message: the outgoing
// message written into m_hVimMessage, and the message read from it.
#include <algorithm>
#include <memory>
#include <string>

#include "conmgr20.h"
#include "resources/conduit_strings.h"
#include "mailsys/vim_fields.h"
#include "mailsys/vim_sync.h"
#include "settings/mail_settings.h"
#include "text/address.h"

namespace {

// Subjects handed to VIM are cut to this many characters.
constexpr int VIM_SUBJECT_LENGTH = 256;
// Time handed to the sync manager before each chunk of message text.
constexpr WORD YIELD_PER_CHUNK = 10;

// One table serves both directions. WriteRecipient looks a class up by nType, and ReadRecipients
// makes one pass per row, so the row order is also the order in which recipients are added to a
// message read from VIM.
struct RecipientClass {
  LONG nType;  // CRecipient::m_nType
  WORD wClass;
};
constexpr RecipientClass kRecipientClasses[] = {
    {RECIPIENT_TO, VIM_RECIPIENT_TO}, {RECIPIENT_CC, VIM_RECIPIENT_CC}, {RECIPIENT_BCC, VIM_RECIPIENT_BCC}};

// A value that is neither high nor low becomes normal, here and in PriorityOf, so an unexpected
// number still gives a usable priority.
WORD VimPriority(LONG nPriority) {
  if (nPriority == PRIORITY_HIGH) return VIM_PRIORITY_HIGH;
  if (nPriority == PRIORITY_LOW) return VIM_PRIORITY_LOW;
  return VIM_PRIORITY_NORMAL;
}

LONG PriorityOf(WORD wPriority) {
  if (wPriority == VIM_PRIORITY_LOW) return PRIORITY_LOW;
  if (wPriority == VIM_PRIORITY_HIGH) return PRIORITY_HIGH;
  return PRIORITY_NORMAL;
}

// An address that names its gateway: " at " with something after it.
bool HasGateway(const CString& address) {
  // " at " is four characters long, so at + 4 is the index just after it. "ANN at HUB" has 3 + 4 =
  // 7 below its length 10 and passes; "ANN at " has 7 against length 7 and does not.
  const int at = address.Find(" at ");
  return at >= 0 && at + 4 < address.GetLength();
}

// The address and display name of a person as VIM describes it.
void TakeNames(const VIMRECIPIENT& person, CString& rAddress, CString& rName) {
  // The raw address is kept beside the normalized one because NameFromAddress, used when the
  // display name yields nothing, works on the text as VIM gave it.
  const CString address = FieldText(person.address.szAddress);
  rAddress = NormalizeAddress(address);
  rName = ParseDisplayName(FieldText(person.szDisplayName));
  if (rName.IsEmpty()) rName = NameFromAddress(address);
}

}  // namespace

// Works on the m_hVimMessage that SendMail has just created. It returns nothing, so the outcome is
// left in m_nBuildStatus, which SendMail checks before it sends. The status starts as
// MAIL_LIBRARY_MISSING so that the early return below already reports a failure.
void CVimSync::BuildDesktopMail(CMessage* pMessage) {
  m_nBuildStatus = MAIL_LIBRARY_MISSING;
  const auto setHeader = Entry<LPVIMSETMESSAGEHEADER>("VIMSetMessageHeader");
  if (!setHeader) return;

  // Failed header writes go unnoticed: the message still goes, as well as
  // VIM can carry it.
  const CString subject = pMessage->m_strSubject.Get().Left(VIM_SUBJECT_LENGTH);
  setHeader(m_hVimMessage, VIMA_SUBJECT, static_cast<DWORD>(subject.GetLength()), static_cast<const char*>(subject));
  const CString& conversation = pMessage->m_strConversationId;
  setHeader(m_hVimMessage, VIMA_CONVERSATION, static_cast<DWORD>(conversation.GetLength()),
            static_cast<const char*>(conversation));
  // The flags are copied into WORDs because VIM gets a bare pointer and a size; the variable
  // behind the pointer must be exactly as wide as the size says.
  const WORD readReport = static_cast<WORD>(pMessage->m_bConfirmRead);
  const WORD deliveryReport = static_cast<WORD>(pMessage->m_bConfirmDelivery);
  const WORD priority = VimPriority(pMessage->m_nPriority);
  const WORD yes = 1;
  setHeader(m_hVimMessage, VIMA_READ_REPORT, sizeof readReport, &readReport);
  setHeader(m_hVimMessage, VIMA_DELIVERY_REPORT, sizeof deliveryReport, &deliveryReport);
  setHeader(m_hVimMessage, VIMA_PRIORITY, sizeof priority, &priority);
  setHeader(m_hVimMessage, VIMA_SAVE_COPY, sizeof yes, &yes);
  setHeader(m_hVimMessage, VIMA_ALLOW_GATEWAY, sizeof yes, &yes);

  const CRecipientMgr& recipients = *pMessage->m_pRecipients;
  for (int i = 0; i < recipients.GetCount(); ++i) {
    // The first status other than 0 ends the build before the text is written; SendMail then
    // closes the message instead of sending it.
    if (const LONG status = WriteRecipient(*recipients.GetAt(i))) {
      m_nBuildStatus = status;
      return;
    }
  }
  m_nBuildStatus = WriteText(*pMessage);
}

LONG CVimSync::WriteRecipient(const CRecipient& recipient) {
  const auto classOf = std::find_if(std::begin(kRecipientClasses), std::end(kRecipientClasses),
                                    [&](const RecipientClass& c) { return c.nType == recipient.m_nType; });
  // A type outside the table gives 0, which BuildDesktopMail takes as no failure and goes on to
  // the next recipient.
  if (classOf == std::end(kRecipientClasses)) return 0;
  const auto setRecipient = Entry<LPVIMSETMESSAGERECIPIENT>("VIMSetMessageRecipient");
  if (!setRecipient) return MAIL_LIBRARY_MISSING;

  // Big enough for one stack frame, but not for several.
  auto record = std::make_unique<VIMRECIPIENT>();
  record->dwEntityType = VIM_ENTITY_PERSON;
  record->dwNameCharSet = VIM_CHARSET_ANSI;
  record->address.dwCharSet = VIM_CHARSET_ANSI;
  const CString address = GatewayAddress(recipient.m_strAddress);
  // On a hit FindInAddressBooks has put the book into the record, and only the searched text is
  // added, as the display name. On a miss the address itself must reach VIM, together with the
  // recipient's own name.
  if (FindInAddressBooks(address, *record) == 0) {
    // The book that knows the address names the person.
    record->address.szAddress[0] = '\0';
    SetFieldText(record->szDisplayName, address);
  } else {
    SetFieldText(record->address.szAddress, address);
    SetFieldText(record->szDisplayName, recipient.m_strName);
  }
  return setRecipient(m_hVimMessage, classOf->wClass, record.get());
}

CString CVimSync::GatewayAddress(const CString& strAddress) {
  // Only an address with an at sign and no gateway yet is changed. The HasGateway test keeps a
  // second " at " from being added to an address that already names one.
  if (!HasAtSign(strAddress) || HasGateway(strAddress)) return strAddress;
  CString gateway = Settings().GetGateway();
  // The settings come first; the string table's default only fills in for an empty gateway, since
  // the address would otherwise end in a bare " at ".
  if (gateway.IsEmpty()) gateway = ConduitString(IDS_DEFAULT_GATEWAY);
  return NormalizeAddress(strAddress) + " at " + gateway;
}

LONG CVimSync::WriteText(const CMessage& message) {
  // The signature is added to a copy, so the message keeps its own body and a second attempt to
  // send it does not add the signature twice.
  CString body = message.m_strBody;
  if (message.m_bSignature == 1 && m_pMailPrefs) body += "\r\n" + m_pMailPrefs->m_strSignature;
  const auto setItem = Entry<LPVIMSETMESSAGEITEM>("VIMSetMessageItem");
  if (!setItem) return MAIL_LIBRARY_MISSING;
  std::string text = body.str();
  // The descriptor points into text, which must therefore stay alive and unchanged until setItem
  // returns. The size leaves out the terminator.
  const VIMBUFFERDESC buffer{static_cast<DWORD>(text.size()), text.data(), 0, 0};
  return setItem(m_hVimMessage, VIM_ITEM_TEXT, VIM_TYPE_UNWRAPPED_TEXT, nullptr, 0, &buffer);
}

// Called by ReadMail with m_hVimMessage open. All six entry points are checked first, because the
// Read methods below call theirs without a test; a new VIM call in one of them needs a check here
// too. When one is missing, the message is left as it was passed in.
void CVimSync::ConvertDesktopMail(CMessage* pMessage) {
  if (!Entry<LPVIMGETMESSAGEHEADER>("VIMGetMessageHeader") ||
      !Entry<LPVIMENUMERATEMESSAGEITEMS>("VIMEnumerateMessageItems") ||
      !Entry<LPVIMENUMERATEMESSAGERECIPIENTS>("VIMEnumerateMessageRecipients") ||
      !Entry<LPVIMOPENMESSAGEITEM>("VIMOpenMessageItem") || !Entry<LPVIMREADMESSAGEITEM>("VIMReadMessageItem") ||
      !Entry<LPVIMCLOSEMESSAGEITEM>("VIMCloseMessageItem"))
    return;

  pMessage->m_nRecState = RECSTATE_UNCHANGED;
  pMessage->m_nRecordId = 0;
  pMessage->m_nCategory = 0;
  pMessage->m_bHHRead = 0;
  pMessage->m_bRemove = 0;
  pMessage->m_bOnHandheld = 0;
  // The message gets its own copy of the reference, since m_CurMailRef moves on with the next
  // FindNextMail.
  pMessage->m_MailRef = m_CurMailRef;
  // VIM reports unread and the message stores read, so the flag is turned round: 0 gives 1,
  // anything else 0. The index is the one FindNextMail used for the reference, held to the last
  // slot, 9, so that it stays inside the array.
  pMessage->m_bRead = m_wEnumUnread[std::min<WORD>(m_wEnumIndex, ENUM_BATCH - 1)] == 0 ? 1 : 0;

  ReadHeaders(*pMessage);
  ReadItems(*pMessage);
  ReadRecipients(*pMessage);
}

void CVimSync::ReadHeaders(CMessage& message) {
  const auto getHeader = Entry<LPVIMGETMESSAGEHEADER>("VIMGetMessageHeader");
  // Whatever the call does not fill stays empty.
  auto sender = std::make_unique<VIMRECIPIENT>();
  // FieldText reads at most the array's 256 bytes, so a subject that fills it without a terminator
  // is still read within bounds.
  char subject[VIM_SUBJECT_LENGTH] = {};
  VIMDATE date{};
  WORD priority = 0, readReport = 0;
  VIMATTRDESC headers[] = {{VIMA_SENDER, sizeof(VIMRECIPIENT), sender.get()},
                           {VIMA_SUBJECT, sizeof subject, subject},
                           {VIMA_DATE, sizeof date, &date},
                           {VIMA_PRIORITY, sizeof priority, &priority},
                           {VIMA_READ_REPORT, sizeof readReport, &readReport}};
  getHeader(m_hVimMessage, std::size(headers), headers);

  CString fromAddress;
  TakeNames(*sender, fromAddress, message.m_strFromName);
  message.m_strFromAddr = fromAddress;
  // GetMailTime takes its input from these two fields, not from arguments, so both must be set
  // before the call. If VIM filled in no date, they are 0 and the message gets time 0.
  m_dwVimDate = date.dwDate;
  m_dwVimTime = date.dwTime;
  GetMailTime(&message.m_Date);
  message.m_strSubject = FieldText(subject);
  message.m_nPriority = PriorityOf(priority);
  message.m_bConfirmRead = readReport;

  // Asked for in a call of its own, so that a failure here gives 0 for this flag alone and leaves
  // the five headers above untouched.
  WORD deliveryReport = 0;
  VIMATTRDESC delivery{VIMA_DELIVERY_REPORT, sizeof deliveryReport, &deliveryReport};
  message.m_bConfirmDelivery = getHeader(m_hVimMessage, 1, &delivery) == 0 ? deliveryReport : 0;
  message.m_bSignature = 0;
  message.m_strConversationId = CString();
}

// Walks the items in VIM's order. Text items are appended to the body at once, while file items
// are only listed by name; the list is put in front of the body at the end, wherever the files
// stood among the items.
void CVimSync::ReadItems(CMessage& message) {
  const auto enumerate = Entry<LPVIMENUMERATEMESSAGEITEMS>("VIMEnumerateMessageItems");
  CString attachments;
  // Starts at zero and is handed back to VIM on each call; it has to live outside the loop, or
  // every call would begin at the first item again.
  VIMREF position{};
  auto item = std::make_unique<VIMITEMRECORD>();
  for (;;) {
    *item = {};
    // One item per call; a count above one would name items this buffer
    // does not hold.
    WORD count = 1, more = 0;
    if (enumerate(m_hVimMessage, &position, VIM_FORWARD, &count, item.get(), VIM_FILTER_NONE, nullptr, &more) != 0 ||
        count == 0)
      break;
    if (item->dwClass == VIM_ITEM_TEXT) {
      message.m_strBody += ReadText(item->ref);
    } else if (item->dwClass == VIM_ITEM_FILE) {
      // The heading is fetched with the first file only, so an empty attachments string also means
      // that there were no files.
      if (attachments.IsEmpty()) attachments = ConduitString(IDS_FILES_ON_DESKTOP);
      CString name = FieldText(item->szName);
      if (name.IsEmpty()) name = FieldText(item->szFileName);
      // A file named PLAN.DOC with the label Draft adds an indented line "PLAN.DOC (Draft)";
      // without a label the brackets are left out.
      attachments += "\r\n\t" + name;
      const CString label = FieldText(item->szLabel);
      if (!label.IsEmpty()) attachments += " (" + label + ")";
    }
    if (!more) break;
  }
  if (!attachments.IsEmpty()) message.m_strBody = attachments + "\r\n\r\n" + message.m_strBody;
}

// An item that cannot be opened gives an empty text. A read that fails part way ends the loop, and
// the chunks read up to then are returned.
CString CVimSync::ReadText(const VIMREF& itemRef) {
  const auto open = Entry<LPVIMOPENMESSAGEITEM>("VIMOpenMessageItem");
  const auto read = Entry<LPVIMREADMESSAGEITEM>("VIMReadMessageItem");
  const auto close = Entry<LPVIMCLOSEMESSAGEITEM>("VIMCloseMessageItem");
  VIMITEM item = 0;
  if (open(m_hVimMessage, itemRef, VIM_TYPE_TEXT, VIM_CHARSET_ANSI, &item) != 0) return CString();
  std::string text;
  auto chunk = std::make_unique<char[]>(VIM_TEXT_CHUNK);
  // dwSize works both ways: the room in the chunk when the call starts, the number of bytes
  // delivered when it returns.
  VIMBUFFERDESC buffer{VIM_TEXT_CHUNK, chunk.get(), 0, 0};
  for (;;) {
    SyncYieldCycles(YIELD_PER_CHUNK);
    // The size goes back as VIM returned it, never above the chunk's room.
    buffer.dwSize = std::min(buffer.dwSize, VIM_TEXT_CHUNK);
    if (read(item, &buffer) != 0 || buffer.dwSize == 0) break;
    text.append(chunk.get(), std::min(buffer.dwSize, VIM_TEXT_CHUNK));
  }
  // Every way out of the loop leads here, so an opened item is closed after a failed read as well.
  close(item);
  return CString(text.data(), static_cast<int>(text.size()));
}

void CVimSync::ReadRecipients(CMessage& message) {
  const auto enumerate = Entry<LPVIMENUMERATEMESSAGERECIPIENTS>("VIMEnumerateMessageRecipients");
  auto record = std::make_unique<VIMRECIPIENT>();
  // Indexed directly by nType, so a row added to kRecipientClasses must have a type from 0 to 3.
  LONG counts[4] = {};  // by recipient type
  for (const RecipientClass& pass : kRecipientClasses) {
    // A fresh position for each class; one left over from the class before would not stand at the
    // start of this one.
    VIMREF position{};
    for (;;) {
      *record = {};
      VIMATTRDESC attr{VIMA_RECIPIENT, sizeof(VIMRECIPIENT), record.get()};
      WORD count = 1, more = 0;
      if (enumerate(m_hVimMessage, pass.wClass, &position, VIM_FORWARD, 1, &attr, &count, &more) != 0 || count == 0)
        break;
      auto recipient = std::make_unique<CRecipient>();
      recipient->m_nType = pass.nType;
      TakeNames(*record, recipient->m_strAddress, recipient->m_strName);
      // release() ends the unique_ptr's ownership; without it the recipient would be deleted at
      // the end of this pass while the list still pointed to it.
      message.m_pRecipients->Add(recipient.release());
      ++counts[pass.nType];
      if (!more) break;
    }
  }
  message.m_nToCount = counts[RECIPIENT_TO];
  message.m_nCcCount = counts[RECIPIENT_CC];
  message.m_nBccCount = counts[RECIPIENT_BCC];
}
