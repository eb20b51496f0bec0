// Fixtures of the VIM adapter's tests: the adapter with its protected parts
// in reach, settings with the post office and the credentials, the sync log
// in a scratch file, the time zone, and a scripted VIM library chosen
// through the module search path from the libraries of the build.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "../../peers/vim32_scripted/scripted_vim.h"
#include "classlib/entry_point.h"
#include "log_capture.h"
#include "mail_system_log.h"
#include "mailsys/vim_sync.h"
#include "os/internal/module_names.h"
#include "os/win32/modules.h"
#include "settings/mail_settings.h"
#include "test_support/env_guard.h"
#include "test_support/time_zone.h"

// The adapter with every protected member and operation in reach.
class CTestVim : public CVimSync {
 public:
  using CVimSync::CVimSync;
  using CVimCommon::GetMailTime;
  using CVimCommon::m_dwVimDate;
  using CVimCommon::m_dwVimTime;
  using CVimCommon::SetMailTime;
  using CVimSync::BuildDesktopMail;
  using CVimSync::ConvertDesktopMail;
  using CVimSync::FindInAddressBooks;
  using CVimSync::m_EnumPos;
  using CVimSync::m_EnumRefs;
  using CVimSync::m_hVimContainer;
  using CVimSync::m_hVimLib;
  using CVimSync::m_hVimMessage;
  using CVimSync::m_hVimSession;
  using CVimSync::m_nBuildStatus;
  using CVimSync::m_wEnumCount;
  using CVimSync::m_wEnumIndex;
  using CVimSync::m_wEnumMore;
  using CVimSync::m_wEnumUnread;
  using CMailSync::m_CurMailRef;
  using CMailSync::m_pCurMessage;
  using CMailSync::m_pMailPrefs;
  using CMailSync::m_szCurMailId;
};

// Library folders of the build: the scripted library with every VIM
// function, and with some left out.
inline const char* const kVimScripted = "vim32-scripted";
inline const char* const kVimBare = "vim32-bare";
inline const char* const kVimOpenOnly = "vim32-open-only";
inline const char* const kVimWithoutSetHeader = "vim32-without-vimsetmessageheader";
inline const char* const kVimWithoutSetRecipient = "vim32-without-vimsetmessagerecipient";
inline const char* const kVimWithoutSetItem = "vim32-without-vimsetmessageitem";
inline const char* const kVimWithoutGetHeader = "vim32-without-vimgetmessageheader";
inline const char* const kVimWithoutMatch = "vim32-without-vimmatchaddressbook";

// A person as VIM hands one over.
inline VIMRECIPIENT VimPerson(const std::string& name, const std::string& address) {
  VIMRECIPIENT person{};
  person.dwEntityType = VIM_ENTITY_PERSON;
  person.dwNameCharSet = VIM_CHARSET_ANSI;
  person.address.dwCharSet = VIM_CHARSET_ANSI;
  name.copy(person.szDisplayName, sizeof person.szDisplayName);
  address.copy(person.address.szAddress, sizeof person.address.szAddress);
  return person;
}

// The bytes of a value, as the script hands header values over.
template <typename T>
std::string Bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

class ScriptedVimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_settings.SetPostOffice("/srv/correo");
    m_settings.SetUserAccount("ana");
    m_settings.SetPassword("secreto");
    m_adapter.SetSettings(&m_settings);
    UseLibrary(kVimScripted);
  }
  void TearDown() override {
    if (m_adapter.m_hVimLib) m_adapter.CloseMailSystem();
    ReleaseLibrary();
  }

  // The adapter loads "vim32.dll" from this folder of the build's libraries;
  // the test holds it loaded and reaches its script.
  void UseLibrary(const char* folder) {
    ReleaseLibrary();
    m_env.Set(os_modules::kSearchPathVariable, (BuildLibFolder() / folder).string());
    m_hLibrary = LoadLibraryA(VIM32_LIBRARY);
    ASSERT_NE(m_hLibrary, nullptr) << folder << " is built into " << BuildLibFolder();
    m_script = kd::EntryAs<ScriptedVimFn>(GetProcAddress(m_hLibrary, "ScriptedVim"))();
    *m_script = CVimScript{};
  }

  // Opens the mail system and forgets the calls that took.
  void Open() {
    ASSERT_EQ(m_adapter.OpenMailSystem(), 0);
    m_script->calls.clear();
  }

  // Names a message of the inbox as the current one.
  void SetCurrent(DWORD dwLow, DWORD dwHigh = 0) { m_adapter.m_CurMailRef = {dwLow, dwHigh}; }

  EnvGuard m_env;
  TimeZoneGuard m_zone{"Europe/Madrid"};
  RunLogFile m_log;
  CMailSettings m_settings;
  CTestVim m_adapter{nullptr, nullptr};
  HMODULE m_hLibrary = nullptr;
  CVimScript* m_script = nullptr;

 private:
  void ReleaseLibrary() {
    if (!m_hLibrary) return;
    *m_script = CVimScript{};
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
  }
};
