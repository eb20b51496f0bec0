#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mailbox/folder_index.h"
#include "mailbox/maildir.h"
#include "test_support/temp_dir.h"

namespace mailbox {
namespace {
namespace fs = std::filesystem;
using eStep = CFolderIndex::eStep;

class FolderIndex : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_store.Create()); }
  // Delivered behind the index's back, as another mail program would.
  void Put(const std::string& relative) { m_dir.Write("Maildir/" + relative, "Subject: " + relative + "\n\nx\n"); }
  fs::path At(const std::string& relative) const { return m_dir.Root() / "Maildir" / relative; }

  // The ids one walk meets, from a fresh listing to its end; `during` runs
  // after each step.
  std::vector<std::string> Walk(bool unreadOnly = false, const std::function<void()>& during = [] {}) {
    std::vector<std::string> ids;
    MaildirEntry next;
    std::string seed;
    while (m_index.Next(seed, unreadOnly, next) == eStep::Found) {
      ids.push_back(seed = next.id);
      during();
    }
    return ids;
  }

  TestDir m_dir;
  CMaildir m_store{m_dir.Root() / "Maildir"};
  CFolderIndex m_index{m_store, MailFolder::Inbox};
};

TEST_F(FolderIndex, AWalkEndsInItsOwnListingWhileMailFloodsIn) {
  Put("new/100.A");
  Put("new/200.B");
  int arrived = 0;
  const auto ids = Walk(false, [&] { Put("new/9" + std::to_string(arrived++) + ".Z"); });
  EXPECT_EQ(ids, (std::vector<std::string>{"100.A", "200.B"}));
  // The next walk starts afresh and meets what came meanwhile.
  EXPECT_EQ(Walk(), (std::vector<std::string>{"100.A", "200.B", "90.Z", "91.Z"}));
}

TEST_F(FolderIndex, LookupsThatMissListTheFolderOnceAgainBeforeTheyFail) {
  Put("new/100.A");
  Put("new/300.C");
  MaildirEntry next;
  ASSERT_EQ(m_index.Next("", false, next), eStep::Found);
  Put("new/200.B");
  // A seed the listing does not hold is looked for in a new one.
  ASSERT_EQ(m_index.Next("200.B", false, next), eStep::Found);
  EXPECT_EQ(next.id, "300.C");
  Put("cur/400.D:2,S");
  const auto found = m_index.Find("400.D");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->flags, "S");
  EXPECT_EQ(m_index.Next("999.X", false, next), eStep::UnknownSeed);
  EXPECT_FALSE(m_index.Find("999.X"));
  EXPECT_FALSE(m_index.Find(""));
}

TEST_F(FolderIndex, ChangesThroughTheIndexKeepItsListingTrue) {
  Put("new/100.A");
  Put("new/200.B");
  Put("new/300.C");
  MaildirEntry next;
  ASSERT_EQ(m_index.Next("", true, next), eStep::Found);
  ASSERT_TRUE(m_index.AddFlag(next, 'S'));
  EXPECT_TRUE(fs::exists(At("cur/100.A:2,S")));
  auto b = m_index.Find("200.B");
  ASSERT_TRUE(b && m_index.Move(*b, MailFolder::Trash));
  // Within the same listing: A is found under its new name, B is gone.
  const auto a = m_index.Find("100.A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->path, At("cur/100.A:2,S"));
  EXPECT_EQ(a->flags, "S");
  ASSERT_EQ(m_index.Next("100.A", false, next), eStep::Found);
  EXPECT_EQ(next.id, "300.C");
  EXPECT_EQ(Walk(true), (std::vector<std::string>{"300.C"}));
}

TEST_F(FolderIndex, AMessageRenamedBehindTheIndexIsStillReadAndFlagged) {
  Put("new/100.A");
  auto entry = m_index.Find("100.A");
  ASSERT_TRUE(entry);
  // Another mail program marks it read in between.
  fs::rename(At("new/100.A"), At("cur/100.A:2,R"));
  const auto bytes = m_index.Read(*entry);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, "Subject: new/100.A\n\nx\n");
  EXPECT_EQ(entry->flags, "R");
  auto stale = m_index.Find("100.A");
  fs::rename(At("cur/100.A:2,R"), At("cur/100.A:2,F"));
  ASSERT_TRUE(stale && m_index.AddFlag(*stale, 'S'));
  EXPECT_TRUE(fs::exists(At("cur/100.A:2,FS")));
}

TEST_F(FolderIndex, BatchesGoOnAfterTheLastMessageEvenWhenItHasGone) {
  for (const char* name : {"new/100.A", "new/200.B", "new/300.C", "new/400.D"}) Put(name);
  bool more = false;
  auto batch = m_index.After(nullptr, 2, more);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_TRUE(more);
  ASSERT_TRUE(m_index.Move(batch[1], MailFolder::Trash));
  Put("new/900.Z");  // waits for the next walk
  const std::string last = batch[1].id;
  batch = m_index.After(&last, 5, more);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0].id, "300.C");
  EXPECT_EQ(batch[1].id, "400.D");
  EXPECT_FALSE(more);
  EXPECT_EQ(m_index.After(nullptr, 10, more).size(), 4u);
}

}  // namespace
}  // namespace mailbox
