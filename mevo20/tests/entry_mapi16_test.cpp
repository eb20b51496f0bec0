// OpenConduit with the "mapi" system: the thunk is registered once per
// process before the first adapter is made, the host is asked to keep the
// conduit loaded after every run, a registration that fails ends the call
// with 0 and one log entry, and the last detach unregisters.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_world.h"
#include "entry/conduit_library.h"
#include "mapi16_fixture.h"
#include "os/internal/module_names.h"

namespace {

std::vector<std::string> g_progress;
void RecordProgress(const char* text) { g_progress.emplace_back(text); }

// A user with a handheld and the "mapi" system; the conduit library
// attached as this program; the scripted 16-bit side on the module path.
class MapiConduit : public ::testing::Test {
 protected:
  void SetUp() override {
    m_env.Set(os_modules::kSearchPathVariable, (BuildLibFolder() / kScriptedThunkLibrary).string());
    m_world.WriteSyncIni("[Mail]\nActivate=1\nInterface=MAPI\nUserAccount=" + std::string(kUserAccount) +
                         "\nPassword=\n");
    m_side = std::make_unique<CScriptedSide>();
    m_script = m_side->Script();
    ASSERT_NE(m_script, nullptr);
    m_script->statuses[THUNK_FIND_NEXT] = MAPI_E_NO_MESSAGES;  // an empty inbox
    g_progress.clear();
    m_library.Attach(ThisProgram());
    m_library.GetConduitVersion();
  }
  void TearDown() override {
    while (m_library.GetAttachCount() > 0) m_library.Detach();
    UnregisterMapiThunk(ThisProgram());
    m_side.reset();
  }

  LONG Open() { return m_library.OpenConduit(RecordProgress, &m_world.properties); }
  std::vector<DWORD> RequestNumbers() const { return m_side->RequestNumbers(); }

  EnvGuard m_env;
  CSyncWorld m_world;
  CConduitLibrary m_library;
  std::unique_ptr<CScriptedSide> m_side;
  CThunkScript* m_script = nullptr;
};

const std::vector<DWORD> kEmptyRun = {THUNK_INIT, THUNK_LOGON, THUNK_FIND_NEXT, THUNK_LOGOFF, THUNK_TERM};

TEST_F(MapiConduit, RunsThroughTheThunkRegisteredOncePerProcess) {
  for (int run = 1; run <= 2; ++run) {
    g_progress.clear();
    m_script->requests.clear();
    EXPECT_EQ(Open(), 0) << "run " << run;
    EXPECT_EQ(m_script->inits, 1) << "run " << run << ": registered at the first run only";
    EXPECT_EQ(RequestNumbers(), kEmptyRun) << "run " << run;
    EXPECT_EQ(g_progress, std::vector<std::string>{"NoUnload"}) << "run " << run;
    EXPECT_EQ(m_world.NewLog(), kRunStarted + kRunSucceeded) << "run " << run;
  }
  EXPECT_NE(g_pfnMapiThunk, nullptr);
}

TEST_F(MapiConduit, AFailedRunStillAsksToStayLoaded) {
  m_script->statuses[THUNK_LOGON] = MAPI_E_LOGIN_FAILURE;
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(g_progress, std::vector<std::string>{"NoUnload"});
  EXPECT_EQ(RequestNumbers(), (std::vector<DWORD>{THUNK_INIT, THUNK_LOGON, THUNK_TERM}));
  EXPECT_EQ(m_world.NewLog(), kRunStarted + kHeader + LogLine(13, kLogonFailed) + LogLine(13, kUserMissing) +
                                  kRunFailed);
}

TEST_F(MapiConduit, AFailedRegistrationEndsTheCallWithZeroAndSaysWhy) {
  const std::string empty = m_world.Root().string();
  struct Case {
    const char* name;
    std::string folder;  // the module path
    DWORD initResult;
    const char* why;
  } cases[] = {
      {"no kernel", empty, 1, "no se encuentra Kernel32.Dll."},
      {"a kernel of the NT family", (BuildLibFolder() / "kernel32-without-ut").string(), 1,
       "Kernel32.Dll no ofrece UTRegister."},
      {"the 16-bit side refuses", (BuildLibFolder() / kScriptedThunkLibrary).string(), 0,
       "UTRegister no ha podido cargar o iniciar MAPITH16.DLL."},
  };
  for (const Case& c : cases) {
    m_env.Set(os_modules::kSearchPathVariable, c.folder);
    m_script->initResult = c.initResult;
    g_progress.clear();
    EXPECT_EQ(Open(), 0) << c.name;
    EXPECT_EQ(g_pfnMapiThunk, nullptr) << c.name;
    EXPECT_TRUE(g_progress.empty()) << c.name << ": nothing to keep loaded";
    EXPECT_TRUE(m_script->requests.empty()) << c.name << ": no adapter was made";
    EXPECT_EQ(m_world.NewLog(),
              LogLine(13, std::string("-- Correo: No se ha podido conectar con el Simple MAPI de 16 bits "
                                      "(MAPITH16.DLL): ") + c.why))
        << c.name;
    // Each case starts from an unloaded kernel, as a new process would.
    UnregisterMapiThunk(ThisProgram());
  }
}

// The test holds the kernel too: a registration that was not ended would
// still stand in it, and the module could not register again.
TEST_F(MapiConduit, TheLastDetachUnregisters) {
  const HMODULE hKernel = LoadLibraryA(KERNEL32_LIBRARY);
  ASSERT_NE(hKernel, nullptr);
  m_library.Attach(ThisProgram());
  ASSERT_EQ(Open(), 0);
  ASSERT_NE(g_pfnMapiThunk, nullptr);

  m_library.Detach();
  EXPECT_NE(g_pfnMapiThunk, nullptr) << "still attached once";
  m_library.Detach();
  EXPECT_EQ(g_pfnMapiThunk, nullptr);

  m_library.Attach(ThisProgram());
  m_script->requests.clear();
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(m_script->inits, 2) << "registered anew";
  EXPECT_EQ(RequestNumbers(), kEmptyRun);
  FreeLibrary(hKernel);
}

}  // namespace
