// The string-table texts of the entry points and settings, as 1252 bytes.
#include <gtest/gtest.h>

#include <string>

#include "settings/conduit_strings.h"

namespace {

// The bytes are compared exactly, so the leading tab of 5025 and the line break inside 5021 are
// part of the texts. Some ids share a text, such as 5208 and 5302 with "System", but they are
// separate entries and each is checked.
TEST(ConduitStrings, AreTheQuotedTextsInCodePage1252) {
  struct Case {
    UINT id;
    std::string bytes;
  } cases[] = {
      {5001, "Correo"},
      {5002, "No corresponde"},
      {5021, "No ha podido conectarse con el sistema de correo.\n\xBF" "Desea guardar la informaci\xF3n de todos modos?"},
      {5025, "\tEl conducto de Mail no est\xE1 configurado correctamente.  Utilice la opci\xF3n Personalizar del "
             "Administrador de Kelvane para configurar el conducto de Mail."},
      {5026, "mapi32.dll"},
      {5200, "UserAccount"}, {5201, "Profile"}, {5202, "DesktopToHandheld"}, {5203, "Password"},
      {5204, "PostOffice"},  {5205, "Gateway"}, {5206, "Activate"},          {5207, "Interface"},
      {5208, "System"},      {5209, "Mail"},    {5210, "sync.ini"},          {5300, "mail.inf"},
      {5302, "System"},      {5303, "Interface"}, {5304, "Win31"},           {5305, "Win95"},
      {5306, "WinNT"},       {5307, "EnabledFields"}, {5308, "mevo20.hlp"},  {5310, "Core"},
      {5311, "KelvanePath"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConduitString(c.id).str(), c.bytes) << c.id;
  // An id without an entry gives an empty string, which callers can test for.
  EXPECT_TRUE(ConduitString(4999).IsEmpty());
}

}  // namespace
