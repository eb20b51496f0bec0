// Fixtures of the Simple MAPI adapter's tests: the adapter with its
// protected parts in reach, settings with the credentials, the sync log in a
// scratch file, the time zone, and the mail library chosen through the
// module search path from the libraries of the build.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../peers/mapi32_scripted/scripted_mapi.h"
#include "classlib/entry_point.h"
#include "log_capture.h"
#include "mail_system_log.h"
#include "mailsys/mapi32_sync.h"
#include "os/internal/module_names.h"
#include "os/win32/modules.h"
#include "settings/mail_settings.h"
#include "test_support/env_guard.h"
#include "test_support/project_dirs.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"

// The adapter with every protected member and operation in reach.
class CTestMapi32 : public CMapi32Sync {
 public:
  using CMapi32Sync::CMapi32Sync;
  using CMapi32Sync::FreeMail;
  using CMapi32Sync::ResolveName;
  using CMapiCommon::BuildDesktopMail;
  using CMapiCommon::ConvertDesktopMail;
  using CMapiCommon::GetMailTime;
  using CMapiCommon::m_bRecipResolved;
  using CMapiCommon::m_bSetupTest;
  using CMapiCommon::m_hMapiLib;
  using CMapiCommon::m_hMapiSession;
  using CMapiCommon::m_OutMessage;
  using CMapiCommon::m_pReadMessage;
  using CMapiCommon::m_pResolvedRecip;
  using CMapiCommon::m_szMailDate;
  using CMapiCommon::ReleaseDesktopMail;
  using CMapiCommon::SetMailTime;
  using CMailSync::m_pCurMessage;
  using CMailSync::m_pMailPrefs;
  using CMailSync::m_szCurMailId;

  void SetCurMailId(const std::string& id) {
    std::memset(m_szCurMailId, 0, sizeof m_szCurMailId);
    id.copy(m_szCurMailId, sizeof m_szCurMailId - 1);
  }
};

// Library folders of the build.
inline const char* const kMaildirLibrary = "";  // the Simple MAPI library over a Maildir
inline const char* const kScriptedLibrary = "mapi32-scripted";
inline const char* const kLogonOnlyLibrary = "mapi32-logon-only";
inline const char* const kWithoutFindNextLibrary = "mapi32-without-findnext";

class MapiAdapterTest : public ::testing::Test {
 protected:
  MapiAdapterTest() {
    m_env.Unset(os_modules::kSearchPathVariable);
    m_settings.SetProfile("Ana");
    m_settings.SetPassword("secreto");
    m_adapter.SetSettings(&m_settings);
  }

  // A run adapter of its own, with settings that hold these credentials.
  std::unique_ptr<CTestMapi32> AdapterFor(const char* profile, const char* password) {
    m_settings.SetProfile(profile);
    m_settings.SetPassword(password);
    auto adapter = std::make_unique<CTestMapi32>(nullptr, nullptr);
    adapter->SetSettings(&m_settings);
    return adapter;
  }

  // The adapter loads "Mapi32.dll" from this folder of the build's libraries.
  void UseLibrary(const char* folder) {
    m_env.Set(os_modules::kSearchPathVariable, (BuildLibFolder() / folder).string());
  }

  TestDir m_dir;
  TimeZoneGuard m_zone{"Europe/Madrid"};
  EnvGuard m_env;
  RunLogFile m_log;
  CMailSettings m_settings;
  CTestMapi32 m_adapter{nullptr, nullptr};
};

// With the scripted library: the test holds the library loaded while the
// adapter loads and unloads it, and sets its answers through the script.
class ScriptedMapiTest : public MapiAdapterTest {
 protected:
  void SetUp() override {
    UseLibrary(kScriptedLibrary);
    m_hLibrary = LoadLibraryA(MAPI32_LIBRARY);
    ASSERT_NE(m_hLibrary, nullptr) << "the scripted library is built into " << BuildLibFolder();
    m_script = kd::EntryAs<ScriptedMapiFn>(GetProcAddress(m_hLibrary, "ScriptedMapi"))();
    *m_script = CMapiScript{};
  }
  void TearDown() override {
    if (m_adapter.m_hMapiLib) m_adapter.CloseMailSystem();
    *m_script = CMapiScript{};
    FreeLibrary(m_hLibrary);
  }

  // Logs on and forgets the calls and log lines that took.
  void Open() {
    ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
    m_script->calls.clear();
  }

  HMODULE m_hLibrary = nullptr;
  CMapiScript* m_script = nullptr;
};
