#include "engine/mail_sync.h"

#include <cstring>
#include <new>

#include "log/sync_log.h"
#include "resources/conduit_strings.h"
#include "settings/mail_settings.h"

namespace {

LONG Report(UINT nStringId, const CMessage* pMessage) {
  LogMailSystemError(nStringId, pMessage);
  return static_cast<LONG>(nStringId);
}

// Yields null instead of throwing when memory for the object runs out.
CMessageMgr* NewMessageStore() { return new (std::nothrow) CMessageMgr; }

}  // namespace

CMailSync::CMailSync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : m_pfnMakeMessageStore(&NewMessageStore), m_pfnProgress(pfnProgress) {
  if (pSyncProperties) std::memcpy(m_SyncProps.data(), pSyncProperties, m_SyncProps.size());
}

// Defined here, where CMailSettings is complete, since the header only declares the type that
// m_pOwnSettings deletes.
CMailSync::~CMailSync() = default;

CMailSettings& CMailSync::Settings() {
  if (m_pSettings) return *m_pSettings;
  if (!m_pOwnSettings) m_pOwnSettings = std::make_unique<CMailSettings>();
  return *m_pOwnSettings;
}

LONG CMailSync::SendMail(CMessage* pMessage) { return Report(IDS_MAIL_NOT_SENT, pMessage); }
LONG CMailSync::FindNextMail() { return Report(IDS_MAIL_NOT_FOUND, nullptr); }
LONG CMailSync::DeleteMail() { return Report(IDS_MAIL_NOT_DELETED, m_pCurMessage.get()); }
LONG CMailSync::MarkMailRead() { return Report(IDS_MAIL_NOT_MARKED_READ, m_pCurMessage.get()); }
LONG CMailSync::ReadMail() { return Report(IDS_MAIL_NOT_READ, nullptr); }
LONG CMailSync::FreeMail() { return Report(IDS_MAIL_NOT_FREED, nullptr); }
LONG CMailSync::ResolveName(const CString&, std::unique_ptr<CString>&, std::unique_ptr<CString>&) { return 0; }
LONG CMailSync::MailControl(void*, LONG) { return 0; }
// With 0, FetchDesktopInbox pairs through Match and empties the ids of stored messages the inbox
// did not show.
int CMailSync::KeepsMailIds() { return 0; }
void CMailSync::BuildDesktopMail(CMessage*) {}
void CMailSync::ConvertDesktopMail(CMessage*) {}
void CMailSync::GetMailTime(CTime*) {}
void CMailSync::SetMailTime(const CTime*) {}
void CMailSync::ReleaseDesktopMail() {}
LONG CMailSync::OpenMailSystem() { return Report(IDS_MAIL_LOGON_FAILED, nullptr); }
LONG CMailSync::CloseMailSystem() { return Report(IDS_MAIL_LOGOFF_FAILED, nullptr); }
