// The memory of outbox records sent but not yet deleted from the handheld
// ("mail.dat.sent"): remembering a sending is one append, flushed before it
// returns, to a file made before the send; it survives being cut off at any
// point, a line cut short by a power cut included.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "engine/sent_outbox.h"
#include "test_support/temp_dir.h"

namespace {

unsigned Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(SentOutbox, ASendingIsRememberedWithoutASaveInAFileMadeBeforeTheSend) {
  TestDir dir;
  const CString store(dir.Path("mail.dat").c_str());
  {
    CSentOutbox sent(store);
    sent.Load();
    ASSERT_TRUE(sent.PrepareToRemember());
    // Ready before anything is sent: there, empty, and the user's alone.
    EXPECT_EQ(dir.Read("mail.dat.sent"), "");
    EXPECT_EQ(Mode(dir.Path("mail.dat.sent")), 0600u);
    EXPECT_TRUE(sent.Remember({12, 0xBBu}));
    EXPECT_EQ(dir.Read("mail.dat.sent"), "12 00000000000000bb\r\n");
    EXPECT_TRUE(sent.Remember({40, 0x1234567890ABCDEFu}));
    // The run is cut off here, before any save.
  }
  CSentOutbox again(store);
  again.Load();
  EXPECT_TRUE(again.Contains({12, 0xBBu}));
  EXPECT_TRUE(again.Contains({40, 0x1234567890ABCDEFu}));
}

TEST(SentOutbox, ALineCutShortIsSkippedAndTheNextRecordStartsALineOfItsOwn) {
  TestDir dir;
  const CString store(dir.Path("mail.dat").c_str());
  dir.Write("mail.dat.sent", "7 00000000000000aa\r\n9 0000000000");
  {
    CSentOutbox sent(store);
    sent.Load();
    EXPECT_TRUE(sent.Contains({7, 0xAAu}));
    EXPECT_FALSE(sent.Contains({9, 0}));
    ASSERT_TRUE(sent.PrepareToRemember());
    EXPECT_TRUE(sent.Remember({12, 0xBBu}));
  }
  EXPECT_EQ(dir.Read("mail.dat.sent"), "7 00000000000000aa\r\n9 0000000000\r\n12 00000000000000bb\r\n");
  CSentOutbox again(store);
  again.Load();
  EXPECT_TRUE(again.Contains({7, 0xAAu}));
  EXPECT_TRUE(again.Contains({12, 0xBBu}));

  // A save writes only what is known, and once nothing is, removes the file.
  again.Remove({7, 0xAAu});
  EXPECT_TRUE(again.Save());
  EXPECT_EQ(dir.Read("mail.dat.sent"), "12 00000000000000bb\r\n");
  again.KeepOnly({});
  EXPECT_TRUE(again.Save());
  EXPECT_FALSE(std::filesystem::exists(dir.Path("mail.dat.sent")));
}

}  // namespace
