// The VIM adapter walks the inbox in batches of ten references, one message
// per FindNextMail, and ends the pass as soon as VIM has nothing more to
// give, whatever its "more" flag says.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vim_fixture.h"

namespace {

class VimInbox : public ScriptedVimTest {
 protected:
  void SetUp() override {
    ScriptedVimTest::SetUp();
    Open();
  }

  void FillInbox(DWORD n) {
    for (DWORD i = 1; i <= n; ++i) m_script->inboxRefs.push_back({i, 100 + i});
  }

  // FindNextMail until the pass ends (at most `limit` times): the low words
  // of the references it named.
  std::vector<DWORD> Walk(int limit = 100) {
    std::vector<DWORD> seen;
    for (int i = 0; i < limit; ++i) {
      EXPECT_EQ(m_adapter.FindNextMail(), 0);
      if (m_adapter.m_CurMailRef.IsZero()) break;
      EXPECT_EQ(m_adapter.m_CurMailRef.dwHigh, 100 + m_adapter.m_CurMailRef.dwLow);
      seen.push_back(m_adapter.m_CurMailRef.dwLow);
    }
    return seen;
  }

  std::vector<DWORD> Numbers(DWORD first, DWORD last) {
    std::vector<DWORD> n;
    for (DWORD i = first; i <= last; ++i) n.push_back(i);
    return n;
  }

  std::string Enumeration(const char* position) {
    return std::string("VIMEnumerateMessages(22, pos ") + position +
           ", 1, 2, {76,8}{103,2}, count 10, 58, null, 0)";
  }
};

TEST_F(VimInbox, TwentyFiveMessagesComeInBatchesOfTenTenAndFive) {
  FillInbox(25);
  EXPECT_EQ(Walk(), Numbers(1, 25));
  EXPECT_EQ(m_script->calls, (Calls{Enumeration("0:0"), Enumeration("10:0"), Enumeration("20:0")}))
      << "the 26th FindNextMail ends the pass without a call";
  EXPECT_EQ(m_log.Entries(), "");
}

TEST_F(VimInbox, EmptyInboxEndsAtTheFirstFetch) {
  EXPECT_EQ(Walk(), std::vector<DWORD>{});
  EXPECT_EQ(m_script->calls, Calls{Enumeration("0:0")});
}

TEST_F(VimInbox, EveryFetchAsksForAWholeBatch) {
  // A library that gives at most three at a time.
  FillInbox(7);
  m_script->batchLimit = 3;
  EXPECT_EQ(Walk(), Numbers(1, 7));
  EXPECT_EQ(m_script->calls, (Calls{Enumeration("0:0"), Enumeration("3:0"), Enumeration("6:0")}));
}

TEST_F(VimInbox, AFetchThatDeliversNothingEndsThePassWhateverMoreSays) {
  FillInbox(12);
  m_script->moreAlways = true;
  EXPECT_EQ(Walk(), Numbers(1, 12)) << "no message is read twice";
  EXPECT_EQ(m_script->calls, (Calls{Enumeration("0:0"), Enumeration("10:0"), Enumeration("12:0")}));
  EXPECT_TRUE(m_adapter.m_CurMailRef.IsZero());

  // The next pass starts again from the first message.
  m_script->calls.clear();
  m_script->moreAlways = false;
  EXPECT_EQ(Walk(), Numbers(1, 12));
}

TEST_F(VimInbox, ACountAboveTheBatchIsTakenAsTheBatch) {
  FillInbox(15);
  m_script->reportedCount = 12;  // the first fetch says twelve and gives ten
  EXPECT_EQ(Walk(), Numbers(1, 15));
  EXPECT_EQ(m_script->calls, (Calls{Enumeration("0:0"), Enumeration("10:0")}));
}

TEST_F(VimInbox, FailedFetchIsReportedAndKeepsTheCurrentMessage) {
  FillInbox(12);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(m_adapter.FindNextMail(), 0);
  ASSERT_EQ(m_adapter.m_CurMailRef.dwLow, 10u);
  m_script->failures["VIMEnumerateMessages"] = VIMSTS_FAILURE;
  EXPECT_EQ(m_adapter.FindNextMail(), VIMSTS_FAILURE);
  EXPECT_EQ(m_adapter.m_CurMailRef.dwLow, 10u);
  EXPECT_EQ(m_log.Entries(), MailSystemBlock(kNotFound));
}

}  // namespace
