#include "handheld/hh_converter.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "classlib/ctime.h"
#include "handheld/hh_categories.h"
#include "handheld/mail_account.h"
#include "prefs/filter.h"
#include "store/message.h"
#include "text/address.h"
#include "text/text_ops.h"

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr int kTexts = 8;
enum { TEXT_SUBJECT, TEXT_FROM, TEXT_TO, TEXT_CC, TEXT_BCC, TEXT_REPLY_TO, TEXT_SENT_TO, TEXT_BODY };

enum : WORD {
  FLAG_READ = 0x8000,
  FLAG_SIGNATURE = 0x4000,
  FLAG_CONFIRM_READ = 0x2000,
  FLAG_CONFIRM_DELIVERY = 0x1000,
};
constexpr int kPriorityShift = 10;
constexpr int kAddressingShift = 8;

// The bytes a device sent: reading past them gives zero bytes and empty
// texts, never memory outside.
class CDeviceBytes {
 public:
  CDeviceBytes(const BYTE* pData, std::size_t nSize) : m_pData(pData), m_nSize(pData ? nSize : 0) {}

  std::size_t Size() const { return m_nSize; }
  BYTE Byte(std::size_t at) const { return at < m_nSize ? m_pData[at] : 0; }
  WORD BigWord(std::size_t at) const { return static_cast<WORD>((Byte(at) << 8) | Byte(at + 1)); }
  // The text from the position up to its terminator (or the end of the
  // bytes); the position moves past the terminator.
  std::string_view NextText(std::size_t& rPos) const {
    if (rPos >= m_nSize) return {};
    const auto* start = reinterpret_cast<const char*>(m_pData) + rPos;
    const std::size_t length = std::string_view(start, m_nSize - rPos).find('\0');
    const std::size_t n = length == std::string_view::npos ? m_nSize - rPos : length;
    rPos += n + 1;
    return std::string_view(start, n);
  }

 private:
  const BYTE* m_pData;
  std::size_t m_nSize;
};

// What a record request holds: its stated size when that is plausible,
// else its whole buffer.
CDeviceBytes RecordBytes(const HHRecordRequest& request) {
  const std::size_t capacity = std::min<std::size_t>(request.bufferSize, RECORD_BUFFER_SIZE);
  const std::size_t size = request.recordSize > 0 && request.recordSize <= capacity ? request.recordSize : capacity;
  return CDeviceBytes(request.buffer, size);
}

// What a preference request holds: the block, as long as the library said
// it is, else the whole buffer.
CDeviceBytes PrefBytes(const HHPrefRequest& request) {
  const std::size_t capacity = std::min<std::size_t>(request.bufferSize, RECORD_BUFFER_SIZE);
  const std::size_t size = request.blockSize > 0 && request.blockSize < capacity ? request.blockSize : capacity;
  return CDeviceBytes(request.buffer, size);
}

CTime RecordDate(WORD date, BYTE hour, BYTE minute) {
  if (date == 0) return CTime();
  const int year = std::max((date >> 9) + 1904, 1970);
  const int month = std::clamp((date >> 5) & 0x0F, 1, 12);
  const int day = std::clamp(date & 0x1F, 1, 31);
  return CTime(year, month, day, hour, minute, 0);
}

void AddRecipients(CMessage& message, CString list, LONG nType, LONG& rCount) {
  for (CString address = NextAddress(list); !address.IsEmpty(); address = NextAddress(list)) {
    auto* recipient = new CRecipient;
    recipient->m_nType = nType;
    recipient->m_strName = ParseDisplayName(address);
    recipient->m_strAddress = ParseAddress(address);
    message.m_pRecipients->Add(recipient);
    ++rCount;
  }
}

CString Without(CString text, char ch) {
  text.Remove(ch);
  return text;
}

// A record text ends at its first zero byte, so a desktop text is cut there
// rather than let the texts after it shift.
CString UpToZero(const CString& text) {
  const std::string_view bytes = text.str();
  const std::size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? text : CString(bytes.substr(0, zero));
}

// One line feed between recipients, also after an empty first one.
CString RecipientList(const CMessage& message, LONG nType) {
  CString list;
  int position = 0;
  bool bFirst = true;
  for (const CRecipient* r = message.m_pRecipients->FindNextOfType(position, nType); r;
       r = message.m_pRecipients->FindNextOfType(++position, nType)) {
    if (!bFirst) list += '\n';
    bFirst = false;
    list += UpToZero(FormatAddress(UpToZero(r->m_strAddress), UpToZero(r->m_strName)));
  }
  return list;
}

