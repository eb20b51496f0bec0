// What the conduit writes to the sync manager's log: the run entries, and a
// block of lines for every problem, headed by "-- Correo" until the log has
// an entry of this run. Texts come from the string table as they are
// written.
#pragma once
#include "classlib/cstring.h"
#include "os/win32.h"

class CMessage;

// Kinds of log entries the conduit writes.
enum : LONG {
  LOG_TEXT = -1,
  LOG_HANDHELD_READ_FAILED = 8,
  LOG_HANDHELD_WRITE_FAILED = 9,
  LOG_PURGE_FAILED = 10,
  LOG_MAIL_SYSTEM_FAILED = 13,
  LOG_STORE_SAVE_FAILED = 17,
  LOG_RUN_STARTED = 19,
  LOG_RUN_SUCCEEDED = 20,
  LOG_RUN_FAILED = 21,
};

// One line naming a message for the log: sender (or first To recipient)
// cut to 20 characters, local date as month/day/year, subject; at most 128
// characters.
CString DescribeMessage(const CMessage& message);

// Run entries.
void LogRunStarted();
void LogRunEnded(bool bFailed);  // also for a run that ends at once
// sync.ini was missing: two plain lines, without the header.
void LogSettingsMissing();
// The settings name no mail system this conduit serves: the same two lines,
// since no run has started either.
void LogNotConfigured();
// The 16-bit mail thunk could not be registered, for the reason of string
// nWhyId: one entry, naming the conduit, since no run follows.
void LogThunkNotRegistered(UINT nWhyId);

// Problem blocks.
void LogPurgeFailed();
// A message could not be copied to the handheld (it had no record id yet)
// or changed there; pMessage may be null.
void LogCopyFailed(const CMessage* pMessage);
void LogDatabaseNotOpened();
void LogPrefsUnreadable();
void LogRecordUnreadable();
// A record larger than the buffer it is read into: named by its id and size.
void LogRecordTooBig(DWORD nRecordId, DWORD nSize, DWORD nBufferSize);
// A message sent to the desktop whose outbox record could not be deleted.
void LogSentNotDeleted(const CMessage* pMessage);
// Why the run stopped, for a step (one of the IDS_STEP_ strings) that failed
// without logging a problem of its own.
void LogRunStopped(UINT nStepString, LONG status);

// Problem blocks logged since the library was loaded (notes not counted).
unsigned ProblemsLogged();

// Runs one step of a run: when it fails without having logged a problem,
// the log says that the run stopped there, and with what status.
template <typename Step>
LONG RunExplained(UINT nStepString, Step step) {
  const unsigned before = ProblemsLogged();
  const LONG status = step();
  if (status != 0 && ProblemsLogged() == before) LogRunStopped(nStepString, status);
  return status;
}
void LogStoreNotSaved();
// A desktop mail-system operation failed with string nStringId.
void LogMailSystemError(UINT nStringId, const CMessage* pMessage);
// A desktop mail-system operation ended with status: a failure (nonzero) is
// logged with string nStringId. Gives the status back.
LONG LogIfMailSystemFailed(LONG status, UINT nStringId, const CMessage* pMessage);
// A logon to the desktop mail system failed: the failure, then, when a
// credential the adapter needs is empty, that the user must enter it.
void LogLogonFailed(bool bCredentialMissing);
// A note such as "truncated on the handheld" about a message.
void LogNote(UINT nStringId, const CMessage* pMessage);
