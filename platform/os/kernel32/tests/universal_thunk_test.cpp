// The Universal Thunk of "Kernel32.Dll" as a 32-bit module meets it:
// registration with a 16-bit library, calls through the thunk entry with
// their translation lists, the callback, and unregistration.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/entry_point.h"
#include "os/internal/thunk_translations.h"
#include "os/internal/module_names.h"
#include "os/win32/modules.h"
#include "probe16.h"
#include "test_support/env_guard.h"
#include "test_support/project_dirs.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildLibFolder() { return BuildDir() / "lib"; }

constexpr const char* kProbe = "PROBE16.DLL";

// Two modules that register: this program and a made-up second one (the
// kernel only tells registrations apart by the handle).
const HANDLE kModuleA = GetModuleHandleA(nullptr);
const HANDLE kModuleB = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x5150));

// The kernel of the build; the 16-bit library lies in a folder of the
// module path.
class UniversalThunk : public ::testing::Test {
 protected:
  // The module path is set before the first load, because both libraries are found by name through
  // it: the kernel in the lib folder, the 16-bit library in its kernel32-tests subfolder.
  void SetUp() override {
    m_env.Set(os_modules::kSearchPathVariable, BuildLibFolder().string() + ":" +
                                                    (BuildLibFolder() / "kernel32-tests").string());
    m_hKernel = LoadLibraryA("Kernel32.Dll");
    ASSERT_NE(m_hKernel, nullptr) << "the kernel is built into " << BuildLibFolder();
    m_register = kd::EntryAs<LPUTREGISTER>(GetProcAddress(m_hKernel, "UTRegister"));
    m_unregister = kd::EntryAs<LPUTUNREGISTER>(GetProcAddress(m_hKernel, "UTUnRegister"));
    ASSERT_NE(m_register, nullptr);
    ASSERT_NE(m_unregister, nullptr);
  }
  // Registrations sit in the kernel's own table and would outlast the fixture, so both modules are
  // unregistered whatever the test did; for one that holds nothing this has no effect. The record
  // lies inside the 16-bit library, so it is reset before the library is let go.
  void TearDown() override {
    m_unregister(kModuleA);
    m_unregister(kModuleB);
    if (m_probe) *m_probe = CProbe{};
    if (m_hProbe) FreeLibrary(m_hProbe);
    FreeLibrary(m_hKernel);
  }

  // The test holds the 16-bit library too, to read what reached it.
  CProbe& Probe() {
    // Loaded on first use, so that a test can leave the registration as the library's only user.
    // Once held here, the library and its counts survive an unregistration or a refused
    // registration.
    if (!m_hProbe) {
      m_hProbe = LoadLibraryA(kProbe);
      EXPECT_NE(m_hProbe, nullptr);
      m_probe = kd::EntryAs<ProbeFn>(GetProcAddress(m_hProbe, "Probe"))();
    }
    return *m_probe;
  }

  // The defaults describe a registration that succeeds, without callback or buffer; a test passes
  // only what it varies.
  BOOL Register(HANDLE hModule, UT32PROC* pThunk, LPCSTR dll = kProbe, LPCSTR init = "ProbeInit",
                LPCSTR proc = "ProbeDispatch", FARPROC callback = nullptr, LPVOID buffer = nullptr) {
    return m_register(hModule, dll, init, proc, pThunk, callback, buffer);
  }

  EnvGuard m_env;
  HMODULE m_hKernel = nullptr;
  HMODULE m_hProbe = nullptr;
  CProbe* m_probe = nullptr;
  LPUTREGISTER m_register = nullptr;
  LPUTUNREGISTER m_unregister = nullptr;
};

TEST_F(UniversalThunk, RegisteringCallsTheInitEntryOnceWithTheBuffer) {
  CProbe& probe = Probe();
  int buffer = 0;
  UT32PROC thunk = nullptr;
  ASSERT_TRUE(Register(kModuleA, &thunk, kProbe, "ProbeInit", "ProbeDispatch", nullptr, &buffer));
  EXPECT_NE(thunk, nullptr);
  EXPECT_EQ(probe.inits, 1);
  EXPECT_EQ(probe.initBuffer, &buffer);
  // The init entry gets a callback entry only when the module registered a callback. Otherwise it
  // gets null, which ProbeDispatch checks before calling back.
  EXPECT_EQ(probe.callback, nullptr) << "no callback was given";
  EXPECT_TRUE(probe.calls.empty());
}

