// Handheld mail records into messages.
#include <gtest/gtest.h>

#include "handheld/hh_converter.h"
#include "handheld_fixtures.h"
#include "store_fixtures.h"
#include "test_support/bytes.h"
#include "test_support/time_zone.h"

namespace {

// Builds handheld mail records byte by byte, converts them and compares the resulting message with
// the expected fields. A record is a six-byte header (packed date, hour, minute, flag word)
// followed by zero-terminated texts: subject, sender, To, Cc, Bcc, two more, and the body. Most
// tests go through Unpack, which gives every record a new message, so table rows cannot affect
// each other. Expected dates are computed in local time, which is why the date test fixes the time
// zone first.
constexpr unsigned kMarch5th1997 = (93u << 9) | (3u << 5) | 5u;

struct Unpacked {
  std::unique_ptr<CMessage> message = std::make_unique<CMessage>();
  // No test expects -99, so a status that was never assigned cannot pass for success.
  LONG status = -99;
};

// The request dies when this returns, so the tests read the message after the record's buffer is
// gone. The null first argument means that mail is unpacked without any preferences.
Unpacked Unpack(const std::string& bytes, BYTE attributes = 0, WORD category = 0) {
  RecordRequest request(bytes, attributes, category);
  Unpacked u;
  u.status = CHHMailConverter().UnpackMail(nullptr, u.message.get(), request.get());
  return u;
}

// The date word holds the years since 1904 from bit 9 up, the month in bits 5 to 8 and the day in
// the low five bits. For 5 March 1997 that is 93, 3 and 5, since 1904 + 93 = 1997. A zero word
// means no date, whatever the time bytes say.
TEST(UnpackMail, DateIsLocalTimeWithYearMonthAndDayClamped) {
  // Must come before the table, whose CTime values are converted from local time as the rows are
  // built.
  TimeZoneGuard zone("Europe/Madrid");
  struct Case {
    const char* name;
    unsigned date;
    int hour, minute;
    std::int64_t expected;
  } cases[] = {
      {"no date", 0, 10, 30, 0},
      {"5 March 1997, 10:30", kMarch5th1997, 10, 30, CTime(1997, 3, 5, 10, 30, 0).GetTime()},
      {"summer time", (93u << 9) | (7u << 5) | 1u, 23, 59, CTime(1997, 7, 1, 23, 59, 0).GetTime()},
      {"1965 raised to 1970", (61u << 9) | (3u << 5) | 5u, 0, 0, CTime(1970, 3, 5, 0, 0, 0).GetTime()},
      {"month 0 is January", (93u << 9) | (0u << 5) | 5u, 0, 0, CTime(1997, 1, 5, 0, 0, 0).GetTime()},
      {"month 15 is December", (93u << 9) | (15u << 5) | 5u, 0, 0, CTime(1997, 12, 5, 0, 0, 0).GetTime()},
      {"day 0 is day 1", (93u << 9) | (3u << 5) | 0u, 0, 0, CTime(1997, 3, 1, 0, 0, 0).GetTime()},
  };
  for (const Case& c : cases) {
    const Unpacked u = Unpack(MailRecord(c.date, c.hour, c.minute, 0, {}));
    EXPECT_EQ(u.message->m_Date.GetTime(), c.expected) << c.name;
    EXPECT_EQ(u.status, 0) << c.name;
  }
}

// Priority is the two-bit field 0x0C00: 0x0400 gives 1, 0x0800 gives 2 and both give 3. The low
// ten bits must change nothing, which the 0x03FF row checks.
TEST(UnpackMail, FlagBitsGoToTheirMembers) {
  struct Case {
    unsigned flags;
    BOOL read, signature, confirmRead, confirmDelivery;
    LONG priority;
  } cases[] = {
      {0x0000, 0, 0, 0, 0, 0},      {0x8000, 1, 0, 0, 0, 0}, {0x4000, 0, 1, 0, 0, 0},
      {0x2000, 0, 0, 1, 0, 0},      {0x1000, 0, 0, 0, 1, 0}, {0x0400, 0, 0, 0, 0, 1},
      {0x0800, 0, 0, 0, 0, 2},      {0x03FF, 0, 0, 0, 0, 0}, {0xFFFF, 1, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    const Unpacked u = Unpack(MailRecord(0, 0, 0, c.flags, {}));
    const CMessage& m = *u.message;
    EXPECT_EQ(m.m_bHHRead, c.read) << std::hex << c.flags;
    EXPECT_EQ(m.m_bSignature, c.signature) << std::hex << c.flags;
    EXPECT_EQ(m.m_bConfirmRead, c.confirmRead) << std::hex << c.flags;
    EXPECT_EQ(m.m_bConfirmDelivery, c.confirmDelivery) << std::hex << c.flags;
    EXPECT_EQ(m.m_nPriority, c.priority) << std::hex << c.flags;
  }
}

// A line feed is dropped from the subject but becomes CR LF in the body. The name is taken from
// the parentheses and falls back to the address; the sender's address is lowercased. To entries
// are split at line ends, so two lines make two recipients.
TEST(UnpackMail, TextsAddressesAndLineEnds) {
  const Unpacked u = Unpack(MailRecord(0, 0, 0, 0,
                                       {"Re:\nHola", "Bob@X.org (Bob Smith)", "ana@y.es (Ana)\r\nluis@y.es",
                                        "c@z.es", "oculto@z.es", "reply@x", "me@x", "a\nb\n"}),
                            0, 3);
  const CMessage& m = *u.message;
  EXPECT_EQ(m.m_nRecordId, 42);
  EXPECT_EQ(m.m_nCategory, 3);
  EXPECT_EQ(m.m_strSubject, "Re:Hola");
  EXPECT_EQ(m.m_strBody, "a\r\nb\r\n");
  EXPECT_EQ(m.m_strFromName, "Bob Smith");
  EXPECT_EQ(m.m_strFromAddr, "bob@x.org");
  EXPECT_EQ(m.m_nToCount, 2);
  EXPECT_EQ(m.m_nCcCount, 1);
  EXPECT_EQ(m.m_nBccCount, 1);
  const struct {
    LONG type;
    const char* name;
    const char* address;
  } expected[] = {{RECIPIENT_TO, "Ana", "ana@y.es"},
                  {RECIPIENT_TO, "luis@y.es", "luis@y.es"},
                  {RECIPIENT_CC, "c@z.es", "c@z.es"},
                  {RECIPIENT_BCC, "oculto@z.es", "oculto@z.es"}};
  // Stops the test here if the count is wrong, since the loop indexes four recipients.
  ASSERT_EQ(m.m_pRecipients->GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const CRecipient& r = *m.m_pRecipients->GetAt(i);
    EXPECT_EQ(r.m_nType, expected[i].type) << i;
    EXPECT_EQ(r.m_strName, expected[i].name) << i;
    EXPECT_EQ(r.m_strAddress, expected[i].address) << i;
  }
}

TEST(UnpackMail, RecordStateFromAttributes) {
  const std::string record = MailRecord(kMarch5th1997, 1, 2, 0x8000, {"Asunto", "a@b"});
  const Unpacked modified = Unpack(record, RECORD_ATTR_MODIFIED);
  EXPECT_EQ(modified.message->m_nRecState, RECSTATE_MODIFIED);
  EXPECT_EQ(modified.message->m_strSubject, "Asunto");

  // Deleted wins when both attributes are set. Such a record gives only its id, category and
  // state: the same bytes that filled the subject above must leave the contents at their defaults.
  // Category 0xFFFF is read as signed, hence -1.
  const Unpacked deleted = Unpack(record, RECORD_ATTR_DELETED | RECORD_ATTR_MODIFIED, 0xFFFF);
  const CMessage& m = *deleted.message;
  EXPECT_EQ(m.m_nRecState, RECSTATE_DELETED);
  EXPECT_EQ(m.m_nRecordId, 42);
  EXPECT_EQ(m.m_nCategory, -1);
  EXPECT_EQ(m.m_Date.GetTime(), 0);
  EXPECT_EQ(m.m_bHHRead, 0);
  EXPECT_TRUE(m.m_strSubject.IsEmpty());
  EXPECT_TRUE(m.m_strFromAddr.IsEmpty());
}

// A record may stop at any byte and still succeeds: missing fields keep their defaults and a text
// without a terminator ends with the record. In the last row 23 bytes are 6 of header, 2 for "S",
// 4 for "f@x", 5 empty texts and the 6 letters of "cuerpo".
TEST(UnpackMail, ShortRecordsReadOnlyTheBytesReceived) {
  struct Case {
    const char* name;
    std::string bytes;
    unsigned flags;
    const char* subject;
    const char* from;
    const char* body;
  } cases[] = {
      {"nothing", "", 0, "", "", ""},
      {"half a header", std::string("\xBA", 1), 0, "", "", ""},
      {"header only", Be16(0) + std::string(2, '\0') + Be16(0x8000), 0x8000, "", "", ""},
      {"subject without terminator", Be16(0) + std::string(4, '\0') + "Hola", 0, "Hola", "", ""},
      {"two texts, the second cut", Be16(0) + std::string(4, '\0') + "Hola" + '\0' + "a@b", 0, "Hola", "a@b", ""},
      {"all but the body's terminator", MailRecord(0, 0, 0, 0, {"S", "f@x", "", "", "", "", "", "cuerpo"}).substr(0, 23),
       0, "S", "f@x", "cuerpo"},
  };
  for (const Case& c : cases) {
    const Unpacked u = Unpack(c.bytes);
    EXPECT_EQ(u.status, 0) << c.name;
    EXPECT_EQ(u.message->m_bHHRead, c.flags ? 1 : 0) << c.name;
    EXPECT_EQ(u.message->m_strSubject, c.subject) << c.name;
    EXPECT_EQ(u.message->m_strFromAddr, c.from) << c.name;
    EXPECT_EQ(u.message->m_strBody, c.body) << c.name;
  }
}

TEST(UnpackMail, StatedSizeBeyondTheBufferIsNotTrusted) {
  RecordRequest request(Be16(0) + std::string(4, '\0') + "Hola");
  // The record really holds ten bytes, six of header and four of subject; the subject must still
  // end after "Hola".
  request->recordSize = 30000;
  CMessage m;
  EXPECT_EQ(CHHMailConverter().UnpackMail(nullptr, &m, request.get()), 0);
  EXPECT_EQ(m.m_strSubject, "Hola");

  RecordRequest none("");
  EXPECT_EQ(CHHMailConverter().UnpackMail(nullptr, &m, none.get()), 0);
}

}  // namespace
