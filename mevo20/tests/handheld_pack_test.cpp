// Messages into handheld mail records.
#include <gtest/gtest.h>

#include <functional>

#include "handheld/hh_converter.h"
#include "handheld/mail_account.h"
#include "handheld_fixtures.h"
#include "prefs/filter.h"
#include "store_fixtures.h"
#include "test_support/bytes.h"
#include "test_support/time_zone.h"

namespace {

// Installs a user account name for packing and removes it afterwards.
class UserAccount {
 public:
  // The name is not copied, so it must outlive the guard, as literals do. Guards must not nest:
  // the destructor removes the source and does not put back an earlier one.
  explicit UserAccount(const char* pszName) {
    s_name = pszName;
    SetUserAccountSource([] { return CString(s_name); });
  }
  ~UserAccount() { SetUserAccountSource(nullptr); }

 private:
  static inline const char* s_name = "";
};

// What follows the six header bytes of a record: eight texts, missing ones empty, each with its
// zero, and then the record's final zero. Texts({}) is therefore nine zero bytes.
std::string Texts(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < 8; ++i) out += (i < texts.size() ? texts[i] : std::string()) + '\0';
  return out + '\0';
}

TEST(PackMail, SubjectAloneIsSixteenBytesAndReportsSeventeen) {
  CMessage m;
  m.m_strSubject = "Hi";
  m.m_nCategory = 1;
  RecordRequest request = RecordRequest::Empty();
  CFilter prefs;
  ASSERT_EQ(CHHMailConverter().PackMail(&prefs, &m, request.get()), 0);
  // Six header bytes, two letters and eight terminators make 16; the final zero makes the reported
  // 17. The \x04 below is normal priority, 1 << 10, in the high byte of the flags.
  EXPECT_EQ(+request->recordSize, 17u);
  EXPECT_EQ(request.Record(), std::string("\0\0\0\0\x04\0Hi\0\0\0\0\0\0\0\0\0", 17));
  EXPECT_EQ(+request->recordId, 0u);
  EXPECT_EQ(+request->category, 1);
  EXPECT_EQ(+request->attributes, 0);
}

TEST(PackMail, DateTimeAndFlagBits) {
  TimeZoneGuard zone("Europe/Madrid");
  CMessage m;
  m.m_nRecordId = 9;
  m.m_nCategory = 4;
  m.m_Date = CTime(1997, 3, 5, 10, 30, 45);
  m.m_bHHRead = 1;
  m.m_bSignature = 1;
  m.m_bConfirmDelivery = 1;
  m.m_nPriority = PRIORITY_LOW;
  RecordRequest request = RecordRequest::Empty();
  ASSERT_EQ(CHHMailConverter().PackMail(nullptr, &m, request.get()), 0);
  // The year is counted from 1904: 1997 gives 93, so the date word is 0xBA65. The bytes 0x0A and
  // 0x1E are 10:30; the 45 seconds have no place in the record. The flags add up to 0xD800, with
  // read as 0x8000 and low priority as 2 << 10.
  EXPECT_EQ(request.Record().substr(0, 6), Be16((93u << 9) | (3u << 5) | 5u) + "\x0A\x1E" + Be16(0x8000 | 0x4000 | 0x1000 | 0x0800));
  EXPECT_EQ(+request->recordId, 9u);
  EXPECT_EQ(+request->category, 4);
}

TEST(PackMail, TextsAddressesAndLineEnds) {
  UserAccount account("ana");
  CMessage m;
  m.m_strSubject = "Re:\r\nHola";
  m.m_strFromAddr = "bob@x.org";
  m.m_strFromName = "BOB@X.ORG";
  m.m_strBody = "a\r\nb";
  m.m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Luis", "luis@y.es"));
  m.m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "", "c@z.es"));
  m.m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Ana", "ana@y.es"));
  RecordRequest request = RecordRequest::Empty();
  ASSERT_EQ(CHHMailConverter().PackMail(nullptr, &m, request.get()), 0);
  // The sender's name equals the address but for case, so it is left out. The two To recipients
  // share one text in the order they were added, though a Cc came between them, and a name follows
  // its address in parentheses. The seventh text is the installed account name.
  EXPECT_EQ(request.Record().substr(6), Texts({"Re:\nHola", "bob@x.org", "luis@y.es (Luis)\nana@y.es (Ana)", "c@z.es",
                                               "", "", "ana", "a\nb"}));
}

