#include "mailsys/vim_sync.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "conmgr20.h"
#include "log/sync_log.h"
#include "resources/conduit_strings.h"
#include "settings/mail_settings.h"

namespace {

VIMREF AsVimRef(const MailRef& ref) { return {ref.dwLow, ref.dwHigh}; }
MailRef AsMailRef(const VIMREF& ref) { return {ref.dwLow, ref.dwHigh}; }

}  // namespace

CVimSync::CVimSync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CVimCommon(pfnProgress, pSyncProperties) {}

CVimSync::CVimSync() = default;

CVimSync::~CVimSync() = default;

LONG CVimSync::OpenMailSystem() {
  if (m_hVimLib) return 0;

  LONG status = MAIL_LIBRARY_MISSING;
  m_hVimLib = LoadLibraryA(VIM32_LIBRARY);
  if (m_hVimLib) {
    const auto initialize = Entry<LPVIMINITIALIZE>("VIMInitialize");
    status = initialize ? initialize() : MAIL_LIBRARY_MISSING;
  }
  if (status == 0) {
    DWORD version = 0;
    const auto query = Entry<LPVIMQUERYCAPABILITY>("VIMQueryCapability");
    status = query ? query(VIMC_VERSION, sizeof version, &version) : MAIL_LIBRARY_MISSING;
    if (status == 0) {
      const CString postOffice = Settings().GetPostOffice(), user = Settings().GetUserAccount(),
                    password = Settings().GetPassword();
      const auto open = Entry<LPVIMOPENSESSION>("VIMOpenSession");
      status = open ? open(postOffice, user, password, version, VIM_SESSION_NO_UI, &m_hVimSession)
                    : MAIL_LIBRARY_MISSING;
    }
  }
  if (status == 0) {
    const auto openInbox = Entry<LPVIMOPENMESSAGECONTAINER>("VIMOpenMessageContainer");
    status = openInbox ? openInbox(m_hVimSession, nullptr, &m_hVimContainer) : MAIL_LIBRARY_MISSING;
  }
  if (status != 0) LogLogonFailed(Settings().GetPassword().IsEmpty());
  return status;
}

LONG CVimSync::CloseMailSystem() {
  // The handles keep their values: nothing uses them before the next open.
  const auto closeInbox = Entry<LPVIMCLOSEMESSAGECONTAINER>("VIMCloseMessageContainer");
  if (closeInbox && m_hVimContainer) closeInbox(m_hVimContainer);
  if (const auto closeSession = Entry<LPVIMCLOSESESSION>("VIMCloseSession"); closeSession && m_hVimSession)
    closeSession(m_hVimSession);
  const auto terminate = Entry<LPVIMTERMINATE>("VIMTerminate");
  const LONG status = terminate ? terminate() : MAIL_LIBRARY_MISSING;
  if (m_hVimLib) {
    FreeLibrary(m_hVimLib);
    m_hVimLib = nullptr;
  }
  return LogIfMailSystemFailed(status, IDS_MAIL_LOGOFF_FAILED, nullptr);
}

LONG CVimSync::SendMail(CMessage* pMessage) {
  const auto create = Entry<LPVIMCREATEMESSAGE>("VIMCreateMessage");
  LONG status = create ? create(m_hVimSession, VIM_TYPE_MAIL, &m_hVimMessage) : MAIL_LIBRARY_MISSING;
  if (status == 0) {
    // Mail without its recipients or its text is never sent: the handheld
    // keeps the record, and the next run tries again.
    BuildDesktopMail(pMessage);
    status = m_nBuildStatus;
    if (status == 0) {
      const auto send = Entry<LPVIMSENDMESSAGE>("VIMSendMessage");
      status = send ? send(m_hVimMessage, nullptr, 0) : MAIL_LIBRARY_MISSING;
    }
    // A sent message belongs to VIM; one that was not sent is closed here.
    if (status != 0) CloseVimMessage();
  }
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_SENT, pMessage);
}

void CVimSync::CloseVimMessage() {
  if (const auto close = Entry<LPVIMCLOSEMESSAGE>("VIMCloseMessage")) close(m_hVimMessage);
}