TEST_F(UniversalThunk, CallsTranslateExactlyTheListedWords) {
  CProbe& probe = Probe();
  UT32PROC thunk = nullptr;
  ASSERT_TRUE(Register(kModuleA, &thunk));
  char text[] = "seed";
  char result[16] = {};
  // Two words hold addresses and the third a plain number, which no list names.
  std::uintptr_t block[] = {reinterpret_cast<std::uintptr_t>(text), reinterpret_cast<std::uintptr_t>(result),
                            0x4000};
  const std::uintptr_t original[] = {block[0], block[1], block[2]};
  // A list holds the addresses of words inside the block, not the addresses those words contain,
  // and ends with null.
  LPVOID both[] = {&block[0], &block[1], nullptr};
  LPVOID second[] = {&block[1], nullptr};
  LPVOID none[] = {nullptr};
  struct Case {
    const char* name;
    LPVOID block;
    DWORD number;
    LPVOID* list;
    std::vector<LPVOID*> translated;
  } cases[] = {
      {"two text words", block, 3, both, {reinterpret_cast<LPVOID*>(&block[0]), reinterpret_cast<LPVOID*>(&block[1])}},
      {"one word", block, 5, second, {reinterpret_cast<LPVOID*>(&block[1])}},
      {"an empty list", block, 8, none, {}},
      {"no list", block, 8, nullptr, {}},
      {"no block", nullptr, 9, nullptr, {}},
  };
  // Each case expects a different answer, 101 for the first up to 105 for the fifth, so a result
  // left from an earlier case cannot pass.
  DWORD answer = 100;
  for (const Case& c : cases) {
    probe.calls.clear();
    probe.result = ++answer;
    EXPECT_EQ(thunk(c.block, c.number, c.list), answer) << c.name << ": the dispatch entry's result comes back";
    ASSERT_EQ(probe.calls.size(), 1u) << c.name;
    EXPECT_EQ(probe.calls[0].lpBuff, c.block) << c.name;
    EXPECT_EQ(probe.calls[0].dwUserDefined, c.number) << c.name;
    EXPECT_EQ(probe.calls[0].translated, c.translated) << c.name;
    // Compared with the copy taken before any call, since translating writes each listed word back
    // in place.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(block[i], original[i]) << c.name << ": flat stays flat here";
  }
}

TEST_F(UniversalThunk, AModuleHoldsOneRegistration) {
  CProbe& probe = Probe();
  UT32PROC first = nullptr, again = nullptr, other = nullptr;
  ASSERT_TRUE(Register(kModuleA, &first));
  // Refused before the library is loaded or the init entry runs, so the count stays at 1. The
  // thunk pointer is written only on success and therefore stays null.
  EXPECT_FALSE(Register(kModuleA, &again));
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(probe.inits, 1);

  ASSERT_TRUE(Register(kModuleB, &other));
  EXPECT_NE(other, first) << "each registration has its own entry";
  // The init entry runs once for each registration, even though both modules share one loaded
  // library.
  EXPECT_EQ(probe.inits, 2);
  first(nullptr, 1, nullptr);
  other(nullptr, 2, nullptr);
  ASSERT_EQ(probe.calls.size(), 2u);
  // Both entries lead to the same ProbeDispatch, so the second module's call is the second in the
  // shared record.
  EXPECT_EQ(probe.calls[1].dwUserDefined, 2u);
}

TEST_F(UniversalThunk, RegistrationFailsWithoutTheLibraryOrItsEntries) {
  CProbe& probe = Probe();
  // The first three cases fail at loading or at looking up an entry, the last two on a null
  // argument before anything is loaded.
  struct Case {
    const char* dll;
    const char* init;
    const char* proc;
  } cases[] = {
      {"NOSUCH16.DLL", "ProbeInit", "ProbeDispatch"},
      {kProbe, "ProbeInit", "NoDispatch"},
      {kProbe, "NoInit", "ProbeDispatch"},
      {nullptr, "ProbeInit", "ProbeDispatch"},
      {kProbe, "ProbeInit", nullptr},
  };
  for (const Case& c : cases) {
    UT32PROC thunk = nullptr;
    EXPECT_FALSE(Register(kModuleA, &thunk, c.dll, c.init, c.proc)) << (c.dll ? c.dll : "null");
    EXPECT_EQ(thunk, nullptr);
  }
  EXPECT_FALSE(Register(kModuleA, nullptr)) << "no place for the entry";
  EXPECT_FALSE(Register(nullptr, nullptr)) << "no module";
  // Both entries are looked up before the init entry is called, so a missing dispatch entry leaves
  // even a valid init entry uncalled.
  EXPECT_EQ(probe.inits, 0);

  UT32PROC thunk = nullptr;
  // A module can register only while it holds no registration, so success here shows that none of
  // the failures kept a place for it.
  EXPECT_TRUE(Register(kModuleA, &thunk)) << "the failures left no registration behind";
}

TEST_F(UniversalThunk, AnInitEntryThatRefusesEndsTheRegistration) {
  CProbe& probe = Probe();
  // Zero from the init entry means refusal: the kernel clears the registration it had already
  // entered and releases the library.
  probe.initResult = 0;
  UT32PROC thunk = nullptr;
  EXPECT_FALSE(Register(kModuleA, &thunk));
  EXPECT_EQ(thunk, nullptr);
  EXPECT_EQ(probe.inits, 1);

  probe.initResult = 1;
  EXPECT_TRUE(Register(kModuleA, &thunk));
  // The count goes on from 1 because the test's own hold kept the library, and its record, loaded
  // across the refusal.
  EXPECT_EQ(probe.inits, 2);
}