// How the user is addressed: the first recipient, To before Cc before Bcc,
// whose address holds the user's account name. A user without an account
// name is never found.
WORD Addressing(const CMessage& message, const CString& userAccount) {
  if (userAccount.IsEmpty()) return 0;
  const LONG types[] = {RECIPIENT_TO, RECIPIENT_CC, RECIPIENT_BCC};
  for (WORD bits = 0; bits < 3; ++bits) {
    int position = 0;
    for (const CRecipient* r = message.m_pRecipients->FindNextOfType(position, types[bits]); r;
         r = message.m_pRecipients->FindNextOfType(++position, types[bits]))
      if (ContainsNoCase(r->m_strAddress, userAccount)) return bits;
  }
  return 0;
}

void DateWords(const CTime& date, WORD& rDate, BYTE& rHour, BYTE& rMinute) {
  rDate = 0;
  rHour = rMinute = 0;
  if (date.GetTime() == 0) return;
  const int year = std::clamp(date.GetYear(), 1904, 1904 + 127);
  rDate = static_cast<WORD>(((year - 1904) << 9) | (date.GetMonth() << 5) | date.GetDay());
  rHour = static_cast<BYTE>(date.GetHour());
  rMinute = static_cast<BYTE>(date.GetMinute());
}

bool IsStopWord(const CString& word) {
  for (const char* stop : {"the", "and", "or", "a"})
    if (word.CompareNoCase(stop) == 0) return true;
  return false;
}

// One word list: words separated by line feeds, commas, semicolons or
// blanks, stop words dropped, each word cut to its buffer's size.
void AddWords(CFilter& prefs, std::string_view list, LONG nKind, LONG& rCount) {
  constexpr std::string_view kSeparators = "\n,; ";
  while (!list.empty()) {
    const std::size_t end = list.find_first_of(kSeparators);
    if (end == 0) {
      list.remove_prefix(1);
      continue;
    }
    const std::string_view word = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    const CString text(word.substr(0, CHHMailConverter::kMaxFilterWord));
    if (IsStopWord(text)) continue;
    prefs.m_pWords->Add(new CFilterType(nKind, text));
    ++rCount;
  }
}

}  // namespace

LONG CHHConverter::UnpackPrefs(CFilter*, HHPrefRequest*) { return -1; }

LONG CHHMailConverter::UnpackMail(CFilter*, CMessage* pMessage, HHRecordRequest* pRequest) {
  if (!pMessage || !pRequest) return 0;
  CMessage& m = *pMessage;
  m.m_nRecordId = static_cast<LONG>(pRequest->recordId);
  m.m_nCategory = static_cast<short>(pRequest->category);
  m.m_nRecState = RECSTATE_UNCHANGED;
  if (pRequest->attributes & RECORD_ATTR_MODIFIED) m.m_nRecState = RECSTATE_MODIFIED;
  if (pRequest->attributes & RECORD_ATTR_DELETED) {
    m.m_nRecState = RECSTATE_DELETED;
    return 0;
  }

  const CDeviceBytes bytes = RecordBytes(*pRequest);
  std::array<CString, kTexts> texts;
  std::size_t pos = kHeaderBytes;
  for (CString& text : texts) text = CString(bytes.NextText(pos));

  m.m_Date = RecordDate(bytes.BigWord(0), bytes.Byte(2), bytes.Byte(3));
  const WORD flags = bytes.BigWord(4);
  m.m_bHHRead = (flags & FLAG_READ) != 0;
  m.m_bSignature = (flags & FLAG_SIGNATURE) != 0;
  m.m_bConfirmRead = (flags & FLAG_CONFIRM_READ) != 0;
  m.m_bConfirmDelivery = (flags & FLAG_CONFIRM_DELIVERY) != 0;
  m.m_nPriority = (flags >> kPriorityShift) & 0x03;

  m.m_strSubject = Without(texts[TEXT_SUBJECT], '\n');
  m.m_strBody = texts[TEXT_BODY];
  ReplaceAll(m.m_strBody, "\n", "\r\n");
  m.m_strFromName = ParseDisplayName(texts[TEXT_FROM]);
  m.m_strFromAddr = ParseAddress(texts[TEXT_FROM]);
  AddRecipients(m, texts[TEXT_TO], RECIPIENT_TO, m.m_nToCount);
  AddRecipients(m, texts[TEXT_CC], RECIPIENT_CC, m.m_nCcCount);
  AddRecipients(m, texts[TEXT_BCC], RECIPIENT_BCC, m.m_nBccCount);
  return 0;
}

