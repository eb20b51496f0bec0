// The support listing of a "mail.dat".
#include <gtest/gtest.h>

#include <sstream>

#include "store/message_mgr.h"
#include "store/store_dump.h"
#include "store_fixtures.h"
#include "test_support/bytes.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"

namespace {

// Writes two messages to "mail.dat" and returns the file's bytes, so that a test can cut them at a
// chosen place. The store takes over the messages passed to Add. The save is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::string SavedStore(TestDir& dir) {
  CMessageMgr store;
  CMessage* m = NewMessage("Hola\tmundo", "ana@x.es", 857545200, "l1\r\nl2");
  m->m_nRecordId = 12;
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Bob", "bob@x.es"));
  store.Add(m);
  store.Add(NewMessage("Segundo", "b@x.es", 0, ""));
  EXPECT_EQ(store.Save(dir.Path("mail.dat").c_str()), 0);
  return dir.Read("mail.dat");
}

TEST(MessageStoreDump, ListsEveryFieldOfEveryMessage) {
  // The listing shows local time, so the zone must be fixed: 857545200 is 07:00 UTC, which is
  // 08:00 in Madrid in March.
  TimeZoneGuard zone("Europe/Madrid");
  TestDir dir;
  SavedStore(dir);
  std::ostringstream out;
  EXPECT_TRUE(DumpMessageStore(dir.Path("mail.dat").c_str(), out));
  const std::string text = out.str();
  // The first message starts at byte 4, right after the message count. The second one's offset
  // depends on the size of the first, so its number is left out. A zero date is listed without a
  // local time.
  for (const char* expected :
       {"messages: 2\n", "message 1 at byte 4\n", "  m_nRecordId: 12\n", "  m_strSubject: \"Hola\\tmundo\"\n",
        "  m_strBody: \"l1\\r\\nl2\"\n", "  m_Date: 857545200 (1997-03-05 08:00:00 local)\n", "  recipients: 1\n",
        "  recipient 1\n", "    m_strAddress: \"bob@x.es\"\n", "message 2 at byte", "  m_strSubject: \"Segundo\"\n",
        "  m_Date: 0\n", "  m_nPriority: 1\n", "  m_strConversationId: \"\"\n", "end: 2 messages"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << "missing " << expected << " in\n" << text;
  }
}

TEST(MessageStoreDump, DamagedFileShowsWhatWasReadAndWhereItStopped) {
  TestDir dir;
  const std::string bytes = SavedStore(dir);
  // Cut the second message inside its subject.
  const std::size_t cut = bytes.find("Segundo") + 3;
  dir.Write("mail.dat", bytes.substr(0, cut));
  std::ostringstream out;
  EXPECT_FALSE(DumpMessageStore(dir.Path("mail.dat").c_str(), out));
  const std::string text = out.str();
  EXPECT_NE(text.find("  m_strBody: \"l1\\r\\nl2\"\n"), std::string::npos) << text;
  // The first message has a nonzero date, so this line can only come from the damaged second one:
  // fields read before the cut are still listed.
  EXPECT_NE(text.find("  m_Date: 0\n"), std::string::npos) << text;
  // The length byte was read before the text proved too short, so the stop position is the start
  // of "Seg", three bytes before the end of the file.
  const std::string stop = "stopped at byte " + std::to_string(cut - 3) + " of " + std::to_string(cut) +
                           ": the file ends inside message 2 after m_Date; 1 of 2 messages read\n";
  EXPECT_NE(text.find(stop), std::string::npos) << text;
}

TEST(MessageStoreDump, TrailingBytesAndMissingFilesAreReported) {
  TestDir dir;
  // A count of zero takes four bytes and leaves "xy" over. The result is false although every
  // announced message was read.
  dir.Write("mail.dat", Le32(0) + "xy");
  std::ostringstream out;
  EXPECT_FALSE(DumpMessageStore(dir.Path("mail.dat").c_str(), out));
  EXPECT_NE(out.str().find("end: 0 messages, 4 bytes; 2 bytes after the last message were not read"),
            std::string::npos)
      << out.str();

  std::ostringstream missing;
  // A file that cannot be opened gives false as well, and the reason goes to the same stream as
  // the listing.
  EXPECT_FALSE(DumpMessageStore(dir.Path("none.dat").c_str(), missing));
  EXPECT_NE(missing.str().find("cannot open"), std::string::npos);
}

}  // namespace
