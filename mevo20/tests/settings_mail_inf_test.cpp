// The list of desktop mail systems in mail.inf.
#include <gtest/gtest.h>

#include "settings/mail_inf.h"
#include "test_support/temp_dir.h"

namespace {

// Writes small mail.inf files and checks which sections become mail systems, how their values are
// read and where the list stops.
TEST(MailInf, ListsTheSystemsUpToTheFirstGap) {
  TestDir dir;
  dir.Write("mail.inf",
            "[MailSystem0]\r\nSystem=Microsoft Exchange\r\nInterface=mapi32\r\nWin95=1\r\nWinNT=1\r\nEnabledFields=15\r\n"
            "[MailSystem1]\r\nSystem=cc:Mail\r\nInterface=vim32\r\nWin31=1\r\nEnabledFields=0x7D\r\n"
            "[MailSystem3]\r\nSystem=after the gap\r\nInterface=mapi\r\n");
  // Sections are numbered from 0 and reading stops at the first missing number: without
  // MailSystem2, MailSystem3 is not reached.
  const auto systems = ReadMailSystems(dir.Path("mail.inf").c_str());
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_EQ(systems[0].m_strSystem, "Microsoft Exchange");
  EXPECT_EQ(systems[0].m_strInterface, "mapi32");
  // The section has no Win31 line, and a missing value counts as 0.
  EXPECT_EQ(systems[0].m_nWin31, 0);
  EXPECT_EQ(systems[0].m_nWin95, 1);
  EXPECT_EQ(systems[0].m_nWinNT, 1);
  EXPECT_EQ(systems[0].m_nEnabledFields, 15);
  EXPECT_EQ(systems[1].m_strInterface, "vim32");
  // Numbers may be written in decimal or hexadecimal: this one stands in the file as 0x7D, which
  // is 125.
  EXPECT_EQ(systems[1].m_nEnabledFields, 0x7D);
  EXPECT_TRUE(IsOfferedHere(systems[0]));
  // This section sets only Win31, so its WinNT value is 0 and it is not offered.
  EXPECT_FALSE(IsOfferedHere(systems[1])) << "this host counts as the Windows NT family";
}

TEST(MailInf, EndsAtAnEmptySystemOrAMissingFile) {
  TestDir dir;
  // MailSystem1 exists but its System is empty, which ends the list like a gap does, so
  // MailSystem2 is not read and one system remains.
  dir.Write("mail.inf", "[MailSystem0]\nSystem=A\n[MailSystem1]\nSystem=\nInterface=mapi\n[MailSystem2]\nSystem=C\n");
  EXPECT_EQ(ReadMailSystems(dir.Path("mail.inf").c_str()).size(), 1u);
  // A file that is not there gives an empty list, not an error.
  EXPECT_TRUE(ReadMailSystems(dir.Path("absent.inf").c_str()).empty());
}

}  // namespace