LONG CHHMailConverter::PackMail(CFilter* pPrefs, CMessage* pMessage, HHRecordRequest* pRequest) {
  if (!pMessage || !pRequest) return -1;
  CMessage& m = *pMessage;
  pRequest->recordSize = 0;
  pRequest->recordId = static_cast<DWORD>(static_cast<LONG>(m.m_nRecordId));
  pRequest->attributes = 0;
  pRequest->category = static_cast<std::int16_t>(m.m_nCategory);

  const CString userAccount = CurrentUserAccount();
  std::array<CString, kTexts> texts;
  texts[TEXT_SUBJECT] = Without(UpToZero(m.m_strSubject), '\r');
  texts[TEXT_FROM] = UpToZero(FormatAddress(UpToZero(m.m_strFromAddr), UpToZero(m.m_strFromName)));
  texts[TEXT_TO] = RecipientList(m, RECIPIENT_TO);
  texts[TEXT_CC] = RecipientList(m, RECIPIENT_CC);
  texts[TEXT_BCC] = RecipientList(m, RECIPIENT_BCC);
  if (m.m_nCategory == CATEGORY_INBOX) texts[TEXT_SENT_TO] = UpToZero(userAccount);
  texts[TEXT_BODY] = Without(UpToZero(m.m_strBody), '\r');

  // The record takes its header, each text with its terminator, and one
  // more zero byte; a body that does not fit is cut further. The body is
  // measured against the truncation size first, so that the message tells
  // it was cut even when the request has no buffer.
  const std::size_t capacity = std::min<std::size_t>(pRequest->bufferSize, RECORD_BUFFER_SIZE);
  std::size_t fixed = kHeaderBytes + kTexts + 1;
  for (int i = 0; i < TEXT_BODY; ++i) fixed += static_cast<std::size_t>(texts[i].GetLength());
  const bool bFits = pRequest->buffer && fixed <= capacity;
  const LONG truncateSize = pPrefs ? pPrefs->m_nTruncateSize : CFilter().m_nTruncateSize;
  std::size_t bodyLimit = static_cast<std::size_t>(std::max<LONG>(truncateSize, 0));
  if (bFits) bodyLimit = std::min(bodyLimit, capacity - fixed);
  if (static_cast<std::size_t>(texts[TEXT_BODY].GetLength()) > bodyLimit) {
    texts[TEXT_BODY] = texts[TEXT_BODY].Left(static_cast<int>(bodyLimit));
    m.m_bTruncated = 1;
  }
  if (!bFits) return -1;

  WORD date;
  BYTE hour;
  BYTE minute;
  DateWords(m.m_Date, date, hour, minute);
  WORD flags = static_cast<WORD>(((m.m_nPriority & 0x03) << kPriorityShift) |
                                 (Addressing(m, userAccount) << kAddressingShift));
  if (m.m_bHHRead) flags |= FLAG_READ;
  if (m.m_bSignature) flags |= FLAG_SIGNATURE;
  if (m.m_bConfirmRead) flags |= FLAG_CONFIRM_READ;
  if (m.m_bConfirmDelivery) flags |= FLAG_CONFIRM_DELIVERY;

  BYTE* out = pRequest->buffer;
  out[0] = HIBYTE(date);
  out[1] = LOBYTE(date);
  out[2] = hour;
  out[3] = minute;
  out[4] = HIBYTE(flags);
  out[5] = LOBYTE(flags);
  std::size_t pos = kHeaderBytes;
  for (const CString& text : texts) {
    std::copy_n(text.str().data(), text.GetLength(), out + pos);
    pos += static_cast<std::size_t>(text.GetLength());
    out[pos++] = 0;
  }
  out[pos++] = 0;
  pRequest->recordSize = static_cast<DWORD>(pos);
  return 0;
}

LONG CHHMailConverter::UnpackPrefs(CFilter* pPrefs, HHPrefRequest* pRequest) {
  if (!pPrefs || !pRequest) return -1;
  const CDeviceBytes bytes = PrefBytes(*pRequest);
  if (bytes.Size() < kHeaderBytes) return -1;
  CFilter& prefs = *pPrefs;
  prefs.m_nFilterMode = bytes.Byte(0);
  prefs.m_bHighPriority = bytes.Byte(1);
  if (bytes.Byte(0) == 2) prefs.m_nFilterMode = bytes.Byte(2) == 0 ? FILTER_IGNORE_MATCHING : FILTER_RETRIEVE_MATCHING;
  prefs.m_nTruncateSize = bytes.BigWord(4);
  prefs.m_nToWords = prefs.m_nFromWords = prefs.m_nSubjectWords = 0;
  prefs.m_pWords->RemoveAll();

  std::size_t pos = kHeaderBytes;
  AddWords(prefs, bytes.NextText(pos), FILTER_WORD_TO, prefs.m_nToWords);
  AddWords(prefs, bytes.NextText(pos), FILTER_WORD_FROM, prefs.m_nFromWords);
  AddWords(prefs, bytes.NextText(pos), FILTER_WORD_SUBJECT, prefs.m_nSubjectWords);
  return 0;
}

CString CHHMailConverter::UnpackSignature(HHPrefRequest* pRequest) {
  if (!pRequest) return CString();
  std::size_t pos = 0;
  return CString(PrefBytes(*pRequest).NextText(pos));
}
