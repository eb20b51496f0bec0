// The conduit's string table: the quoted texts, as 1252 bytes, under their ids.
#include <gtest/gtest.h>

#include <string>

#include "resources/conduit_strings.h"

namespace {

// Looks up each listed id and compares the text byte for byte, so a changed accent, space or tab
// shows up as a failure.
TEST(ConduitStrings, AreTheQuotedTextsInCodePage1252) {
  struct Case {
    UINT id;
    // Accented characters are written as byte escapes. A literal is split after an escape when the
    // next letter could be a hex digit: in "\xBF" "Desea" the escape would otherwise go on through
    // "D", "e" and stop only at the "s".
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
      // Texts of the mail systems' failures in the sync log.
      {IDS_MAIL_NOT_DELETED, "   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:"},
      {IDS_MAIL_NOT_READ, "   - No se ha podido leer el mensaje siguiente del Desktop Mail System's Inbox."},
      {IDS_MAIL_NOT_MARKED_READ,
       "   - No se ha podido marcar el mensaje siguiente como le\xED" "do en el Desktop Mail System:"},
      {IDS_MAIL_USER_MISSING, "   -  Debe introducir la informaci\xF3n sobre el usuario del Desktop Mail System "
                              "en el archivo sync.ini file."},
      {IDS_MAIL_LOGOFF_FAILED, "   - Fallo al intentar desconectarse del Desktop Mail System."},
      {IDS_MAIL_NOT_FOUND, "   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System."},
      {IDS_MAIL_NOT_FREED, "   - Fallo al intentar liberar parte de la memoria utilizada para el Desktop Mail System."},
      // What the mail systems add to the messages they read and send.
      {5024, "* Hay archivos %d adjuntos a este mensaje en el Desktop."},
      {5011, "* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:"},
      {5027, "Internet-Mail"},
      {5309, "(Alta prioridad) "},
  };
  // Texts are compared as stored, before anything is filled in: 5024 keeps its %d, which becomes
  // the number of attachments in the notice put before a message. The trailing space of 5309
  // matters too, since it separates the prefix from the subject.
  for (const Case& c : cases) EXPECT_EQ(ConduitString(c.id).str(), c.bytes) << c.id;
  // An id without a text gives an empty string, with no exception or placeholder.
  EXPECT_TRUE(ConduitString(4999).IsEmpty());
}

}  // namespace
