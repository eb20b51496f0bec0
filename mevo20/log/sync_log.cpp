#include "log/sync_log.h"

#include "kvlog20.h"
#include "resources/conduit_strings.h"
#include "store/message.h"

namespace {

void AddLine(const CString& text, LONG kind) { KvAddLogLine(text, kind, 0); }

void AddString(UINT nStringId, LONG kind) { AddLine(ConduitString(nStringId), kind); }

// Not reset between runs, so a caller compares two readings instead of taking the value as one
// run's total.
unsigned g_nProblems = 0;

// Every problem block starts with the header until this run has an entry.
void AddHeader() {
  if (KvLogStarted() != 0) return;
  CString header;
  header.Format("-- %s", static_cast<const char*>(ConduitString(IDS_CONDUIT_NAME)));
  AddLine(header, LOG_TEXT);
}

// A null message adds no line, which lets the problem functions pass on whatever they were given.
void AddDescription(const CMessage* pMessage) {
  if (pMessage) AddLine(DescribeMessage(*pMessage), LOG_TEXT);
}

// A block that tells of a problem (a note does not).
void BeginProblem() {
  AddHeader();
  ++g_nProblems;
}

// The address stands in only for an empty name, and the cut to 20 characters applies to whichever
// was chosen.
CString Who(const CString& name, const CString& address) { return (name.IsEmpty() ? address : name).Left(20); }

}  // namespace

CString DescribeMessage(const CMessage& message) {
  CString line;
  CString who = Who(message.m_strFromName, message.m_strFromAddr);
  UINT label = IDS_FROM;
  if (who.IsEmpty()) {
    int position = 0;
    if (const CRecipient* to = message.m_pRecipients->FindNextOfType(position, RECIPIENT_TO))
      who = Who(to->m_strName, to->m_strAddress);
    // This is set even when no To recipient was found; who is then still empty and the label goes
    // unused.
    label = IDS_TO;
  }
  if (!who.IsEmpty())
    line.Format("\t%s%s", static_cast<const char*>(ConduitString(label)), static_cast<const char*>(who));
  if (message.m_Date.GetTime() != 0) {
    line += ", ";
    // The precision sets the least number of digits, so 7 March 1999 gives "3/7/1999".
    line.AppendFormat("%.1ld/%.1ld/%.4ld", static_cast<long>(message.m_Date.GetMonth()),
                      static_cast<long>(message.m_Date.GetDay()), static_cast<long>(message.m_Date.GetYear()));
  }
  line += ", ";
  line += message.m_strSubject.Get();
  // Cutting last makes a long subject lose its end while the name and date before it stay.
  return line.Left(128);
}

void LogRunStarted() { AddLine("", LOG_RUN_STARTED); }

// The text is the conduit's name in both cases; only the kind of entry tells success from failure.
void LogRunEnded(bool bFailed) { AddString(IDS_CONDUIT_NAME, bFailed ? LOG_RUN_FAILED : LOG_RUN_SUCCEEDED); }

void LogSettingsMissing() { LogNotConfigured(); }

void LogNotConfigured() {
  AddLine("--" + ConduitString(IDS_CONDUIT_NAME), LOG_TEXT);
  AddString(IDS_CONDUIT_NOT_CONFIGURED, LOG_TEXT);
}

void LogThunkNotRegistered(UINT nWhyId) {
  CString text;
  // The table's text is itself the format, so it must take two strings: the conduit's name, then
  // the reason.
  text.Format(ConduitString(IDS_THUNK_NOT_REGISTERED), static_cast<const char*>(ConduitString(IDS_CONDUIT_NAME)),
              static_cast<const char*>(ConduitString(nWhyId)));
  AddLine(text, LOG_MAIL_SYSTEM_FAILED);
}

void LogPurgeFailed() {
  BeginProblem();
  AddString(IDS_PURGE_FAILED, LOG_PURGE_FAILED);
  AddString(IDS_CHECK_CONNECTIONS, LOG_TEXT);
}

