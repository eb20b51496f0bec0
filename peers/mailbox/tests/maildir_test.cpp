/*
 * Exercises CMaildir against real files in a temporary directory. Tests place messages with Put,
 * act through m_store and then look at the resulting paths and contents, so they pin down the
 * layout on disk as well as the returned values. File names have the form id:2,flags in cur and
 * the bare id in new.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mailbox/maildir.h"
#include "test_support/temp_dir.h"

namespace mailbox {
namespace {
namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order. A directory that cannot be opened gives
// an empty list instead of an exception.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Maildir : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running against folders that were not created.
  void SetUp() override { ASSERT_TRUE(m_store.Create()); }
  void Put(const std::string& relative, const std::string& content = "Subject: x\n\nx\n") {
    m_dir.Write("Maildir/" + relative, content);
  }
  fs::path At(const std::string& relative) const { return m_dir.Root() / "Maildir" / relative; }

  // Must stay declared before m_store, whose initializer calls m_dir.Root(); members are built in
  // declaration order.
  TestDir m_dir;
  CMaildir m_store{m_dir.Root() / "Maildir"};
};

TEST_F(Maildir, CreatesTheInboxOutboxAndTrashFolders) {
  for (const char* folder : {"", ".Outbox/", ".Trash/"}) {
    for (const char* sub : {"tmp", "new", "cur"}) EXPECT_TRUE(fs::is_directory(At(std::string(folder) + sub))) << folder << sub;
  }
  // The mask leaves out the special bits, so this demands exactly mode 0700: nothing for group or
  // others.
  EXPECT_EQ(fs::status(At("new")).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(Maildir, ListsNewAndCurByIdWithTheirFlags) {
  // The files are written out of order and across both directories, so the expected list shows one
  // merged order by id. The dot file, the file in tmp and the subdirectory must not appear in it.
  Put("cur/1741000002.M2P9Q1.host:2,RS");
  Put("new/1741000003.M3P9Q1.host");
  Put("new/1741000001.M1P9Q1.host");
  Put("cur/1741000004.M4P9Q1.host:2,");
  Put("cur/.oculto");
  Put("tmp/1741000000.M0P9Q1.host");
  fs::create_directory(At("cur/carpeta"));

  const auto entries = m_store.List(MailFolder::Inbox);
  struct Expected {
    const char* id;
    const char* flags;
  } expected[] = {{"1741000001.M1P9Q1.host", ""},
                  {"1741000002.M2P9Q1.host", "RS"},
                  {"1741000003.M3P9Q1.host", ""},
                  {"1741000004.M4P9Q1.host", ""}};
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].id, expected[i].id) << i;
    EXPECT_EQ(entries[i].flags, expected[i].flags) << i;
  }
  EXPECT_TRUE(entries[1].HasFlag('S'));
  EXPECT_FALSE(entries[0].HasFlag('S'));
  EXPECT_TRUE(m_store.List(MailFolder::Trash).empty());
}

TEST_F(Maildir, AddingAFlagMovesTheMessageToCurAndKeepsFlagsInOrder) {
  struct Case {
    const char* file;
    char flag;
    const char* result;
  } cases[] = {
      {"new/1.M1P1Q1.h", 'S', "cur/1.M1P1Q1.h:2,S"},
      {"cur/2.M1P1Q1.h:2,FR", 'S', "cur/2.M1P1Q1.h:2,FRS"},
      {"cur/3.M1P1Q1.h:2,S", 'S', "cur/3.M1P1Q1.h:2,S"},
      {"cur/4.M1P1Q1.h:2,S", 'F', "cur/4.M1P1Q1.h:2,FS"},
  };
  for (const Case& c : cases) {
    // The file's content is its own starting path, so the read at the end proves that this very
    // message reached the new name.
    Put(c.file, c.file);
    const std::string name = fs::path(c.file).filename().string();
    // Cuts the name at the colon to get the id. A name from new has no colon, so find gives npos
    // and substr keeps it whole.
    auto entry = m_store.Find(MailFolder::Inbox, name.substr(0, name.find(':')));
    ASSERT_TRUE(entry) << c.file;
    ASSERT_TRUE(m_store.AddFlag(*entry, c.flag)) << c.file;
    // AddFlag must also update the entry it was given, so that the caller can go on using its
    // path. In the third case the flag is already set and the path stays as it was.
    EXPECT_EQ(entry->path, At(c.result)) << c.file;
    EXPECT_EQ(m_dir.Read("Maildir/" + std::string(c.result)), c.file);
  }
  EXPECT_TRUE(FilesIn(At("new")).empty());
}

TEST_F(Maildir, DeliversThroughTmpIntoNew) {
  const auto id = m_store.Deliver(MailFolder::Outbox, "Subject: enviado\n\nhola\n");
  ASSERT_TRUE(id);
  EXPECT_EQ(FilesIn(At(".Outbox/new")), std::vector<std::string>{*id});
  EXPECT_TRUE(FilesIn(At(".Outbox/tmp")).empty());
  EXPECT_EQ(m_dir.Read("Maildir/.Outbox/new/" + *id), "Subject: enviado\n\nhola\n");
  // Delivered after the folder checks because it adds a second file to new, which would break the
  // comparison with a single name.
  EXPECT_NE(*id, *m_store.Deliver(MailFolder::Outbox, "otro"));
  // A slash would lead into another directory, and a colon would be taken for the start of the
  // flags.
  EXPECT_EQ(id->find_first_of("/:"), std::string::npos);
}

TEST_F(Maildir, MovingToTheTrashKeepsFlagsAndNeverReplacesAMessage) {
  Put("cur/7.M1P1Q1.h:2,S", "primero");
  // Occupies the name that the first move would otherwise use, which forces a different id.
  Put(".Trash/cur/7.M1P1Q1.h:2,S", "ya en la papelera");
  Put("new/8.M1P1Q1.h", "segundo");

  auto seen = m_store.Find(MailFolder::Inbox, "7.M1P1Q1.h");
  ASSERT_TRUE(seen);
  const auto movedId = m_store.Move(*seen, MailFolder::Trash);
  ASSERT_TRUE(movedId);
  EXPECT_NE(*movedId, "7.M1P1Q1.h");
  EXPECT_EQ(m_dir.Read("Maildir/.Trash/cur/7.M1P1Q1.h:2,S"), "ya en la papelera");
  EXPECT_EQ(m_dir.Read("Maildir/.Trash/cur/" + *movedId + ":2,S"), "primero");

  auto unseen = m_store.Find(MailFolder::Inbox, "8.M1P1Q1.h");
  ASSERT_TRUE(unseen);
  EXPECT_EQ(m_store.Move(*unseen, MailFolder::Trash), "8.M1P1Q1.h");
  // A message moved from new lands in cur with an empty flag list, hence the name ending in ":2,"
  // and nothing after it.
  EXPECT_EQ(m_dir.Read("Maildir/.Trash/cur/8.M1P1Q1.h:2,"), "segundo");
  EXPECT_TRUE(m_store.List(MailFolder::Inbox).empty());
}

TEST_F(Maildir, FindsOnlyWholeIds) {
  Put("new/1741000001.M1P9Q1.host");
  EXPECT_TRUE(m_store.Find(MailFolder::Inbox, "1741000001.M1P9Q1.host"));
  // An empty id, a prefix, a relative path to the real file and an id with its flag suffix must
  // all miss.
  for (const char* id : {"", "1741000001", "../new/1741000001.M1P9Q1.host", "1741000001.M1P9Q1.host:2,"})
    EXPECT_FALSE(m_store.Find(MailFolder::Inbox, id)) << id;
}

}  // namespace
}  // namespace mailbox
