// One sync run: registration with the sync manager, the mail-system logon,
// the message store, the handheld mail database, the handheld outbox, then
// the mail exchange chosen by the sync type; and the steps that deal with
// the handheld alone.
#include <algorithm>
#include <cstring>
#include <set>

#include "engine/sync_engine.h"
#include "engine/record_buffer.h"
#include "engine/run_lock.h"
#include "engine/sent_outbox.h"
#include "engine/sync_properties.h"
#include "handheld/hh_categories.h"
#include "handheld/mail_account.h"
#include "log/sync_log.h"
#include "resources/conduit_strings.h"
#include "settings/mail_settings.h"

namespace {

// Yields to the sync manager at the run's milestones.
enum : WORD { YIELD_STARTED = 30, YIELD_BEFORE_LOGON = 1000, YIELD_AROUND_STORE = 500 };

// Preference blocks of the mail application.
enum : WORD { PREFS_SYNC = 1, PREFS_SYNC_ALTERNATE = 2, PREFS_SIGNATURE = 3 };
// How the mail database is opened: read, write, and records marked secret.
constexpr BYTE kOpenMode = 0xE0;
constexpr const char* kDefaultStoreFile = "mail.dat";

bool IsExchange(LONG nSyncType) { return nSyncType == SYNC_TYPE_FAST || nSyncType == SYNC_TYPE_SLOW; }

// Record packing reads the desktop user name through a plain function; while
// a run lasts, that function reads the run's settings.
class CRunUserAccount {
 public:
  explicit CRunUserAccount(const CMailSettings& settings) {
    s_pSettings = &settings;
    SetUserAccountSource(&Read);
  }
  ~CRunUserAccount() {
    SetUserAccountSource(nullptr);
    s_pSettings = nullptr;
  }
  CRunUserAccount(const CRunUserAccount&) = delete;
  CRunUserAccount& operator=(const CRunUserAccount&) = delete;

 private:
  static CString Read() { return s_pSettings ? s_pSettings->GetUserAccount() : CString(); }
  static inline const CMailSettings* s_pSettings = nullptr;
};

}  // namespace

LONG CMailSync::RunSync() {
  CSyncEngine engine(*this);
  return engine.Run();
}

CSyncEngine::CSyncEngine(CMailSync& mail) : m_Mail(mail), m_pConverter(std::make_unique<CHHMailConverter>()) {}

// Each step runs only while the run's status is 0, unless it is marked
// "always".
LONG CSyncEngine::Run() {
  // First of all, before the run is registered: the conduit's folder is this
  // run's alone until it returns.
  CRunLock runLock(Properties().GetConduitDirectory());
  if (!runLock.Acquire()) return MAIL_SYNC_BUSY;

  std::uint32_t nRunHandle = 0;
  if (const LONG registration = CmBeginRun(&nRunHandle)) return registration;

  // Always: the start entry.
  LogRunStarted();
  SyncYieldCycles(YIELD_STARTED);

  // Always: the settings; without them (or inactive) the run ends here.
  const CSyncPropertiesCopy properties = Properties();
  if (Settings().Load(properties.GetConduitDirectory()) != 0) {
    LogRunEnded(false);
    m_Link.Call(CmEndRun, nRunHandle);
    return 0;
  }
  const CRunUserAccount userAccount(Settings());

  SyncYieldCycles(YIELD_BEFORE_LOGON);
  LONG status = m_Mail.OpenMailSystem();
  const bool bMailSystemOpen = status == 0;

  // A step that fails says why in the log; where it has not, the run says
  // where it stopped.
  bool bDatabaseOpen = false;
  if (status == 0) {
    SyncYieldCycles(YIELD_AROUND_STORE);
    status = RunExplained(IDS_STEP_STORE, [&] { return LoadMessageStore(); });
    if (status == 0) {
      status = OpenMailDb();
      bDatabaseOpen = status == 0;
    }
  }

  if (status == 0) ReadMailPrefs();
  if (status == 0) status = RunExplained(IDS_STEP_OUTBOX, [&] { return SendOutbox(); });

  if (status == 0) {
    const LONG nSyncType =
        Settings().GetDesktopToHandheld() != 0 ? LONG{SYNC_TYPE_DESKTOP_OVERWRITES} : properties.GetSyncType();
    if (IsExchange(nSyncType)) {
      status = ExchangeMail();
    } else if (nSyncType == SYNC_TYPE_DESKTOP_OVERWRITES) {
      status = OverwriteHandheld();
      if (status == 0) {
        // A call to the manager before the setting that ends the overwrite
        // is saved: the handheld may hold new records back until the next
        // call, and a run killed in between must overwrite again.
        SyncYieldCycles(YIELD_AROUND_STORE);
        Settings().SetDesktopToHandheld(0);
        status = RunExplained(IDS_STEP_SETTINGS, [&] { return Settings().Save(properties.GetConduitDirectory()); });
      }
    }
  }
  // A lost link fails the run even where the step that met it went on.
  if (status == 0 && m_Link.IsLost()) {
    status = m_Link.Status();
    LogRunStopped(IDS_STEP_LINK, status);
  }

  // Always: save the store. Only a saved store lets the handheld forget the
  // changes it took: a store that could not be saved (or a run killed while
  // saving it) leaves them marked, and the next run takes them again rather
  // than lose them. Whether the handheld forgets does not decide the run.
  SyncYieldCycles(YIELD_AROUND_STORE);
  const bool bStoreSaved = SaveMessageStore();
  SyncYieldCycles(YIELD_AROUND_STORE);
  // A store that is not on the disk fails the run: its pairings and the
  // mail it took are not remembered, and the user must hear of it (the
  // next run takes the same changes again from the last good store).
  if (!bStoreSaved && status == 0) status = MAIL_WRITE_FAILED;
  if (m_bChangesTaken && bStoreSaved) m_Link.Call(CmClearChanges, m_nDbHandle);

  // Always (the link refuses these once it is lost): close the database, log
  // off, log the outcome, end the registration.
  if (bDatabaseOpen) m_Link.Call(CmCloseDatabase, m_nDbHandle);
  if (bMailSystemOpen) m_Mail.CloseMailSystem();
  LogRunEnded(status != 0);
  m_Link.Call(CmEndRun, nRunHandle);
  return 0;
}

