/*
 * Registers the adapters' texts with the string table during static initialization and loads them
 * by number on request.
 */
#include "mailsys/mailsys_strings.h"

#include "classlib/cp1252_literal.h"
#include "classlib/string_table.h"

namespace {

const StringResource kStrings[] = {
    {IDS_FILES_ON_DESKTOP, CP1252("* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:")},
    {IDS_ATTACHMENTS_ON_DESKTOP, CP1252("* Hay archivos %d adjuntos a este mensaje en el Desktop.")},
    {IDS_DEFAULT_GATEWAY, CP1252("Internet-Mail")},
    {IDS_HIGH_PRIORITY_PREFIX, CP1252("(Alta prioridad) ")},
};

// Takes the array itself, so a new text needs only its line above.
const CStringTableRegistration kRegistration(kStrings);

}  // namespace

CString MailSystemString(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}
