// Dynamic modules, stated as LoadLibraryA and its companions behave here:
// module names map to shared objects, found only in the module folders.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "os/internal/module_names.h"
#include "os/win32/modules.h"
#include "test_support/current_dir.h"
#include "test_support/env_guard.h"
#include "test_support/project_dirs.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks how Windows module and entry names lead to shared objects and their exports, and how
// handles, use counts and last errors behave on the way. The name tests are tables over two string
// functions; the rest load a copied library from a scratch folder, with the search path set by the
// test and, in the folder test, the current directory too. Loads are paired with FreeLibrary,
// because a module left in use would upset the counts checked later. The empty function only lends
// an address that lies in the test program itself, for the lookup by address.
void CodeOfThisProgram() {}

// A .dll ending goes in either case while the stem keeps its own, so MAPITH16.DLL gives
// libMAPITH16.so. Names that are already those of shared objects, with a version or without, stay
// as they are.
TEST(ModuleNames, MapToSharedObjectFileNames) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Mapi32.dll", "libMapi32.so"}, {"MAPITH16.DLL", "libMAPITH16.so"}, {"vim32", "libvim32.so"},
      {"libkvlog20.so", "libkvlog20.so"}, {"libz.so.1", "libz.so.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(os_modules::HostFileName(c.name), c.file) << c.name;
}

// Only a last @ with a name before it and nothing but digits after it is cut off: a@b@12 gives
// a@b, while Name@, @8 and Name@4x stay whole.
TEST(ModuleNames, StdcallDecoratedEntryNamesStandForTheirPlainNames) {
  struct Case {
    const char* name;
    const char* entry;
  } cases[] = {
      {"FreeProws@4", "FreeProws"}, {"HrQueryAllRows@24", "HrQueryAllRows"}, {"MAPILogon", "MAPILogon"},
      {"Name@", "Name@"},           {"@8", "@8"},                            {"Name@4x", "Name@4x"},
      {"a@b@12", "a@b"},
  };
  for (const Case& c : cases) EXPECT_EQ(os_modules::HostEntryName(c.name), c.entry) << c.name;
}

// A scratch folder "mods" holding a real shared object under the name
// "libkdtest.so" (a copy of the sync log stand-in, which exports KvLogStarted).
class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path build = BuildDir();
    // A fatal failure here keeps the test body from running without its library.
    ASSERT_FALSE(build.empty()) << "the build folder is unknown";
    fs::create_directories(m_dir.Root() / "mods");
    fs::create_directories(m_dir.Root() / "empty");
    fs::copy_file(build / "lib" / "libkvlog20.so", m_dir.Root() / "mods" / "libkdtest.so");
  }
  std::string Root() const { return m_dir.Root().string(); }
  // An empty search path is none at all.
  void SetSearchPath(const std::string& value) {
    if (value.empty()) m_env.Unset(os_modules::kSearchPathVariable);
    else m_env.Set(os_modules::kSearchPathVariable, value);
  }

  // Declared first and so destroyed last: the folder outlives both guards, which matters because a
  // test makes it the current directory.
  TestDir m_dir;
  EnvGuard m_env;
  CurrentDirGuard m_cwd;
};

// The rows expected to fail leave the file within reach of a wrong rule: the current directory is
// mods itself, the relative entry "mods" would resolve from the root, or the search path has the
// file while the absolute path names another folder. The row with mods\kdtest.dll joins that name
// to a search folder, while the current directory is one that lacks the file.
TEST_F(Modules, AreFoundOnlyInTheModuleFolders) {
  struct Case {
    const char* what;
    std::string name;
    std::string searchPath;
    std::string cwd;
    bool found;
  } cases[] = {
      {"name on the search path, other case", "KdTest.dll", Root() + "/mods", Root(), true},
      {"later entry of the search path", "kdtest", Root() + "/empty:" + Root() + "/mods", Root(), true},
      {"current directory is never searched", "kdtest.dll", "", Root() + "/mods", false},
      {"relative search path entries are ignored", "kdtest.dll", "mods", Root(), false},
      {"absolute path", Root() + "/mods/KDTEST.DLL", "", Root(), true},
      {"absolute path in backslash form", Root() + "\\mods\\kdtest.dll", "", Root(), true},
      {"absolute path of another folder", Root() + "/empty/kdtest.dll", Root() + "/mods", Root(), false},
      {"relative folder below a search folder", "mods\\kdtest.dll", Root(), Root() + "/empty", true},
      {"unknown name", "nosuch.dll", Root() + "/mods", Root(), false},
  };
  for (const Case& c : cases) {
    SetSearchPath(c.searchPath);
    fs::current_path(c.cwd);
    // Clears the error of the row before, which could otherwise pass for this row's.
    SetLastError(0);
    HMODULE module = LoadLibraryA(c.name.c_str());
    EXPECT_EQ(module != nullptr, c.found) << c.what;
    // Freed at once, so that a later row has to find the file again and cannot meet a module still
    // loaded.
    if (module) EXPECT_TRUE(FreeLibrary(module)) << c.what;
    else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << c.what;
  }
}