// A new store, filled from the file when there is one; a missing or damaged
// file leaves it empty or partly filled, without a log entry.
LONG CSyncEngine::LoadMessageStore() {
  m_pMessageMgr.reset(m_Mail.m_pfnMakeMessageStore());
  if (!m_pMessageMgr) return MAIL_NO_MEMORY;
  m_pMessageMgr->Load(StorePath());
  return 0;
}

LONG CSyncEngine::OpenMailDb() {
  const CSyncPropertiesCopy properties = Properties();
  LONG status =
      m_Link.Call(CmOpenDatabase, static_cast<const char*>(properties.GetDatabaseName()), 0, &m_nDbHandle, kOpenMode);
  if (status == CM_NOT_FOUND) {
    CmCreateRequest request = properties.MakeCreateRequest();
    status = m_Link.Call(CmCreateDatabase, &request);
    if (status == 0) m_nDbHandle = request.handle;
  }
  if (status != 0) LogDatabaseNotOpened();
  return status;
}

// The preferences start at their defaults; a block that cannot be read
// leaves them so, and only one that cannot be unpacked is logged.
void CSyncEngine::ReadMailPrefs() {
  m_Mail.m_pMailPrefs = std::make_unique<CFilter>();
  CRecordBuffer buffer;
  if (!buffer) return;
  const CSyncPropertiesCopy properties = Properties();

  const WORD prefId = properties.GetPreferenceSelector() != 0 ? PREFS_SYNC_ALTERNATE : PREFS_SYNC;
  HHPrefRequest request = buffer.PrefRequest(properties.GetCreator(), prefId);
  if (m_Link.Call(SyncReadAppPreference, &request) == 0 && m_pConverter->UnpackPrefs(m_Mail.m_pMailPrefs.get(), &request) != 0)
    LogPrefsUnreadable();

  buffer.Zero();
  request = buffer.PrefRequest(properties.GetCreator(), PREFS_SIGNATURE);
  if (m_Link.Call(SyncReadAppPreference, &request) == 0) {
    const CString signature = m_pConverter->UnpackSignature(&request);
    if (!signature.IsEmpty()) m_Mail.m_pMailPrefs->m_strSignature = signature;
  }
}

// Every outbox record is sent through the desktop mail system and, once
// sent, deleted from the handheld; a record whose sending failed stays.
LONG CSyncEngine::SendOutbox() {
  CRecordBuffer buffer;
  LONG result = buffer ? 0 : MAIL_NO_MEMORY;
  HHRecordRequest request = buffer.RecordRequest(m_nDbHandle, 0, CATEGORY_OUTBOX);

  const LONG reset = m_Link.Call(SyncResetRecordIndex, m_nDbHandle);
  if (reset != 0 && reset != CM_NOT_FOUND) {
    LogRecordUnreadable();
    return result;
  }

  CSentOutbox sent(StorePath());
  sent.Load();
  std::set<DWORD> met;
  LONG read = CM_NOT_FOUND;
  while (result == 0) {
    read = m_Link.Call(SyncReadNextRecInCategory, &request);
    // The request is packed: its fields are copied, never bound by reference.
    if (read == 0 || IsOversized(read)) met.insert(DWORD{request.recordId});
    if (IsOversized(read)) {
      SkipOversizedRecord(request);
      buffer.Zero();
      continue;
    }
    if (read != 0) break;
    result = SendOutboxRecord(request, sent);
    buffer.Zero();
  }
  if (read != 0 && read != CM_NOT_FOUND) LogRecordUnreadable();
  if (read == CM_NOT_FOUND) sent.KeepOnly(met);
  sent.Save();
  return result;
}

