// Mevo20.dll carries its string table as the system's string resources: what
// the system's LoadString finds there is the table's text, id for id.
#include <gtest/gtest.h>

#include "resources/conduit_strings.h"
#include "test_support/project_dirs.h"
#include "test_support/string_resources.h"

namespace {

TEST(ConduitStringResources, HoldEveryTextOfTheTableAndNothingElse) {
  const CResourceModule conduit(BuildPath("bin/Mevo20.dll"));
  ASSERT_NE(conduit.Handle(), nullptr) << BuildPath("bin/Mevo20.dll");
  // The table of this program is the conduit's: the tests link its code.
  const HMODULE table = GetModuleHandleA(nullptr);
  ASSERT_STREQ(CStringTable::Find(table, IDS_NOT_APPLICABLE), "No corresponde");
  EXPECT_EQ(StringResourceDifferences(conduit.Handle(), table), std::vector<std::string>{});

  char text[256];
  ASSERT_GT(LoadStringA(conduit.Handle(), IDS_LOGON_TEST_FAILED, text, sizeof text), 0);
  EXPECT_EQ(CString(text), ConduitString(IDS_LOGON_TEST_FAILED)) << "a line break and an accented letter";
}

}  // namespace