TEST_F(Modules, LookUpOnlyTheModulesOwnExports) {
  SetSearchPath(Root() + "/mods");
  HMODULE module = LoadLibraryA("kdtest.dll");
  ASSERT_NE(module, nullptr);

  // The step through void (*)() keeps GCC from warning about a cast between unlike function types.
  auto started = reinterpret_cast<std::uint16_t (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, "KvLogStarted")));
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started(), 0);
  EXPECT_EQ(GetProcAddress(module, "KvLogStarted@0"), GetProcAddress(module, "KvLogStarted"))
      << "the 32-bit Windows decoration of the name";

  // The fopen row matters because dlsym on a handle also searches the libraries that the module
  // depends on, so a symbol it finds may still belong to another module. The made-up handle is a
  // valid address but no module, and has to be refused as such.
  struct Case {
    const char* what;
    HMODULE module;
    const char* name;
    DWORD error;
  } cases[] = {
      {"null handle", nullptr, "KvLogStarted", ERROR_INVALID_HANDLE},
      {"made-up handle", reinterpret_cast<HMODULE>(&m_dir), "KvLogStarted", ERROR_INVALID_HANDLE},
      {"name the module lacks", module, "NoSuchEntry", ERROR_PROC_NOT_FOUND},
      {"export of a module it depends on", module, "fopen", ERROR_PROC_NOT_FOUND},
      {"null name", module, nullptr, ERROR_PROC_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Modules, CountUsesUntilTheLastFree) {
  SetSearchPath(Root() + "/mods");
  HMODULE first = LoadLibraryA("kdtest.dll");
  HMODULE second = LoadLibraryA("KDTEST");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Looking up the handle adds no use: the two loads above allow exactly two frees, and the third
  // fails.
  EXPECT_EQ(GetModuleHandleA("kdtest.dll"), first);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "KvLogStarted"), nullptr) << "one use is left";
  EXPECT_TRUE(FreeLibrary(first));
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(first)) << "no use is left";
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, KnowTheirFilesAndAddresses) {
  SetSearchPath(Root() + "/mods");
  HMODULE module = LoadLibraryA("kdtest.dll");
  ASSERT_NE(module, nullptr);
  char resolved[PATH_MAX];
  // The expected path is resolved first, as the scratch folder may be reached through a symbolic
  // link.
  ASSERT_NE(realpath((Root() + "/mods/libkdtest.so").c_str(), resolved), nullptr);
  const std::string expected = resolved;

  char buffer[PATH_MAX];
  EXPECT_EQ(GetModuleFileNameA(module, buffer, sizeof buffer), expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  SetLastError(0);
  // A size of 5 leaves room for four characters and the terminating null.
  EXPECT_EQ(GetModuleFileNameA(module, buffer, 5), 5u) << "a cut path reports the buffer size";
  EXPECT_EQ(std::string(buffer), expected.substr(0, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  HMODULE byAddress = nullptr;
  // With the address flag the second argument is an address inside the module, not a name. The
  // other flag leaves the count alone, so this handle needs no free.
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(GetProcAddress(module, "KvLogStarted")), &byAddress));
  EXPECT_EQ(byAddress, module);

  // The program itself: its handle, its file, and its own code; the OS
  // layer's code lies in a module of its own.
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  HMODULE ofThisCode = nullptr;
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(&CodeOfThisProgram), &ofThisCode));
  EXPECT_EQ(ofThisCode, program);
  HMODULE ofTheOsLayer = nullptr;
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(&GetModuleHandleA), &ofTheOsLayer));
  EXPECT_NE(ofTheOsLayer, program);
  ASSERT_GT(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 0u);
  // Ties the test to the name of its executable; renaming that target means changing this line.
  EXPECT_EQ(fs::path(buffer).filename(), "platform_tests");

  // Without GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT a use is counted.
  HMODULE counted = nullptr;
  // The count goes from 1 to 2 here, so two frees succeed and the third fails.
  EXPECT_TRUE(GetModuleHandleExA(0, "KDTEST.dll", &counted));
  EXPECT_EQ(counted, module);
  EXPECT_TRUE(FreeLibrary(counted));
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module));
  // The variable still holds the module from before, so the null below shows that a failed lookup
  // clears it.
  EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, "nosuch.dll", &byAddress));
  EXPECT_EQ(byAddress, nullptr);
}

}  // namespace
