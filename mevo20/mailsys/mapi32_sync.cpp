#include "mailsys/mapi32_sync.h"

#include <cstring>
#include <memory>
#include <string>

#include "classlib/entry_point.h"
#include "conmgr20.h"
#include "log/sync_log.h"
#include "os/win32.h"
#include "resources/conduit_strings.h"

namespace {

// Time handed to the sync manager around the logon, which may be slow.
enum : WORD { YIELD_BEFORE_LOGON = 1000, YIELD_AFTER_LOGON = 10 };

// Simple MAPI takes its texts as writable pointers; it gets copies.
std::string Writable(const CString& text) { return text.str(); }

// A resolved display name that holds a single quote is cut before its first
// quote character: "Ana 'Anita' López" gives "Ana ".
CString ResolvedDisplayName(const char* pszName) {
  const CString name(pszName);
  // The single quote decides whether to cut, but the cut falls at whichever quote comes first: Al
  // "Bo" O'Neil gives "Al ", while a name with double quotes alone stays whole.
  return name.Find('\'') < 0 ? name : name.Left(name.FindOneOf("'\""));
}

}  // namespace

CMapi32Sync::CMapi32Sync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMapiCommon(pfnProgress, pSyncProperties) {}

CMapi32Sync::CMapi32Sync() { m_bSetupTest = 1; }

CMapi32Sync::~CMapi32Sync() = default;

template <typename Fn>
Fn CMapi32Sync::Entry(const char* pszName) const {
  // Looked up at each use and not stored, so no member pointer is left dangling once
  // CloseMailSystem has freed the library.
  return kd::EntryAs<Fn>(GetProcAddress(m_hMapiLib, pszName));
}

LONG CMapi32Sync::OpenMailSystem() {
  const FLAGS flags = m_bSetupTest ? MAPI_SETUP_LOGON_FLAGS : MAPI_RUN_LOGON_FLAGS;
  if (m_hMapiLib) return 0;

  LONG status = MAIL_LIBRARY_MISSING;
  m_hMapiLib = LoadLibraryA(MAPI32_LIBRARY);
  if (m_hMapiLib) {
    const auto logon = Entry<LPMAPILOGON>("MAPILogon");
    SyncYieldCycles(YIELD_BEFORE_LOGON);
    std::string profile = Writable(Profile()), password = Writable(Password());
    if (logon) status = static_cast<LONG>(logon(0, profile.data(), password.data(), flags, 0, &m_hMapiSession));
    SyncYieldCycles(YIELD_AFTER_LOGON);
  }
  if (status != 0) LogLogonFailed(Profile().IsEmpty() || Password().IsEmpty());
  return status;
}

LONG CMapi32Sync::CloseMailSystem() {
  LONG status = MAIL_LIBRARY_MISSING;
  const auto logoff = Entry<LPMAPILOGOFF>("MAPILogoff");
  if (logoff && m_hMapiSession) status = static_cast<LONG>(logoff(m_hMapiSession, 0, 0, 0));
  m_hMapiSession = 0;
  if (m_hMapiLib) {
    FreeLibrary(m_hMapiLib);
    m_hMapiLib = nullptr;
  }
  return LogIfMailSystemFailed(status, IDS_MAIL_LOGOFF_FAILED, nullptr);
}

LONG CMapi32Sync::SendMail(CMessage* pMessage) {
  BuildDesktopMail(pMessage);
  LONG status = MAIL_LIBRARY_MISSING;
  if (const auto send = Entry<LPMAPISENDMAIL>("MAPISendMail"))
    status = static_cast<LONG>(send(m_hMapiSession, 0, &m_OutMessage, 0, 0));
  ReleaseDesktopMail();
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_SENT, pMessage);
}

LONG CMapi32Sync::FindNextMail() {
  char found[CUR_MAIL_ID_SIZE] = {};
  LONG status = MAIL_LIBRARY_MISSING;
  // The current id is the seed: Simple MAPI continues after it, or starts at the first message
  // when it is empty. The result goes to a separate buffer so a failure cannot damage the seed.
  if (const auto findNext = Entry<LPMAPIFINDNEXT>("MAPIFindNext"))
    status = static_cast<LONG>(findNext(m_hMapiSession, 0, nullptr, m_szCurMailId, MAPI_LONG_MSGID, 0, found));
  return TakeFoundMailId(status, found);
}

LONG CMapi32Sync::DeleteMail() {
  LONG status = MAIL_LIBRARY_MISSING;
  if (const auto remove = Entry<LPMAPIDELETEMAIL>("MAPIDeleteMail"))
    status = static_cast<LONG>(remove(m_hMapiSession, 0, m_szCurMailId, 0, 0));
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_DELETED, m_pCurMessage.get());
}

LONG CMapi32Sync::MarkMailRead() {
  // Reading without MAPI_PEEK is what marks the message read.
  LONG status = MAIL_LIBRARY_MISSING;
  if (const auto read = Entry<LPMAPIREADMAIL>("MAPIReadMail"))
    status = static_cast<LONG>(read(m_hMapiSession, 0, m_szCurMailId, MAPI_ENVELOPE_ONLY, 0, &m_pReadMessage));
  if (status == 0) FreeMail();
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_MARKED_READ, m_pCurMessage.get());
}

LONG CMapi32Sync::ReadMail() {
  LONG status = MAIL_LIBRARY_MISSING;
  if (const auto read = Entry<LPMAPIREADMAIL>("MAPIReadMail"))
    status = static_cast<LONG>(read(m_hMapiSession, 0, m_szCurMailId, MAPI_PEEK, 0, &m_pReadMessage));
  if (status == 0) {
    // The engine holds the new message from here on.
    m_pCurMessage = std::make_unique<CMessage>();
    ConvertDesktopMail(m_pCurMessage.get());
    FreeMail();
  }
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_READ, nullptr);
}

LONG CMapi32Sync::FreeMail() {
  DeleteAttachmentFiles();
  LONG status = MAIL_LIBRARY_MISSING;
  if (const auto free = Entry<LPMAPIFREEBUFFER>("MAPIFreeBuffer")) status = static_cast<LONG>(free(m_pReadMessage));
  m_pReadMessage = nullptr;
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_FREED, nullptr);
}

LONG CMapi32Sync::ResolveName(const CString& strName, std::unique_ptr<CString>& rpDisplayName,
                              std::unique_ptr<CString>& rpAddress) {
  m_pResolvedRecip = nullptr;
  m_bRecipResolved = false;
  LONG status = MAIL_LIBRARY_MISSING;
  std::string name = Writable(strName);
  if (const auto resolve = Entry<LPMAPIRESOLVENAME>("MAPIResolveName"))
    status = static_cast<LONG>(resolve(m_hMapiSession, 0, name.data(), 0, 0, &m_pResolvedRecip));
  if (!m_pResolvedRecip) return status;

  TakeResolvedRecipient(ResolvedDisplayName, rpDisplayName, rpAddress);
  // The status returned is now that of the release, which is why AddOutRecipient goes by
  // m_bRecipResolved instead.
  if (const auto free = Entry<LPMAPIFREEBUFFER>("MAPIFreeBuffer")) status = static_cast<LONG>(free(m_pResolvedRecip));
  m_pResolvedRecip = nullptr;
  return status;
}

LONG CMapi32Sync::MailControl(void*, LONG) { return 0; }
