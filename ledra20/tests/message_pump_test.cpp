// The host program's messages during long loads and saves.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "classlib/app.h"
#include "core/message_pump.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {

using namespace ledra_test;

constexpr UINT kProbe = WM_USER + 7;

struct Seen {
  UINT message;
  BOOL hostEnabled;
};
std::vector<Seen> g_seen;
std::chrono::milliseconds g_handlerDelay{0};
std::vector<LONG> g_idleCounts;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg >= WM_USER) {
    g_seen.push_back({msg, IsWindowEnabled(AfxGetApp()->m_hMainWnd)});
    std::this_thread::sleep_for(g_handlerDelay);
    return 0;
  }
  return DefWindowProcA(hWnd, msg, w, l);
}

// The host program's application object: its idle processing is recorded.
class CRecordingApp : public CWinApp {
 public:
  BOOL OnIdle(LONG count) override {
    g_idleCounts.push_back(count);
    return FALSE;
  }
};

// A host program with a main window whose messages are recorded.
class HostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_idleCounts.clear();
    g_handlerDelay = std::chrono::milliseconds(0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "LedraTestHost";
    RegisterClassA(&wc);
    m_hWnd = CreateWindowExA(0, "LedraTestHost", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    m_app.m_hMainWnd = m_hWnd;
  }
  void TearDown() override {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(m_hWnd);
  }
  // A table of three-column rows with the given number of field records.
  static void Fill(CBaseTable& table, CBaseRecord& rec, long rows) {
    for (long r = 0; r < rows; ++r) ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  }
  CRecordingApp m_app;
  HWND m_hWnd = nullptr;
};

TEST_F(HostWindow, PumpRunsAfterEvery15000FieldsAndEvery500RowsLeft) {
  TestDir dir;
  const std::string path = dir.Path("t.dat");
  CNarrowTable table;
  CBaseRecord rec(table, 0);
  Fill(table, rec, 10001);  // 30,003 field records

  unsigned long before = ledra::PumpWaitingMessagesRuns();
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  EXPECT_EQ(ledra::PumpWaitingMessagesRuns() - before, 2u);  // after records 15,000 and 30,000
  EXPECT_EQ(g_idleCounts, (std::vector<LONG>{0, 0}));

  before = ledra::PumpWaitingMessagesRuns();
  ASSERT_EQ(table.OpenFrom(path.c_str()), 0);
  // 20 while the 10,001 rows are created (10,000 down to 500 rows left), 2 while reading.
  EXPECT_EQ(ledra::PumpWaitingMessagesRuns() - before, 22u);

  CNarrowTable small;
  Fill(small, rec, 5000);  // 15,000 records: the last one is number 14,999
  before = ledra::PumpWaitingMessagesRuns();
  ASSERT_EQ(small.SaveTo(path.c_str()), 0);
  EXPECT_EQ(ledra::PumpWaitingMessagesRuns() - before, 0u);
}

TEST_F(HostWindow, InputIsOffWhileATableIsOpenedOrSavedButNotExported) {
  TestDir dir;
  const std::string path = dir.Path("t.dat");
  CNarrowTable table;
  CBaseRecord rec(table, 0);
  Fill(table, rec, 5001);  // the pump runs once while saving

  PostMessageA(m_hWnd, kProbe, 0, 0);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  PostMessageA(m_hWnd, kProbe + 1, 0, 0);
  ASSERT_EQ(table.OpenFrom(path.c_str()), 0);
  CString error;
  PostMessageA(m_hWnd, kProbe + 2, 0, 0);
  ASSERT_EQ(table.ExportTo(path.c_str(), error), 0);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].message, kProbe);
  EXPECT_FALSE(g_seen[0].hostEnabled);
  EXPECT_FALSE(g_seen[1].hostEnabled);
  EXPECT_TRUE(g_seen[2].hostEnabled);
  EXPECT_TRUE(IsWindowEnabled(m_hWnd));

  // A window that was off before stays off, also after a failure.
  EnableWindow(m_hWnd, FALSE);
  EXPECT_EQ(table.OpenFrom(dir.Path("none.dat").c_str()), eFileNotFound);
  EXPECT_EQ(table.SaveTo(path.c_str()), 0);
  EXPECT_FALSE(IsWindowEnabled(m_hWnd));
  EnableWindow(m_hWnd, TRUE);
  EXPECT_EQ(table.OpenFrom(dir.Path("none.dat").c_str()), eFileNotFound);
  EXPECT_TRUE(IsWindowEnabled(m_hWnd));
}

TEST_F(HostWindow, AQuitMessageEndsThePumpAndIsPostedAgain) {
  PostMessageA(m_hWnd, kProbe, 0, 0);
  PostQuitMessage(4);
  PostMessageA(m_hWnd, kProbe + 1, 0, 0);
  ledra::PumpWaitingMessages(2000);
  // The quit message comes once nothing posted is left, whenever it was asked for.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, kProbe);
  EXPECT_EQ(g_seen[1].message, kProbe + 1);
  // The program's own loop still meets the quit message, with its code.
  MSG msg;
  bool sawQuit = false;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) {
      sawQuit = true;
      EXPECT_EQ(msg.wParam, 4u);
    }
  EXPECT_TRUE(sawQuit);
}

TEST_F(HostWindow, TheBudgetIsWallClockTime) {
  // Handlers that wait use no processor time; the budget still runs out.
  g_handlerDelay = std::chrono::milliseconds(30);
  for (int i = 0; i < 10; ++i) PostMessageA(m_hWnd, kProbe, 0, 0);
  ledra::PumpWaitingMessages(50);
  EXPECT_GE(g_seen.size(), 1u);
  EXPECT_LE(g_seen.size(), 3u);
  ledra::PumpWaitingMessages(2000);
  EXPECT_EQ(g_seen.size(), 10u);
}

TEST(MessagePump, WithoutAHostWindowOrApplicationNothingHappens) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  const unsigned long before = ledra::PumpWaitingMessagesRuns();
  ledra::PumpWaitingMessages(10);
  EXPECT_EQ(ledra::PumpWaitingMessagesRuns(), before + 1);
}

}  // namespace
