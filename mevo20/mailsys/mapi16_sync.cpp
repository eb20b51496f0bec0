#include "mailsys/mapi16_sync.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resources/conduit_strings.h"
#include "log/sync_log.h"
#include "settings/mail_settings.h"

namespace {

// The longest translation list a request carries, and its terminator.
constexpr std::size_t kMaxTranslated = 2;

// For block entries that hold an address; those the other side must follow are also named in
// Request's translated list.
template <typename T>
ThunkWord Address(T* pointer) {
  return reinterpret_cast<ThunkWord>(pointer);
}

ThunkWord Value(DWORD value) { return static_cast<ThunkWord>(value); }

// A resolved display name that holds a single quote comes enclosed in
// quotes: its first and last characters go. One too short to hold both
// gives the empty name.
CString ResolvedDisplayName(const char* pszName) {
  const CString name(pszName);
  if (name.Find('\'') < 0) return name;
  if (name.GetLength() < 2) return CString();
  // "'Ann'" has 5 characters, so 3 are taken from position 1, which leaves "Ann".
  return name.Mid(1, name.GetLength() - 2);
}

}  // namespace

CMapi16Sync::CMapi16Sync(ProgressCallback pfnProgress, const void* pSyncProperties)
    : CMapiCommon(pfnProgress, pSyncProperties) {
  ThunkWord block[] = {1};
  if (g_pfnMapiThunk) Request(THUNK_INIT, block, {});
  m_bSetupTest = 0;
}

CMapi16Sync::~CMapi16Sync() {
  if (g_pfnMapiThunk) Request(THUNK_TERM, nullptr, {});
}

// The translated positions are those block entries that hold addresses; the thunk gets pointers to
// the entries, not the addresses themselves. g_pfnMapiThunk must be set, since it is called here
// without a test.
LONG CMapi16Sync::Request(eThunkRequest nRequest, ThunkWord* pBlock, std::initializer_list<std::size_t> translated) {
  // Starts as all nulls and has one place more than the longest list, so a null always follows the
  // last pointer. A request with more than two positions needs a larger kMaxTranslated.
  LPVOID list[kMaxTranslated + 1] = {};
  std::size_t n = 0;
  for (const std::size_t position : translated) list[n++] = &pBlock[position];
  return static_cast<LONG>(g_pfnMapiThunk(pBlock, nRequest, n > 0 ? list : nullptr));
}

CString CMapi16Sync::UserAccount() { return Settings().GetUserAccount(); }

LONG CMapi16Sync::OpenMailSystem() {
  LONG status = MAIL_LIBRARY_MISSING;
  if (g_pfnMapiThunk) {
    std::string user = UserAccount().str(), password = Password().str();
    ThunkWord block[] = {Address(user.data()), Address(password.data())};
    status = Request(THUNK_LOGON, block, {0, 1});
  }
  if (status != 0) LogLogonFailed(UserAccount().IsEmpty() || Password().IsEmpty());
  return status;
}

LONG CMapi16Sync::CloseMailSystem() {
  const LONG status = g_pfnMapiThunk ? Request(THUNK_LOGOFF, nullptr, {}) : MAIL_LIBRARY_MISSING;
  return LogIfMailSystemFailed(status, IDS_MAIL_LOGOFF_FAILED, nullptr);
}

LONG CMapi16Sync::SendMail(CMessage* pMessage) {
  BuildDesktopMail(pMessage);
  ThunkWord outMessage = Address(&m_OutMessage);
  ThunkWord block[] = {Address(&outMessage)};
  const LONG status = Request(THUNK_SEND, block, {0});
  ReleaseDesktopMail();
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_SENT, pMessage);
}

LONG CMapi16Sync::FindNextMail() {
  // The found id gets a buffer of its own, as the current id is an input to the same request.
  // TakeFoundMailId then receives it together with the status.
  char found[CUR_MAIL_ID_SIZE] = {};
  ThunkWord block[] = {Address(m_szCurMailId), Address(found), Value(MAPI_LONG_MSGID)};
  return TakeFoundMailId(Request(THUNK_FIND_NEXT, block, {0, 1}), found);
}

LONG CMapi16Sync::DeleteMail() {
  ThunkWord block[] = {Address(m_szCurMailId)};
  return LogIfMailSystemFailed(Request(THUNK_DELETE, block, {0}), IDS_MAIL_NOT_DELETED, m_pCurMessage.get());
}

LONG CMapi16Sync::MarkMailRead() {
  // Reading the envelope without peeking is what marks the message read.
  ThunkWord block[] = {Address(m_szCurMailId), Address(&m_pReadMessage), Value(MAPI_ENVELOPE_ONLY)};
  const LONG status = Request(THUNK_READ, block, {0, 1});
  if (status == 0) FreeMail();
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_MARKED_READ, m_pCurMessage.get());
}

LONG CMapi16Sync::ReadMail() {
  ThunkWord block[] = {Address(m_szCurMailId), Address(&m_pReadMessage), Value(MAPI_PEEK)};
  const LONG status = Request(THUNK_READ, block, {0, 1});
  if (status == 0) {
    // The engine holds the new message from here on.
    m_pCurMessage = std::make_unique<CMessage>();
    ConvertDesktopMail(m_pCurMessage.get());
    FreeMail();
  }
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_READ, nullptr);
}

LONG CMapi16Sync::FreeMail() {
  DeleteAttachmentFiles();
  ThunkWord block[] = {Address(&m_pReadMessage), Value(THUNK_FREE_MESSAGE)};
  const LONG status = Request(THUNK_FREE, block, {0});
  m_pReadMessage = nullptr;
  return LogIfMailSystemFailed(status, IDS_MAIL_NOT_FREED, nullptr);
}

LONG CMapi16Sync::ResolveName(const CString& strName, std::unique_ptr<CString>& rpDisplayName,
                              std::unique_ptr<CString>& rpAddress) {
  // Both are reset first, so that an earlier result cannot pass for this one when the request
  // finds nothing.
  m_pResolvedRecip = nullptr;
  m_bRecipResolved = false;
  std::string name = strName.str();
  ThunkWord block[] = {Address(name.data()), Address(&m_pResolvedRecip)};
  LONG status = Request(THUNK_RESOLVE, block, {0, 1});
  // Success without a recipient returns 0 and leaves both results as the caller passed them.
  // Failures are returned without a log entry here.
  if (status != 0 || !m_pResolvedRecip) return status;

  // The name and address must be taken before the request below frees the recipient.
  TakeResolvedRecipient(ResolvedDisplayName, rpDisplayName, rpAddress);
  ThunkWord freeBlock[] = {Address(&m_pResolvedRecip), Value(THUNK_FREE_RECIPIENT)};
  status = Request(THUNK_FREE, freeBlock, {0});
  // Freed on the 16-bit side: m_bRecipResolved is the sign from here on.
  m_pResolvedRecip = nullptr;
  return status;
}

LONG CMapi16Sync::MailControl(void* pData, LONG nValue) {
  if (!g_pfnMapiThunk) return MAIL_LIBRARY_MISSING;
  ThunkWord block[] = {Address(pData), Value(static_cast<DWORD>(nValue))};
  return Request(THUNK_CONTROL, block, {0});
}
