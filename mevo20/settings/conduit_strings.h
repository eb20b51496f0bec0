// The conduit's string table: ids of the texts of its entry points and
// settings. The texts are loaded at the moment they are used.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

enum : UINT {
  IDS_CONDUIT_NAME = 5001,           // "Correo"
  IDS_NOT_APPLICABLE = 5002,         // "No corresponde"
  IDS_CONDUIT_NOT_CONFIGURED = 5025, // log line when sync.ini is missing
  IDS_KEY_USER_ACCOUNT = 5200,
  IDS_KEY_PROFILE = 5201,
  IDS_KEY_DESKTOP_TO_HANDHELD = 5202,
  IDS_KEY_PASSWORD = 5203,
  IDS_KEY_POST_OFFICE = 5204,
  IDS_KEY_GATEWAY = 5205,
  IDS_KEY_ACTIVATE = 5206,
  IDS_KEY_INTERFACE = 5207,
  IDS_KEY_SYSTEM = 5208,
  IDS_SECTION_MAIL = 5209,
  IDS_SYNC_INI = 5210,
  IDS_MAIL_INF = 5300,
  IDS_INF_SYSTEM = 5302,
  IDS_INF_INTERFACE = 5303,
  IDS_INF_WIN31 = 5304,
  IDS_INF_WIN95 = 5305,
  IDS_INF_WINNT = 5306,
  IDS_INF_ENABLED_FIELDS = 5307,
  IDS_HELP_FILE = 5308,
  IDS_SECTION_CORE = 5310,
  IDS_KEY_KELVANE_PATH = 5311,
};

// The text of the id in the conduit's string table (empty when it has none).
CString ConduitString(UINT nID);
