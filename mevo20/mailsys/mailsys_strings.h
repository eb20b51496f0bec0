// Texts of the mail-system adapters in the conduit's string table.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

enum : UINT {
  IDS_ATTACHMENTS_ON_DESKTOP = 5024,  // "* Hay archivos %d adjuntos a este mensaje en el Desktop."
  IDS_HIGH_PRIORITY_PREFIX = 5309,    // "(Alta prioridad) "
};

// The text with this number, loaded when needed (empty when the table has
// none). Programs that link the conduit's code statically get this table
// only through a call into this file.
CString MailSystemString(UINT nID);
