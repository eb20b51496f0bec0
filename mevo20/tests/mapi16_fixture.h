// Fixtures of the thunk adapter's tests: the adapter with its protected
// parts in reach, the scripted 16-bit side (with the kernel beside it) on the
// module path, the thunk registered for this program, settings with the
// credentials, the sync log in a scratch file.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../peers/mapith16_scripted/scripted_thunk.h"
#include "classlib/entry_point.h"
#include "mailsys/mapi16_sync.h"
#include "mapi_fixture.h"
#include "os/internal/module_names.h"
#include "test_support/env_guard.h"
#include "test_support/time_zone.h"

class CTestMapi16 : public CMapi16Sync {
 public:
  using CMapi16Sync::CMapi16Sync;
  using CMapi16Sync::FreeMail;
  using CMapi16Sync::ResolveName;
  using CMapiCommon::m_bRecipResolved;
  using CMapiCommon::m_bSetupTest;
  using CMapiCommon::m_OutMessage;
  using CMapiCommon::m_pReadMessage;
  using CMapiCommon::m_pResolvedRecip;
  using CMailSync::m_pCurMessage;
  using CMailSync::m_szCurMailId;

  void SetCurMailId(const std::string& id) {
    std::memset(m_szCurMailId, 0, sizeof m_szCurMailId);
    id.copy(m_szCurMailId, sizeof m_szCurMailId - 1);
  }
};

// The folder of the build's libraries with the scripted 16-bit side.
inline const char* const kScriptedThunkLibrary = "mapith16-scripted";

// This program registers the thunk, as the conduit library would.
inline HMODULE ThisProgram() { return GetModuleHandleA(nullptr); }

// The scripted 16-bit side, loaded from the module path. The test holds it
// too, so that its script outlives every registration.
class CScriptedSide {
 public:
  CScriptedSide() : m_hLibrary(LoadLibraryA(MAPITH16_LIBRARY)) {
    if (m_hLibrary) m_script = kd::EntryAs<ScriptedThunkFn>(GetProcAddress(m_hLibrary, "ScriptedThunk"))();
    if (m_script) *m_script = CThunkScript{};
  }
  ~CScriptedSide() {
    if (m_script) *m_script = CThunkScript{};
    if (m_hLibrary) FreeLibrary(m_hLibrary);
  }
  CScriptedSide(const CScriptedSide&) = delete;
  CScriptedSide& operator=(const CScriptedSide&) = delete;

  // Null when the build has no scripted side.
  CThunkScript* Script() const { return m_script; }
  // The numbers of the requests the side received, in order.
  std::vector<DWORD> RequestNumbers() const {
    std::vector<DWORD> numbers;
    for (const CThunkRequest& request : m_script->requests) numbers.push_back(request.number);
    return numbers;
  }

 private:
  HMODULE m_hLibrary;
  CThunkScript* m_script = nullptr;
};

class ScriptedThunkTest : public ::testing::Test {
 protected:
  ScriptedThunkTest() {
    m_env.Set(os_modules::kSearchPathVariable, (BuildLibFolder() / kScriptedThunkLibrary).string());
    m_settings.SetUserAccount("ana@ejemplo.es");
    m_settings.SetPassword("secreto");
  }

  void SetUp() override {
    m_side = std::make_unique<CScriptedSide>();
    m_script = m_side->Script();
    ASSERT_NE(m_script, nullptr) << "the scripted side is built into " << BuildLibFolder();
    ASSERT_TRUE(RegisterMapiThunk(ThisProgram()));
    m_adapter = NewAdapter();
    m_script->requests.clear();
  }
  void TearDown() override {
    m_adapter.reset();
    UnregisterMapiThunk(ThisProgram());
    m_side.reset();
  }

  std::unique_ptr<CTestMapi16> NewAdapter() {
    auto adapter = std::make_unique<CTestMapi16>(nullptr, nullptr);
    adapter->SetSettings(&m_settings);
    return adapter;
  }
  std::vector<DWORD> RequestNumbers() const { return m_side->RequestNumbers(); }

  TimeZoneGuard m_zone{"Europe/Madrid"};
  EnvGuard m_env;
  RunLogFile m_log;
  CMailSettings m_settings;
  std::unique_ptr<CScriptedSide> m_side;
  CThunkScript* m_script = nullptr;
  std::unique_ptr<CTestMapi16> m_adapter;
};

template <typename T>
ThunkWord WordOf(T* pointer) {
  return reinterpret_cast<ThunkWord>(pointer);
}
