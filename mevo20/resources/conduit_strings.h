// The conduit's string table: every text the conduit shows, logs or uses as
// a file, section or key name has one id here, and each id one name. The
// texts (code page 1252) are in conduit_strings.cpp and are loaded at the
// moment they are used.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

enum : UINT {
  // Sync log: handheld and disk trouble.
  IDS_CHECK_CONNECTIONS = 3311,
  IDS_HANDHELD_FULL = 3312,
  IDS_DISK_FULL = 3313,
  IDS_RECORD_NOT_COPIED = 3315,
  IDS_PURGE_FAILED = 3316,
  IDS_RECORD_NOT_CHANGED = 3318,
  IDS_RECORD_UNREADABLE = 3322,
  IDS_RECORD_TOO_BIG = 3323,         // a record larger than the record buffer, left as it is
  IDS_RECORD_TOO_BIG_DETAIL = 3324,  // "\tRegistro %lu, %lu bytes (máximo %u)."
  IDS_SENT_NOT_DELETED = 3325,       // sent to the desktop, still in the handheld's outbox

  // Sync log: why a run stopped, when the step that failed logged nothing.
  IDS_RUN_STOPPED = 3330,  // "... no se ha podido %s (estado %ld)." with one of the steps below
  IDS_STEP_STORE = 3331,
  IDS_STEP_OUTBOX = 3332,
  IDS_STEP_EXCHANGE = 3333,
  IDS_STEP_OVERWRITE = 3334,
  IDS_STEP_SETTINGS = 3335,
  IDS_STEP_LINK = 3336,
  IDS_STORE_NOT_SAVED = 3347,

  IDS_CONDUIT_NAME = 5001,    // "Correo": the conduit's name and the log's header
  IDS_NOT_APPLICABLE = 5002,  // "No corresponde": a setup field that does not apply

  // Sync log: labels of a described message, and the conduit's own problems.
  IDS_FROM = 5004,
  IDS_DATABASE_NOT_OPENED = 5005,
  IDS_PREFS_UNREADABLE = 5006,
  IDS_MAIL_NOT_DELETED = 5007,
  IDS_MAIL_NOT_SENT = 5008,
  IDS_MAIL_NOT_READ = 5009,
  IDS_MAIL_NOT_MARKED_READ = 5010,
  // Mail systems: heads the list of files attached to a read message.
  IDS_FILES_ON_DESKTOP = 5011,  // "* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:"
  IDS_MAIL_USER_MISSING = 5012,
  IDS_MAIL_LOGON_FAILED = 5013,
  IDS_MAIL_LOGOFF_FAILED = 5014,
  IDS_MAIL_NOT_FOUND = 5015,
  IDS_MAIL_NOT_FREED = 5016,
  IDS_TO = 5017,
  IDS_MESSAGE_TRUNCATED = 5020,

  // The setup dialog: the question after a failed logon test.
  IDS_LOGON_TEST_FAILED = 5021,

  // Mail systems: a line put before a read message's body.
  IDS_ATTACHMENTS_ON_DESKTOP = 5024,  // "* Hay archivos %d adjuntos a este mensaje en el Desktop."

  IDS_CONDUIT_NOT_CONFIGURED = 5025,  // log line when sync.ini is missing or names no mail system

  // The setup dialog: the MAPI library whose profiles it lists.
  IDS_MAPI32_LIBRARY = 5026,  // "mapi32.dll"

  // Mail systems: the gateway of Internet addresses when the settings name none.
  IDS_DEFAULT_GATEWAY = 5027,  // "Internet-Mail"

  // Sync log: why the 16-bit mail thunk could not be registered.
  IDS_THUNK_NOT_REGISTERED = 5030,  // "-- %s: ... (MAPITH16.DLL): %s", the conduit's name and the reason
  IDS_THUNK_KERNEL_MISSING = 5031,
  IDS_THUNK_SERVICE_MISSING = 5032,
  IDS_THUNK_REFUSED = 5033,

  // Settings: the keys and section of sync.ini.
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

  // Settings: mail.inf, its sections and keys; the help file.
  IDS_MAIL_INF = 5300,
  IDS_INF_SYSTEM = 5302,
  IDS_INF_INTERFACE = 5303,
  IDS_INF_WIN31 = 5304,
  IDS_INF_WIN95 = 5305,
  IDS_INF_WINNT = 5306,
  IDS_INF_ENABLED_FIELDS = 5307,
  IDS_HELP_FILE = 5308,

  // Mail systems: put before the subject of a high-priority message sent.
  IDS_HIGH_PRIORITY_PREFIX = 5309,  // "(Alta prioridad) "

  // The host's profile: where the sync manager's program lives.
  IDS_SECTION_CORE = 5310,
  IDS_KEY_KELVANE_PATH = 5311,
};

// The text of the id in the conduit's string table (empty when it has none).
// Every text of the conduit is loaded through here: a program that links the
// conduit's code statically gets the table with its first call.
CString ConduitString(UINT nID);
