// An outside program with an application object and a main window of its
// own: while the shared library reads one of its tables, it is that window
// the library disables, the program's own posted messages that the
// library's pump hands to the window, and the program's own idle processing
// that runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/app.h"
#include "os/win32.h"
#include "tables/memo_record.h"
#include "tables/memo_table.h"
#include "test_support/temp_dir.h"
#include "test_support/window_registry.h"

namespace {

constexpr UINT kProbe = WM_USER + 11;

struct Delivery {
  UINT message;
  BOOL mainWindowEnabled;
};
std::vector<Delivery> g_delivered;

LRESULT CALLBACK ProgramWindowProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == kProbe) {
    g_delivered.push_back({msg, IsWindowEnabled(hWnd)});
    return 0;
  }
  return DefWindowProcA(hWnd, msg, w, l);
}

class CProgramApp : public CWinApp {
 public:
  BOOL OnIdle(LONG) override {
    ++m_idleRuns;
    return FALSE;
  }
  int m_idleRuns = 0;
};

TEST(SharedLibraryHost, ReadingATableDisablesTheProgramsWindowAndPumpsItsMessages) {
  g_delivered.clear();
  const ScopedWindowRegistry registry;  // the window stays out of the user's session
  CProgramApp app;
  WNDCLASSA wc{};
  wc.lpfnWndProc = ProgramWindowProc;
  wc.lpszClassName = "LedraOutsideProgram";
  ASSERT_NE(RegisterClassA(&wc), 0);
  app.m_hMainWnd = CreateWindowExA(0, "LedraOutsideProgram", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(app.m_hMainWnd, nullptr);

  // Enough rows for the library to pump while it creates them.
  TestDir dir;
  const std::string path = dir.Path("memo.dat");
  {
    CMemoTable table;
    CMemoRecord rec(table, 0);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  }

  ASSERT_TRUE(PostMessageA(app.m_hMainWnd, kProbe, 0, 0));
  const int idleBefore = app.m_idleRuns;
  CMemoTable table;
  ASSERT_EQ(table.OpenFrom(path.c_str()), 0);

  ASSERT_EQ(g_delivered.size(), 1u) << "the library's pump handed the program its message";
  EXPECT_FALSE(g_delivered[0].mainWindowEnabled) << "the program's own window was off during the read";
  EXPECT_GT(app.m_idleRuns, idleBefore) << "the program's idle processing ran";
  EXPECT_TRUE(IsWindowEnabled(app.m_hMainWnd)) << "and is on again afterwards";
  DestroyWindow(app.m_hMainWnd);
}

}  // namespace