// What was sent is remembered before its record is deleted, so that a
// deletion that fails (or never happens) never makes a later run send the
// message again; that run only deletes the record. The memory is written
// the moment the send returns, in one write made ready before the send: a
// run cut off between the two is the only one that sends a message again,
// since Simple MAPI cannot say whether it already took it.
LONG CSyncEngine::SendOutboxRecord(HHRecordRequest& request, CSentOutbox& sent) {
  CMessage* pMessage = HoldNewMessage();
  LONG result = 0;
  if (m_pConverter->UnpackMail(m_Mail.m_pMailPrefs.get(), pMessage, &request) != 0) {
    result = MAIL_UNPACK_FAILED;
  } else {
    const CSentRecord record = CSentRecord::Of(request);
    const bool bSentBefore = sent.Contains(record);
    if (!bSentBefore) sent.PrepareToRemember();
    if (bSentBefore || m_Mail.SendMail(pMessage) == 0) {
      const bool bRemembered = sent.Remember(record);
      CMessage* pStored = nullptr;
      if (m_pMessageMgr->FindByRecordId(pMessage->m_nRecordId, &pStored) >= 0) pStored->m_bRemove = 1;
      result = m_Link.Call(CmDeleteRecord, &request);
      if (result == 0) {
        sent.Remove(record);
      } else {
        LogSentNotDeleted(pMessage);
        if (!bRemembered) LogStoreNotSaved();
      }
    }
  }
  DropCurMessage();
  return result;
}

LONG CSyncEngine::WriteRecord(CMessage& message) {
  CRecordBuffer buffer;
  LONG status = MAIL_WRITE_FAILED;
  if (buffer) {
    HHRecordRequest request = buffer.RecordRequest(m_nDbHandle, static_cast<DWORD>(message.m_nRecordId.Get()));
    // The record carries the desktop's read state; until it is written, the
    // handheld still has the old one, and a later run tries again.
    const BOOL bHHReadBefore = message.m_bHHRead;
    message.m_bHHRead = message.m_bRead;
    if (m_pConverter->PackMail(m_Mail.m_pMailPrefs.get(), &message, &request) != 0) {
      status = MAIL_PACK_FAILED;
    } else {
      status = m_Link.Call(CmWriteRecord, &request);
      if (status == 0) {
        message.m_bOnHandheld = 1;
        message.m_nRecordId = static_cast<LONG>(request.recordId);
      }
    }
    if (status != 0) message.m_bHHRead = bHHReadBefore;
  }
  if (status != 0) LogCopyFailed(&message);
  return status;
}

void CSyncEngine::SkipOversizedRecord(const HHRecordRequest& request) {
  if (m_OversizedRecords.insert(DWORD{request.recordId}).second)
    LogRecordTooBig(request.recordId, request.recordSize, request.bufferSize);
}

bool CSyncEngine::SaveMessageStore() {
  if (!m_pMessageMgr || m_pMessageMgr->Save(StorePath()) == 0) return true;
  LogStoreNotSaved();
  return false;
}

CMailSettings& CSyncEngine::Settings() { return m_Mail.Settings(); }

CSyncPropertiesCopy CSyncEngine::Properties() const {
  CSyncProperties block{};
  std::memcpy(&block, m_Mail.m_SyncProps.data(), std::min(sizeof block, m_Mail.m_SyncProps.size()));
  return CSyncPropertiesCopy(block);
}

// The conduit directory and the store's file name, joined as they stand.
CString CSyncEngine::StorePath() const {
  const CSyncPropertiesCopy properties = Properties();
  const CString name = properties.GetStoreFileName();
  return properties.GetConduitDirectory() + (name.IsEmpty() ? CString(kDefaultStoreFile) : name);
}

const CFilter& CSyncEngine::MailPrefs() const {
  static const CFilter kDefaults;
  return m_Mail.m_pMailPrefs ? *m_Mail.m_pMailPrefs : kDefaults;
}
