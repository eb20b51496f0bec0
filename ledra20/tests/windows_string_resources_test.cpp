// Ledra20.dll carries its string table as the system's string resources:
// what the system's LoadString finds there is the table's text, id for id.
#include <gtest/gtest.h>

#include "core/ledra_strings.h"
#include "test_support/project_dirs.h"
#include "test_support/string_resources.h"

namespace {

TEST(LedraStringResources, HoldEveryTextOfTheTableAndNothingElse) {
  const CResourceModule library(BuildPath("bin/Ledra20.dll"));
  ASSERT_NE(library.Handle(), nullptr) << BuildPath("bin/Ledra20.dll");
  // The table of this program is the library's: the tests link its objects.
  const HMODULE table = GetModuleHandleA(nullptr);
  ASSERT_STREQ(CStringTable::Find(table, IDS_CAT_UNFILED), "Sin archivar");
  EXPECT_EQ(StringResourceDifferences(library.Handle(), table), std::vector<std::string>{});
}

}  // namespace