LONG CVimSync::FindNextMail() {
  LONG status = 0;
  if (m_CurMailRef.IsZero()) {
    // The start of the inbox pass.
    m_EnumPos = {};
    m_wEnumCount = ENUM_BATCH;
    m_wEnumMore = 1;
    m_wEnumIndex = 0;
    m_EnumAttrs[0] = {VIMA_REF, sizeof(VIMREF), m_EnumRefs};
    m_EnumAttrs[1] = {VIMA_UNREAD, sizeof(WORD), m_wEnumUnread};
    status = FetchBatch();
  } else if (m_wEnumIndex + 1 < m_wEnumCount) {
    ++m_wEnumIndex;
  } else {
    m_wEnumIndex = 0;
    status = FetchBatch();
  }
  if (status == 0 && m_wEnumCount > 0) m_CurMailRef = AsMailRef(m_EnumRefs[m_wEnumIndex]);
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_FOUND, nullptr);
}

// Every fetch asks for a whole batch, and a fetch that delivers nothing ends
// the pass whatever VIM says about more messages: asking again would read
// the last message once more, or ask for nothing without end.
LONG CVimSync::FetchBatch() {
  // The last batch said that nothing follows, so the pass ends without another call to VIM.
  if (m_wEnumMore == 0) {
    m_wEnumCount = 0;
    m_CurMailRef = {};
    return 0;
  }
  const auto enumerate = Entry<LPVIMENUMERATEMESSAGES>("VIMEnumerateMessages");
  if (!enumerate) return MAIL_LIBRARY_MISSING;
  m_wEnumCount = ENUM_BATCH;
  const LONG status = enumerate(m_hVimContainer, &m_EnumPos, VIM_FORWARD, 2, m_EnumAttrs, &m_wEnumCount,
                                VIM_FILTER_NONE, nullptr, 0, &m_wEnumMore);
  if (status != 0) {
    // With no references left, the old batch's entries cannot be taken for new ones.
    m_wEnumCount = 0;
    return status;
  }
  // The arrays have ENUM_BATCH slots, so a reported count of 12 is cut to 10 before FindNextMail
  // uses it as the index limit.
  m_wEnumCount = std::min(m_wEnumCount, ENUM_BATCH);
  if (m_wEnumCount == 0) {
    m_wEnumMore = 0;
    m_CurMailRef = {};
  }
  return 0;
}

LONG CVimSync::DeleteMail() { return OnCurrentMail("VIMRemoveMessage", IDS_MAIL_NOT_DELETED); }

LONG CVimSync::MarkMailRead() { return OnCurrentMail("VIMMarkMessageAsRead", IDS_MAIL_NOT_MARKED_READ); }

LONG CVimSync::OnCurrentMail(const char* pszFunction, UINT nFailureString) {
  if (m_CurMailRef.IsZero()) return 0;
  // Both calls take the container and the reference.
  static_assert(std::is_same_v<VIMREMOVEMESSAGE, VIMMARKMESSAGEASREAD>);
  const auto call = Entry<LPVIMREMOVEMESSAGE>(pszFunction);
  const LONG status = call ? call(m_hVimContainer, AsVimRef(m_CurMailRef)) : MAIL_LIBRARY_MISSING;
  return LogIfMailSystemFailed(status, nFailureString, m_pCurMessage.get());
}

LONG CVimSync::ReadMail() {
  if (m_CurMailRef.IsZero()) return 0;
  const auto open = Entry<LPVIMOPENMESSAGE>("VIMOpenMessage");
  const LONG status = open ? open(m_hVimContainer, AsVimRef(m_CurMailRef), 0, &m_hVimMessage) : MAIL_LIBRARY_MISSING;
  if (status == 0) {
    // The engine holds the new message from here on.
    m_pCurMessage = std::make_unique<CMessage>();
    ConvertDesktopMail(m_pCurMessage.get());
    CloseVimMessage();
  }
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_READ, nullptr);
}

LONG CVimSync::MailControl(void*, LONG) { return 0; }