// Each record text ends at its first zero byte, as the handheld reads it:
// a zero inside a desktop text ends that text and never shifts the texts
// after it; recipients are joined with one line feed each, an empty first
// one included.
TEST(PackMail, TextsEndAtTheirFirstZeroAndRecipientsJoinWithLineFeeds) {
  const auto withZero = [](const char* a, const char* b) { return CString(std::string(a) + '\0' + b); };
  struct Case {
    const char* name;
    std::function<void(CMessage&)> fill;
    std::vector<std::string> texts;
  } cases[] = {
      {"zero in the subject", [&](CMessage& m) { m.m_strSubject = withZero("Ho", "la"); }, {"Ho"}},
      {"zero in the sender", [&](CMessage& m) { m.m_strFromAddr = withZero("bob@x", "y"); }, {"", "bob@x"}},
      {"zero in the body",
       [&](CMessage& m) {
         m.m_strSubject = "S";
         m.m_strBody = withZero("uno", "dos");
       },
       {"S", "", "", "", "", "", "", "uno"}},
      {"zero in a recipient's name",
       [&](CMessage& m) {
         m.m_pRecipients->Add(NewRecipient(RECIPIENT_TO, withZero("Lu", "is"), "luis@y.es"));
         m.m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "", "ana@y.es"));
       },
       {"", "", "luis@y.es (Lu)\nana@y.es"}},
      {"leading empty recipient",
       [](CMessage& m) {
         m.m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "", ""));
         m.m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "", "c@z.es"));
       },
       {"", "", "", "\nc@z.es"}},
  };
  for (const Case& c : cases) {
    CMessage m;
    m.m_nCategory = 1;
    c.fill(m);
    RecordRequest request = RecordRequest::Empty();
    ASSERT_EQ(CHHMailConverter().PackMail(nullptr, &m, request.get()), 0) << c.name;
    EXPECT_EQ(request.Record().substr(6), Texts(c.texts)) << c.name;
  }
}

TEST(PackMail, SentToOnlyForTheInbox) {
  // The account is needed for the test to mean something: without one, an empty sent-to text would
  // not show that the category decides. In TextsAddressesAndLineEnds the same name does reach the
  // record.
  UserAccount account("ana");
  CMessage m;
  m.m_nCategory = 3;
  RecordRequest request = RecordRequest::Empty();
  ASSERT_EQ(CHHMailConverter().PackMail(nullptr, &m, request.get()), 0);
  EXPECT_EQ(request.Record().substr(6), Texts({}));
}

TEST(PackMail, AddressingBitsNameTheUsersFirstRecipientType) {
  // The value 0 stands both for To and for no match. Cc wins although the Bcc entry was added
  // first, so the type decides and not the place in the list. An empty account name must match
  // nobody; a plain prefix or substring test would match "bob@x" and give 1.
  struct Case {
    const char* name;
    const char* account;
    std::vector<std::pair<LONG, const char*>> recipients;
    unsigned bits;
  } cases[] = {
      {"no recipients", "ana", {}, 0},
      {"To", "ana", {{RECIPIENT_CC, "bob@x"}, {RECIPIENT_TO, "ANA@x"}}, 0},
      {"Cc", "ana", {{RECIPIENT_TO, "bob@x"}, {RECIPIENT_CC, "ana@x"}}, 1},
      {"Bcc", "ana", {{RECIPIENT_BCC, "ana@x"}}, 2},
      {"Cc before Bcc", "ana", {{RECIPIENT_BCC, "ana@x"}, {RECIPIENT_CC, "ana@y"}}, 1},
      {"not a recipient", "ana", {{RECIPIENT_CC, "bob@x"}}, 0},
      {"no account name", "", {{RECIPIENT_CC, "bob@x"}}, 0},
  };
  for (const Case& c : cases) {
    UserAccount account(c.account);
    CMessage m;
    // High priority is 0 in the flags, so the two bytes compared below hold the addressing bits
    // alone: 0x0100 for Cc, 0x0200 for Bcc.
    m.m_nPriority = PRIORITY_HIGH;
    for (const auto& [type, address] : c.recipients) m.m_pRecipients->Add(NewRecipient(type, "", address));
    RecordRequest request = RecordRequest::Empty();
    ASSERT_EQ(CHHMailConverter().PackMail(nullptr, &m, request.get()), 0) << c.name;
    EXPECT_EQ(request.Record().substr(4, 2), Be16(c.bits << 8)) << c.name;
  }
}

TEST(PackMail, BodyLongerThanTheTruncationSizeIsCutInTheRecordOnly) {
  // The size is counted after each CR LF has become one line feed: a limit of 3 keeps "a\nb",
  // where counting the raw text would stop before the "b". A body of exactly the limit is not
  // marked as truncated.
  struct Case {
    const char* name;
    LONG truncateSize;
    const char* body;
    const char* written;
    BOOL truncated;
  } cases[] = {
      {"cut", 4, "abcdef", "abcd", 1},
      {"fits exactly", 6, "abcdef", "abcdef", 0},
      {"line ends count once", 3, "a\r\nb\r\nc", "a\nb", 1},
  };
  for (const Case& c : cases) {
    CFilter prefs;
    prefs.m_nTruncateSize = c.truncateSize;
    CMessage m;
    m.m_nCategory = 1;
    m.m_strBody = c.body;
    RecordRequest request = RecordRequest::Empty();
    ASSERT_EQ(CHHMailConverter().PackMail(&prefs, &m, request.get()), 0) << c.name;
    EXPECT_EQ(request.Record().substr(6), Texts({"", "", "", "", "", "", "", c.written})) << c.name;
    EXPECT_EQ(m.m_bTruncated, c.truncated) << c.name;
    EXPECT_EQ(m.m_strBody, c.body) << c.name;
  }
}

