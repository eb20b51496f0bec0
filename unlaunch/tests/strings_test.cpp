// The launcher's texts as LoadStringA gives them: from the class library's
// table here, from the program's string resources on Windows.
#include <gtest/gtest.h>

#include "classlib/string_table.h"
#include "os/win32.h"

namespace {

TEST(UnlaunchStrings, TheTableHoldsTheEightTextsInCodePage1252) {
  struct Case {
    UINT id;
    const char* bytes;
  } cases[] = {
      {201, "Tavix Desktop"},
      {202, "Tavix Desktop(Editing Archive)"},
      {203, "Tavix Desktop est\xE1 abierto, es necesario cerrarlo."},
      {204, "Desinstalar Tavix Desktop"},
      {205, "El Administrador de Kelvane est\xE1 abierto, es necesario cerrarlo."},
      {206, "Kelvane Manager"},
      {207, "Corvan QX-4"},
      {208, "Marlowind"},
  };
  for (const Case& c : cases) {
    char buffer[256];
    ASSERT_GT(LoadStringA(nullptr, c.id, buffer, sizeof buffer), 0) << c.id;
    EXPECT_STREQ(buffer, c.bytes) << c.id;
  }
}

}  // namespace
