#include "inbox.h"

#include <algorithm>
#include <cstring>

#include "attachments.h"
#include "attributes.h"
#include "mailbox/text.h"
#include "messages.h"
#include "os/host_ext.h"

namespace vim32 {
namespace {

using mailbox::MailFolder;

// Where an enumeration of the inbox goes on: after the message the position
// names (the messages are in the order of their ids), or after where the
// last one delivered stood, even when it has gone since; a zero position
// starts a walk over a fresh listing. Null: from the start.
VIMSTATUS StartOf(const Container& inbox, const VIMREF& position, std::optional<std::string>& rAfter) {
  rAfter.reset();
  if (IsZeroRef(position)) return VIMSTS_SUCCESS;
  if (SameRef(position, inbox.lastRef)) {
    rAfter = inbox.lastId;
    return VIMSTS_SUCCESS;
  }
  const auto entry = FindByRef(*inbox.session, position);
  if (!entry) return VIMSTS_BAD_PARAM;
  rAfter = entry->id;
  return VIMSTS_SUCCESS;
}

// A position within a fixed list (items, recipients, books): how many were
// delivered before.
std::size_t ListStart(const VIMREF* pPosition) { return pPosition->dwHigh == 0 ? pPosition->dwLow : SIZE_MAX; }

// A null result means an unknown class, which the caller refuses; a known class without recipients
// gives an empty list and succeeds.
const std::vector<mailbox::MailAddress>* RecipientsOf(const mailbox::MailMessage& mail, WORD wClass) {
  switch (wClass) {
    case VIM_RECIPIENT_TO:
      return &mail.to;
    case VIM_RECIPIENT_CC:
      return &mail.cc;
    case VIM_RECIPIENT_BCC:
      return &mail.bcc;
    default:
      return nullptr;
  }
}

std::string Ansi(const std::string& utf8) { return cp1252::FromUtf8(utf8); }

}  // namespace

VIMSTATUS EnumerateMessages(Container& inbox, VIMREF* pPosition, WORD wAttrCount, VIMATTRDESC* pAttrs,
                            WORD* pwCount, WORD* pwMore) {
  if (!pPosition || !pwCount || !pwMore) return VIMSTS_BAD_PARAM;
  if (const VIMSTATUS status = CheckDescriptors(wAttrCount, pAttrs)) return status;
  std::optional<std::string> after;
  if (const VIMSTATUS status = StartOf(inbox, *pPosition, after)) return status;
  bool bMore = false;
  const std::vector<mailbox::MaildirEntry> entries = inbox.session->inbox.After(after ? &*after : nullptr, *pwCount, bMore);

  std::size_t delivered = 0;
  for (; delivered < entries.size(); ++delivered) {
    const mailbox::MaildirEntry& entry = entries[delivered];
    MessageFacts facts{MessageRef(entry.id), !entry.HasFlag('S'), nullptr, inbox.session->office.InternetGateway()};
    std::optional<mailbox::MailMessage> mail;
    for (WORD a = 0; a < wAttrCount; ++a) {
      const VIMATTRDESC& desc = pAttrs[a];
      if (NeedsMail(desc.dwAttribute) && !mail) {
        mail = LoadMessage(*inbox.session, entry);
        facts.mail = mail ? &*mail : nullptr;
      }
      if (const VIMSTATUS status = PutMessageValue(desc.dwAttribute, ValueAt(desc, delivered), desc.dwSize, facts))
        return status;
    }
    inbox.lastRef = facts.ref;
    inbox.lastId = entry.id;
    *pPosition = facts.ref;
    RememberRef(*inbox.session, facts.ref, entry.id);
  }
  *pwCount = static_cast<WORD>(delivered);
  *pwMore = bMore ? 1 : 0;
  return VIMSTS_SUCCESS;
}

VIMSTATUS OpenMessage(const Container& inbox, const VIMREF& ref, std::shared_ptr<OpenedMessage>& rOpened) {
  const Session& session = *inbox.session;
  const auto entry = FindByRef(session, ref);
  if (!entry) return VIMSTS_NO_SUCH_MESSAGE;
  auto mail = LoadMessage(session, *entry);
  if (!mail) return VIMSTS_NO_SUCH_MESSAGE;
  const auto files = SaveAttachments(session.user, ref, mail->attachments);
  if (!files) return VIMSTS_STORE_FAILED;

  auto opened = std::make_shared<OpenedMessage>();
  opened->session = inbox.session;
  opened->ref = ref;
  opened->unread = !entry->HasFlag('S');
  opened->mail = std::move(*mail);
  opened->items.push_back(ReadItem{});
  for (std::size_t i = 0; i < opened->mail.attachments.size(); ++i) {
    const mailbox::MailAttachment& a = opened->mail.attachments[i];
    opened->items.push_back(
        ReadItem{VIM_ITEM_FILE, Ansi(a.contentType), Ansi(mailbox::FileNamePart(a.fileName)), (*files)[i], &a});
  }
  rOpened = std::move(opened);
  return VIMSTS_SUCCESS;
}

VIMSTATUS MarkAsRead(const Container& inbox, const VIMREF& ref) {
  auto entry = FindByRef(*inbox.session, ref);
  if (!entry) return VIMSTS_NO_SUCH_MESSAGE;
  if (entry->HasFlag('S')) return VIMSTS_SUCCESS;
  if (inbox.session->inbox.AddFlag(*entry, 'S')) return VIMSTS_SUCCESS;
  // One that has left the inbox since the listing is no message of it.
  return inbox.session->inbox.Find(entry->id) ? VIMSTS_STORE_FAILED : VIMSTS_NO_SUCH_MESSAGE;
}

VIMSTATUS RemoveMessage(const Container& inbox, const VIMREF& ref) {
  const auto entry = FindByRef(*inbox.session, ref);
  if (!entry) return VIMSTS_NO_SUCH_MESSAGE;
  if (!inbox.session->inbox.Move(*entry, MailFolder::Trash))
    return inbox.session->inbox.Find(entry->id) ? VIMSTS_STORE_FAILED : VIMSTS_NO_SUCH_MESSAGE;
  RemoveAttachments(inbox.session->user, ref);
  return VIMSTS_SUCCESS;
}

VIMSTATUS GetHeader(const OpenedMessage& message, WORD wAttrCount, VIMATTRDESC* pAttrs) {
  if (const VIMSTATUS status = CheckDescriptors(wAttrCount, pAttrs)) return status;
  const MessageFacts facts{message.ref, message.unread, &message.mail, message.session->office.InternetGateway()};
  for (WORD a = 0; a < wAttrCount; ++a) {
    // Values are written one by one, so on a failure the attributes before it have already been
    // filled in.
    if (const VIMSTATUS status = PutMessageValue(pAttrs[a].dwAttribute, pAttrs[a].pValue, pAttrs[a].dwSize, facts))
      return status;
  }
  return VIMSTS_SUCCESS;
}

VIMSTATUS EnumerateItems(const OpenedMessage& message, VIMREF* pPosition, WORD* pwCount, VIMITEMRECORD* pItems,
                         WORD* pwMore) {
  if (!pPosition || !pwCount || !pwMore || (*pwCount > 0 && !pItems)) return VIMSTS_BAD_PARAM;
  // ListStart turns a nonzero high word into SIZE_MAX, which the range test refuses. With 3 items
  // and room for 2, the first call delivers 2 and sets *pwMore to 1; the second delivers 1 and
  // sets it to 0.
  const std::size_t start = ListStart(pPosition);
  if (start > message.items.size()) return VIMSTS_BAD_PARAM;
  const std::size_t n = std::min<std::size_t>(*pwCount, message.items.size() - start);
  for (std::size_t i = 0; i < n; ++i) {
    const ReadItem& item = message.items[start + i];
    VIMITEMRECORD& record = pItems[i];
    record = {};
    record.dwClass = item.dwClass;
    PutText(record.szLabel, sizeof record.szLabel, item.label);
    PutText(record.szName, sizeof record.szName, item.name);
    PutText(record.szFileName, sizeof record.szFileName, item.fileName);
    // Item numbers start at 1; OpenItem refuses 0 and takes the 1 off again to index the list.
    record.ref = {static_cast<DWORD>(start + i + 1), 0};
  }
  *pPosition = {static_cast<DWORD>(start + n), 0};
  *pwCount = static_cast<WORD>(n);
  *pwMore = start + n < message.items.size() ? 1 : 0;
  return VIMSTS_SUCCESS;
}

VIMSTATUS OpenItem(const OpenedMessage& message, const VIMREF& item, const char* pszType, WORD wCharSet,
                   std::shared_ptr<ItemReader>& rReader) {
  if (item.dwHigh != 0 || item.dwLow == 0 || item.dwLow > message.items.size()) return VIMSTS_BAD_PARAM;
  const std::string_view type = pszType ? pszType : "";
  if (type != VIM_TYPE_TEXT && type != VIM_TYPE_UNWRAPPED_TEXT) return VIMSTS_NOT_SUPPORTED;
  const ReadItem& read = message.items[item.dwLow - 1];
  auto reader = std::make_shared<ItemReader>();
  if (read.attachment) {
    // An attached file is handed over as it is, whatever the character set.
    reader->bytes = read.attachment->content;
  } else {
    // The character set matters for the body alone, which gets CRLF line ends and is then
    // converted to code page 1252.
    if (wCharSet != VIM_CHARSET_ANSI) return VIMSTS_NOT_SUPPORTED;
    reader->bytes = Ansi(mailbox::ToCrLf(message.mail.body));
  }
  rReader = std::move(reader);
  return VIMSTS_SUCCESS;
}

VIMSTATUS ReadItemBytes(ItemReader& reader, VIMBUFFERDESC& buffer) {
  // dwSize is the room on entry and the bytes copied on return, so the caller sets it anew for
  // each call. Reading 10 bytes with room for 4 gives 4, 4, 2 and then 0, still with
  // VIMSTS_SUCCESS. The cap at what is left keeps offset within the size, so the subtraction
  // cannot wrap.
  const std::size_t n = std::min<std::size_t>(buffer.dwSize, reader.bytes.size() - reader.offset);
  if (n > 0 && !buffer.pData) return VIMSTS_BAD_PARAM;
  if (n > 0) std::memcpy(buffer.pData, reader.bytes.data() + reader.offset, n);
  reader.offset += n;
  buffer.dwSize = static_cast<DWORD>(n);
  return VIMSTS_SUCCESS;
}

VIMSTATUS EnumerateRecipients(const OpenedMessage& message, WORD wClass, VIMREF* pPosition, WORD wAttrCount,
                              VIMATTRDESC* pAttrs, WORD* pwCount, WORD* pwMore) {
  if (!pPosition || !pwCount || !pwMore) return VIMSTS_BAD_PARAM;
  if (const VIMSTATUS status = CheckDescriptors(wAttrCount, pAttrs)) return status;
  for (WORD a = 0; a < wAttrCount; ++a)
    if (pAttrs[a].dwAttribute != VIMA_RECIPIENT) return VIMSTS_NOT_SUPPORTED;
  const auto* list = RecipientsOf(message.mail, wClass);
  if (!list) return VIMSTS_BAD_PARAM;
  // The position counts recipients within one class, so each class is enumerated from its own zero
  // position.
  const std::size_t start = ListStart(pPosition);
  if (start > list->size()) return VIMSTS_BAD_PARAM;
  const std::size_t n = std::min<std::size_t>(*pwCount, list->size() - start);
  for (std::size_t i = 0; i < n; ++i)
    for (WORD a = 0; a < wAttrCount; ++a)
      PutPerson(ValueAt(pAttrs[a], i), (*list)[start + i], message.session->office.InternetGateway());
  *pPosition = {static_cast<DWORD>(start + n), 0};
  *pwCount = static_cast<WORD>(n);
  *pwMore = start + n < list->size() ? 1 : 0;
  return VIMSTS_SUCCESS;
}

}  // namespace vim32
