// Numbers of the sync log's texts in the conduit's string table.
#pragma once
#include "os/win_types.h"

enum : UINT {
  IDS_CHECK_CONNECTIONS = 3311,
  IDS_HANDHELD_FULL = 3312,
  IDS_DISK_FULL = 3313,
  IDS_RECORD_NOT_COPIED = 3315,
  IDS_PURGE_FAILED = 3316,
  IDS_RECORD_NOT_CHANGED = 3318,
  IDS_RECORD_UNREADABLE = 3322,
  IDS_STORE_NOT_SAVED = 3347,
  IDS_CONDUIT_NAME = 5001,
  IDS_FROM = 5004,
  IDS_DATABASE_NOT_OPENED = 5005,
  IDS_PREFS_UNREADABLE = 5006,
  IDS_MAIL_NOT_DELETED = 5007,
  IDS_MAIL_NOT_SENT = 5008,
  IDS_MAIL_NOT_READ = 5009,
  IDS_MAIL_NOT_MARKED_READ = 5010,
  IDS_MAIL_USER_MISSING = 5012,
  IDS_MAIL_LOGON_FAILED = 5013,
  IDS_MAIL_LOGOFF_FAILED = 5014,
  IDS_MAIL_NOT_FOUND = 5015,
  IDS_MAIL_NOT_FREED = 5016,
  IDS_TO = 5017,
  IDS_MESSAGE_TRUNCATED = 5020,
  IDS_NOT_CONFIGURED = 5025,
  // Why the 16-bit mail thunk could not be registered.
  IDS_THUNK_NOT_REGISTERED = 5030,
  IDS_THUNK_KERNEL_MISSING = 5031,
  IDS_THUNK_SERVICE_MISSING = 5032,
  IDS_THUNK_REFUSED = 5033,
};

#include "classlib/cstring.h"

// The text with this number, loaded at the moment it is needed (empty when
// the table has none).
CString LoadLogString(UINT nID);