void LogCopyFailed(const CMessage* pMessage) {
  BeginProblem();
  const bool bOnHandheld = pMessage && pMessage->m_nRecordId.Get() != 0;
  AddString(bOnHandheld ? IDS_RECORD_NOT_CHANGED : IDS_RECORD_NOT_COPIED, LOG_HANDHELD_WRITE_FAILED);
  AddDescription(pMessage);
  AddString(IDS_HANDHELD_FULL, LOG_TEXT);
}

void LogDatabaseNotOpened() {
  BeginProblem();
  AddString(IDS_DATABASE_NOT_OPENED, LOG_HANDHELD_READ_FAILED);
}

void LogPrefsUnreadable() {
  BeginProblem();
  AddString(IDS_PREFS_UNREADABLE, LOG_HANDHELD_READ_FAILED);
}

void LogRecordUnreadable() {
  BeginProblem();
  AddString(IDS_RECORD_UNREADABLE, LOG_HANDHELD_READ_FAILED);
  AddString(IDS_CHECK_CONNECTIONS, LOG_TEXT);
}

void LogRecordTooBig(DWORD nRecordId, DWORD nSize, DWORD nBufferSize) {
  BeginProblem();
  AddString(IDS_RECORD_TOO_BIG, LOG_HANDHELD_READ_FAILED);
  CString detail;
  // The format must take the id and the size as unsigned long and the buffer size as unsigned, in
  // this order; a changed table text has to keep to that.
  detail.Format(static_cast<const char*>(ConduitString(IDS_RECORD_TOO_BIG_DETAIL)),
                static_cast<unsigned long>(nRecordId), static_cast<unsigned long>(nSize),
                static_cast<unsigned>(nBufferSize));
  AddLine(detail, LOG_TEXT);
}

void LogSentNotDeleted(const CMessage* pMessage) {
  BeginProblem();
  AddString(IDS_SENT_NOT_DELETED, LOG_HANDHELD_WRITE_FAILED);
  AddDescription(pMessage);
  AddString(IDS_CHECK_CONNECTIONS, LOG_TEXT);
}

void LogRunStopped(UINT nStepString, LONG status) {
  BeginProblem();
  CString line;
  line.Format(static_cast<const char*>(ConduitString(IDS_RUN_STOPPED)),
              static_cast<const char*>(ConduitString(nStepString)), static_cast<long>(status));
  // The store and settings steps are logged as a failed save on the desktop, every other step as a
  // failed read from the handheld.
  const bool bDesktopFile = nStepString == IDS_STEP_STORE || nStepString == IDS_STEP_SETTINGS;
  AddLine(line, bDesktopFile ? LOG_STORE_SAVE_FAILED : LOG_HANDHELD_READ_FAILED);
}

unsigned ProblemsLogged() { return g_nProblems; }

void LogStoreNotSaved() {
  BeginProblem();
  AddString(IDS_STORE_NOT_SAVED, LOG_STORE_SAVE_FAILED);
  AddString(IDS_DISK_FULL, LOG_TEXT);
}

void LogMailSystemError(UINT nStringId, const CMessage* pMessage) {
  BeginProblem();
  AddString(nStringId, LOG_MAIL_SYSTEM_FAILED);
  AddDescription(pMessage);
}

LONG LogIfMailSystemFailed(LONG status, UINT nStringId, const CMessage* pMessage) {
  if (status != 0) LogMailSystemError(nStringId, pMessage);
  return status;
}

void LogLogonFailed(bool bCredentialMissing) {
  LogMailSystemError(IDS_MAIL_LOGON_FAILED, nullptr);
  if (bCredentialMissing) LogMailSystemError(IDS_MAIL_USER_MISSING, nullptr);
}

void LogNote(UINT nStringId, const CMessage* pMessage) {
  AddHeader();
  AddString(nStringId, LOG_TEXT);
  AddDescription(pMessage);
}
