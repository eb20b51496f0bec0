// Statuses of the sync engine, besides the sync manager's and the mail
// system's. 0 is success.
#pragma once
#include "conmgr20.h"
#include "os/win32.h"

// A record could not be written to the handheld: no buffer for it.
constexpr LONG MAIL_WRITE_FAILED = 0x1008;
// Memory for a buffer or the message store could not be had.
constexpr LONG MAIL_NO_MEMORY = 0x100A;
// A message could not be packed into a handheld record.
constexpr LONG MAIL_PACK_FAILED = 0x100F;
// A handheld record could not be unpacked into a message.
constexpr LONG MAIL_UNPACK_FAILED = 0x1010;
// The mail library, the thunk or one of the library's entry points is not
// available.
constexpr LONG MAIL_LIBRARY_MISSING = 0x1100;
// Another run of the same user held the conduit's folder for longer than a
// run waits: this run did nothing, not even register with the sync manager.
constexpr LONG MAIL_SYNC_BUSY = 0x1103;

// The link to the handheld is gone: the run must not talk to it any more.
constexpr bool IsLinkError(LONG status) { return status != -1 && (status & CM_LINK_ERROR_BIT) != 0; }