TEST(PackMail, RecordNeverPassesTheBuffer) {
  CFilter prefs;
  // This limit is above the body's 40000 characters, so it is the buffer that cuts. Its 32767
  // bytes, less 15 for header, terminators and final zero and one for "S", leave 32751 for the
  // body.
  prefs.m_nTruncateSize = 65535;
  CMessage m;
  m.m_nCategory = 1;
  m.m_strSubject = "S";
  m.m_strBody = CString('x', 40000);
  RecordRequest request = RecordRequest::Empty();
  ASSERT_EQ(CHHMailConverter().PackMail(&prefs, &m, request.get()), 0);
  EXPECT_EQ(+request->recordSize, RECORD_BUFFER_SIZE);
  EXPECT_EQ(request.Record().substr(6, 2), std::string("S\0", 2));
  EXPECT_EQ(request.Record().substr(RECORD_BUFFER_SIZE - 3), std::string("x\0\0", 3));
  EXPECT_EQ(m.m_bTruncated, 1);
  EXPECT_EQ(m.m_strBody.GetLength(), 40000);

  // Headers that cannot fit even without a body are refused.
  m.m_strSubject = CString('s', 32767 - 14);
  // The subject has 32753 letters and needs 15 bytes more, 32768 in all, one too many.
  // RecordRequest starts with recordSize at the full buffer size, so the 0 checked below was
  // written by PackMail.
  RecordRequest full = RecordRequest::Empty();
  EXPECT_EQ(CHHMailConverter().PackMail(&prefs, &m, full.get()), -1);
  EXPECT_EQ(+full->recordSize, 0u);
  m.m_strSubject = CString('s', 32767 - 15);
  // The same request is used again with recordSize now 0, so the room must be taken from
  // bufferSize. One letter fewer fills the buffer exactly and leaves the body empty.
  EXPECT_EQ(CHHMailConverter().PackMail(&prefs, &m, full.get()), 0);
  EXPECT_EQ(+full->recordSize, RECORD_BUFFER_SIZE);

  RecordRequest none("");
  EXPECT_EQ(CHHMailConverter().PackMail(&prefs, &m, none.get()), -1);
}

// The body is measured against the truncation size before the buffer is
// needed, so a request without one still tells the message was cut.
TEST(PackMail, WithoutABufferALongBodyIsStillMarkedTruncated) {
  CFilter prefs;
  prefs.m_nTruncateSize = 4;
  CMessage m;
  m.m_strBody = "abcdef";
  RecordRequest none("");
  EXPECT_EQ(CHHMailConverter().PackMail(&prefs, &m, none.get()), -1);
  EXPECT_EQ(m.m_bTruncated, 1);
  EXPECT_EQ(m.m_strBody, "abcdef");
}

TEST(PackMail, UnpackGivesBackWhatWasPacked) {
  TimeZoneGuard zone("Europe/Madrid");
  UserAccount account("luis");
  CMessage m;
  m.m_nRecordId = 5;
  // The seconds are zero because the record keeps hours and minutes alone; any other value would
  // make the date comparison below fail.
  m.m_Date = CTime(2001, 12, 24, 18, 5, 0);
  m.m_strSubject = "Feliz";
  m.m_strFromAddr = "ana@x.es";
  m.m_strFromName = "Ana";
  m.m_strBody = "l1\r\nl2";
  m.m_bHHRead = 1;
  m.m_bConfirmRead = 1;
  m.m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Luis", "luis@y.es"));
  m.m_pRecipients->Add(NewRecipient(RECIPIENT_BCC, "", "b@y.es"));
  RecordRequest request = RecordRequest::Empty();
  ASSERT_EQ(CHHMailConverter().PackMail(nullptr, &m, request.get()), 0);

  CMessage back;
  ASSERT_EQ(CHHMailConverter().UnpackMail(nullptr, &back, request.get()), 0);
  EXPECT_EQ(back.m_nRecordId, 5);
  EXPECT_EQ(back.m_Date, m.m_Date);
  EXPECT_EQ(back.m_strSubject, "Feliz");
  EXPECT_EQ(back.m_strFromAddr, "ana@x.es");
  EXPECT_EQ(back.m_strFromName, "Ana");
  EXPECT_EQ(back.m_strBody, "l1\r\nl2");
  EXPECT_EQ(back.m_bHHRead, 1);
  EXPECT_EQ(back.m_bConfirmRead, 1);
  EXPECT_EQ(back.m_nPriority, PRIORITY_NORMAL);
  EXPECT_EQ(back.m_nToCount, 1);
  EXPECT_EQ(back.m_nBccCount, 1);
  EXPECT_EQ(back.m_pRecipients->GetAt(0)->m_strName, "Luis");
}

}  // namespace