TEST_F(UniversalThunk, WithoutAnInitNameNoInitEntryIsCalled) {
  CProbe& probe = Probe();
  UT32PROC thunk = nullptr;
  // A null init name skips the init step, whereas a name that cannot be found, as in the failure
  // cases, makes the registration fail.
  EXPECT_TRUE(Register(kModuleA, &thunk, kProbe, nullptr));
  EXPECT_EQ(probe.inits, 0);
  EXPECT_NE(thunk, nullptr);
}

// The test does not hold the 16-bit library here: the registration is its
// only user.
TEST_F(UniversalThunk, UnregisteringReleasesTheLibrary) {
  UT32PROC thunk = nullptr;
  ASSERT_TRUE(Register(kModuleA, &thunk));
  // GetModuleHandleA only looks the library up and adds no hold, so these checks do not keep it
  // loaded.
  EXPECT_NE(GetModuleHandleA(kProbe), nullptr);
  m_unregister(kModuleB);  // holds nothing: no effect
  EXPECT_NE(GetModuleHandleA(kProbe), nullptr);

  m_unregister(kModuleA);
  EXPECT_EQ(GetModuleHandleA(kProbe), nullptr);
  // Unregistering cleared the entry's place, and with no dispatch function there the kernel
  // answers -1, which is 0xFFFFFFFF as a DWORD.
  EXPECT_EQ(thunk(nullptr, 1, nullptr), 0xFFFFFFFFu) << "an entry kept after its registration reaches nothing";

  UT32PROC again = nullptr;
  EXPECT_TRUE(Register(kModuleA, &again)) << "the module may register anew";
  // The library was unloaded in between, so its record started afresh and counts only the second
  // init. Had it stayed loaded, the count would be 2.
  EXPECT_EQ(Probe().inits, 1);
}

// What the 32-bit callback saw.
std::vector<std::pair<LPVOID, DWORD>> g_callbacks;
std::vector<std::vector<LPVOID*>> g_callbackTranslations;
// The callback is a plain function and cannot reach the fixture's members, so the test leaves the
// kernel's handle here before the call.
HMODULE g_hKernelForCallback = nullptr;

DWORD WINAPI RecordCallback(LPVOID lpBuff, DWORD dwUserDefined) {
  g_callbacks.emplace_back(lpBuff, dwUserDefined);
  const auto translated =
      kd::EntryAs<LPUTTRANSLATEDWORDS>(GetProcAddress(g_hKernelForCallback, UT_TRANSLATED_WORDS));
  std::vector<LPVOID*> words;
  // Asked while the callback is running, so the kernel gives the list of this inner call, not that
  // of the thunk call around it.
  for (LPVOID* const* list = translated(); list && *list; ++list) words.push_back(*list);
  g_callbackTranslations.push_back(words);
  return 77;
}

TEST_F(UniversalThunk, TheCallbackTranslatesItsListBack) {
  CProbe& probe = Probe();
  g_hKernelForCallback = m_hKernel;
  g_callbacks.clear();
  g_callbackTranslations.clear();
  UT32PROC thunk = nullptr;
  ASSERT_TRUE(Register(kModuleA, &thunk, kProbe, "ProbeInit", "ProbeDispatch",
                       reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&RecordCallback))));
  ASSERT_NE(probe.callback, nullptr);

  char text[] = "x";
  // Only the first word is listed below; the 7 must not appear among the translated words.
  std::uintptr_t block[] = {reinterpret_cast<std::uintptr_t>(text), 7};
  LPVOID list[] = {&block[0], nullptr};
  probe.callBack = true;
  probe.backBlock = block;
  probe.backNumber = 12;
  probe.backList = list;
  // The call goes from the thunk entry to ProbeDispatch, through the kernel's callback entry to
  // RecordCallback, and its 77 comes back the same way. The record's own result is 0, so 77 can
  // only be the callback's.
  EXPECT_EQ(thunk(nullptr, 1, nullptr), 77u);
  ASSERT_EQ(g_callbacks.size(), 1u);
  EXPECT_EQ(g_callbacks[0].first, block);
  EXPECT_EQ(g_callbacks[0].second, 12u);
  // The outer call had no list, so finding this word shows that the callback's own list was
  // translated and recorded.
  EXPECT_EQ(g_callbackTranslations[0], std::vector<LPVOID*>{reinterpret_cast<LPVOID*>(&block[0])});
}

// A plain test without the fixture, whose SetUp requires the two services to be present. The full
// path picks this build of the kernel instead of a search by name.
TEST(UniversalThunkMissing, TheNtFamilyKernelOffersNoUniversalThunk) {
  const std::string path = (BuildLibFolder() / "kernel32-without-ut" / "Kernel32.Dll").string();
  const HMODULE hKernel = LoadLibraryA(path.c_str());
  ASSERT_NE(hKernel, nullptr);
  EXPECT_EQ(GetProcAddress(hKernel, "UTRegister"), nullptr);
  EXPECT_EQ(GetProcAddress(hKernel, "UTUnRegister"), nullptr);
  FreeLibrary(hKernel);
}

}  // namespace
