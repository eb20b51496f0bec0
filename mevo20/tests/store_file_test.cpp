// Loading and saving "mail.dat" when things go wrong: a missing file, a
// damaged one, and a save that cannot complete.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <aclapi.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "classlib/exceptions.h"
#include "store/message_mgr.h"
#include "store_fixtures.h"
#include "test_support/bytes.h"
#include "test_support/temp_dir.h"
#include "test_support/wine.h"

namespace {

// A stored message with only its subject set.
std::string StoredMessage(const std::string& subject) {
  // The fields in file order, 74 bytes plus the subject: 25 up to the date, 1 for the subject's
  // length, 3 empty texts, 20 for five numbers, 1 for the conversation id and 24 for the last six
  // numbers, which end with the recipient count. The subject's length is a single byte, so
  // subjects must stay below 255 characters, where the wide prefix begins.
  return Le32(0) + std::string(1, '\0') + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
         static_cast<char>(subject.size()) + subject + std::string(3, '\0') + Le32(1) + Le32(0) + Le32(0) +
         Le32(0) + Le32(0) + std::string(1, '\0') + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
}

// A missing file is told apart from a damaged one: here the message already held stays, while a
// damaged file replaces what was held.
TEST(MessageStoreLoad, MissingFileLeavesTheStoreAsItWas) {
  TestDir dir;
  CMessageMgr store;
  store.Add(NewMessage("kept", "a@x", 0, ""));
  EXPECT_EQ(store.Load(dir.Path("mail.dat").c_str()), MAIL_STORE_MISSING);
  ASSERT_EQ(store.GetCount(), 1);
  EXPECT_EQ(store.GetAt(0)->m_strSubject, "kept");
}

TEST(MessageStoreLoad, AFileOfTheSmallestMessagesLoadsEveryOne) {
  // The reader's check of the count against the bytes left counts on this size.
  EXPECT_EQ(StoredMessage("").size(), static_cast<std::size_t>(CMessageMgr::kMinMessageBytes));
  TestDir dir;
  // After the count come 222 bytes, exactly 3 times 74, so a check that asked for even one byte
  // more would refuse a sound file.
  dir.Write("mail.dat", Le32(3) + StoredMessage("") + StoredMessage("") + StoredMessage(""));
  CMessageMgr store;
  ASSERT_EQ(store.Load(dir.Path("mail.dat").c_str()), 0);
  EXPECT_EQ(store.GetCount(), 3);
}

TEST(MessageStoreLoad, DamagedFilesKeepTheMessagesReadBeforeTheDamage) {
  // Each of these takes 77 bytes. Cutting 10 off the end leaves 67 of the second message, and its
  // first 73 bytes stop just before the recipient count, which the last case replaces with a huge
  // one.
  const std::string two = StoredMessage("uno") + StoredMessage("dos");
  struct Case {
    const char* name;
    // In the text length case the prefix widens twice: FF leads to two bytes, FFFF to four, and
    // those give 0x7FFFFFFF, far more than the 80 characters that follow.
    std::string bytes;
    int kept;
  } cases[] = {
      {"empty file", "", 0},
      {"cut inside the count", std::string(2, '\0'), 0},
      {"count larger than the messages", Le32(5) + two, 2},
      {"impossible count", Le32(0xFFFFFFFF) + two, 2},
      {"cut inside the second message", Le32(2) + two.substr(0, two.size() - 10), 1},
      {"text length beyond the end", Le32(1) + Le32(0) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + std::string(80, 'x'), 0},
      {"recipient count beyond the end",
       Le32(2) + StoredMessage("uno") + StoredMessage("dos").substr(0, 73) + Le32(0x7FFFFFFF) + std::string(10, '\0'),
       1},
  };
  for (const Case& c : cases) {
    TestDir dir;
    dir.Write("mail.dat", c.bytes);
    CMessageMgr store;
    // This message must be gone after the load even when nothing could be read, so the count below
    // is that of the file's messages alone.
    store.Add(NewMessage("held before", "a@x", 0, ""));
    EXPECT_EQ(store.Load(dir.Path("mail.dat").c_str()), CArchiveException::endOfFile) << c.name;
    ASSERT_EQ(store.GetCount(), c.kept) << c.name;
    if (c.kept > 0) {
      EXPECT_EQ(store.GetAt(0)->m_strSubject, "uno") << c.name;
    }
    // What was kept is indexed like anything else.
    if (c.kept > 1) {
      // The two messages differ only in their subject, so Match must return the second object
      // itself and not the first.
      EXPECT_EQ(store.Match(*store.GetAt(1)), store.GetAt(1)) << c.name;
    }
  }
}

TEST(MessageStoreSave, ReplacesTheOldFileOnlyWhenTheNewOneIsComplete) {
  TestDir dir;
  const std::string path = dir.Path("mail.dat");
  dir.Write("mail.dat", "old contents");
  // The new file cannot be created where the store writes it first.
  std::filesystem::create_directory(path + ".tmp");
  CMessageMgr store;
  store.Add(NewMessage("nuevo", "a@x", 0, ""));
  EXPECT_NE(store.Save(path.c_str()), 0);
  EXPECT_EQ(dir.Read("mail.dat"), "old contents");

  // With the obstacle gone the same store saves, so the failed attempt did not lose its message.
  std::filesystem::remove(path + ".tmp");
  ASSERT_EQ(store.Save(path.c_str()), 0);
  EXPECT_EQ(dir.Read("mail.dat").substr(0, 4), Le32(1));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// mail.dat tells subjects, senders and bodies: it is the user's alone, and
// a link planted in its place fails the save rather than being replaced.
#if defined(_WIN32)
// On Windows: its access list lets the user alone in, and takes nothing from
// the folder's.
TEST(MessageStoreSave, IsPrivate) {
  TestDir dir;
  const std::string path = dir.Path("mail.dat");
  CMessageMgr store;
  store.Add(NewMessage("nuevo", "a@x", 0, ""));
  ASSERT_EQ(store.Save(path.c_str()), 0);
  // Skipped only after the save, so that saving is still tested under Wine.
  if (RunningUnderWine())
    GTEST_SKIP() << "Wine accepts a file's access list and keeps none: it reads back its default one";

  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The list returned in dacl lies inside descriptor, which is the block to free. It can be
  // released only after the last look at the entry, at the end of the test.
  ASSERT_EQ(GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                  nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED) << "inherits from the folder";
  // A file with no access list at all is open to everyone, so a null pointer here would be the
  // opposite of private.
  ASSERT_NE(dacl, nullptr);
  ACL_SIZE_INFORMATION size{};
  ASSERT_TRUE(GetAclInformation(dacl, &size, sizeof size, AclSizeInformation));
  ASSERT_EQ(size.AceCount, 1u);
  void* ace = nullptr;
  ASSERT_TRUE(GetAce(dacl, 0, &ace));
  const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // Receives a TOKEN_USER followed by the SID it points to, so the buffer must live until the
  // comparison.
  char user[256];
  DWORD length = sizeof user;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &length));
  CloseHandle(token);
  // SidStart is the first part of a SID stored within the entry, so its address is the address of
  // the whole SID.
  EXPECT_TRUE(EqualSid(const_cast<DWORD*>(&allowed->SidStart), reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
  LocalFree(descriptor);
}
#else
TEST(MessageStoreSave, IsPrivateAndNeverReplacesALink) {
  TestDir dir;
  const std::string path = dir.Path("mail.dat");
  CMessageMgr store;
  store.Add(NewMessage("nuevo", "a@x", 0, ""));
  // With this mask a file created the ordinary way would be 0644, so 0600 has to come from the
  // store. The old mask is put back before the first assertion, which could otherwise leave it
  // changed for later tests.
  const mode_t old = umask(0022);
  const LONG saved = store.Save(path.c_str());
  umask(old);
  ASSERT_EQ(saved, 0);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  dir.Write("victim", "untouched");
  // The saved file has to go first, since symlink fails when the name is taken.
  std::filesystem::remove(path);
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), path.c_str()), 0);
  // The save must fail, leave the link a link, write nothing through it and clear away its
  // temporary file.
  EXPECT_NE(store.Save(path.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(dir.Read("victim"), "untouched");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}
#endif

TEST(MessageStoreSave, UnwritableFolderGivesACauseAndNoFile) {
  TestDir dir;
  const std::string path = dir.Path("no-such-folder/mail.dat");
  CMessageMgr store;
  // Save does not create the missing folder, and even an empty store reports the cause.
  EXPECT_EQ(store.Save(path.c_str()), CFileException::badPath);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(MessageStoreSave, SavedStoreLoadsBackInTheSameOrder) {
  TestDir dir;
  CMessageMgr store;
  // Sender, date and body are the same in all three, so the subjects alone show whether the order
  // was kept.
  for (const char* subject : {"a", "b", "c"}) store.Add(NewMessage(subject, "x@y", 10, "body"));
  ASSERT_EQ(store.Save(dir.Path("mail.dat").c_str()), 0);
  CMessageMgr loaded;
  ASSERT_EQ(loaded.Load(dir.Path("mail.dat").c_str()), 0);
  ASSERT_EQ(loaded.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.GetAt(i)->m_strSubject, store.GetAt(i)->m_strSubject.Get());
}

}  // namespace
