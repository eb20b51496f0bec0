#include "entry/conduit_library.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "engine/sync_properties.h"
#include "log/sync_log.h"
#include "mailsys/mail_systems.h"
#include "mailsys/mapi_thunk.h"
#include "resources/conduit_strings.h"
#include "settings/settings_paths.h"
#include "ui/mail_setup_dlg.h"

namespace {

constexpr const char* kScrambleKeyFile = "mevo20.ini";

// Runs the adapter of the chosen mail system: constructed from the callback
// and the sync properties, RunSync, destroyed. Nothing when no adapter was
// made: no mail system of this build (which the sync log tells the user),
// or no memory for the object.
std::optional<LONG> RunAdapter(eMailSystem system, SyncProgressFn progress, const CSyncProperties& properties,
                               CMailSettings& settings) {
  std::unique_ptr<CMailSync> adapter;
  try {
    adapter = MakeRunAdapter(system, progress, &properties);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!adapter) {
    LogNotConfigured();
    return std::nullopt;
  }
  adapter->SetSettings(&settings);
  return adapter->RunSync();
}

}  // namespace

BOOL CConduitLibrary::Attach(HMODULE hModule) {
  // The library's string tables register themselves when it is loaded; the
  // module handle is all that the first attach has to keep.
  if (m_nAttachCount++ == 0) m_hModule = hModule;
  return TRUE;
}

void CConduitLibrary::Detach() {
  if (m_nAttachCount == 0 || --m_nAttachCount > 0) return;
  // The 16-bit thunk of the "mapi" system stays registered until here.
  UnregisterMapiThunk(m_hModule);
  m_hModule = nullptr;
}

LONG CConduitLibrary::GetConduitVersion() {
  m_bVersionAsked = true;
  return CONDUIT_VERSION;
}

LONG CConduitLibrary::GetConduitName(char* buffer, std::int16_t maxLength) const {
  if (!buffer || maxLength < 1) return -1;
  const CString name = ConduitString(IDS_CONDUIT_NAME);
  if (name.IsEmpty()) return -1;
  const int n = std::min(name.GetLength(), maxLength - 1);
  std::memcpy(buffer, name.str().data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return 0;
}

LONG CConduitLibrary::OpenConduit(SyncProgressFn progress, const CSyncProperties* properties) {
  if (!progress || !m_bVersionAsked || !properties) return -1;
  const CSyncPropertiesCopy run(*properties);

  LoadScrambleKey();
  m_Settings.Load(run.GetConduitDirectory());
  if (m_Settings.GetActivate() == 0) return 0;

  const CString strInterface = m_Settings.GetInterface();
  const eMailSystem system = ChooseMailSystem(strInterface);
  // The "mapi" system needs its 16-bit thunk, registered once per process;
  // without it there is no run, and the log says why.
  UINT nWhy = 0;
  if (system == eMailSystem::Mapi16 && !g_pfnMapiThunk && !RegisterMapiThunk(m_hModule, &nWhy)) {
    LogThunkNotRegistered(nWhy);
    return 0;
  }
  const LONG result = RunAdapter(system, progress, *properties, m_Settings).value_or(-1);

  if (NeedsToStayLoaded(strInterface)) progress("NoUnload");
  return result;
}

LONG CConduitLibrary::ConfigureConduit(CConduitConfig* config) {
  CHostApp* app = HostApp();
  const CString remembered = app ? app->GetHelpFilePath() : CString();
  // The host's help file comes back however the dialog ends.
  struct CRestoreHelpPath {
    CHostApp* app;
    const CString& path;
    ~CRestoreHelpPath() {
      if (app) app->SetHelpFilePath(path);
    }
  } restore{app, remembered};

  if (app) app->SetHelpFilePath(ConduitHelpPath(remembered));
  LoadScrambleKey();
  if (!config) return 0;
  CMailSetupDlg dialog(config, m_Settings, app);
  dialog.DoModal();
  return 0;
}

CString CConduitLibrary::ConduitHelpPath(const CString& hostHelpPath) const {
  CString folder = FolderOf(hostHelpPath);
  if (folder.IsEmpty()) folder = ModuleFolder();
  return WithTrailingSeparator(folder) + ConduitString(IDS_HELP_FILE);
}

CString CConduitLibrary::ModuleFolder() const {
  char path[MAX_PATH * 4];
  if (!m_hModule || GetModuleFileNameA(m_hModule, path, sizeof path) == 0) return CString();
  return FolderOf(path);
}

void CConduitLibrary::LoadScrambleKey() {
  const CString folder = ModuleFolder();
  m_Settings.SetScrambleKey(folder.IsEmpty() ? CScrambleKey::BuiltIn()
                                             : ReadScrambleKey(folder + kScrambleKeyFile));
}
