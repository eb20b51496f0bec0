// What belongs to each module: the program and a shared library it loads
// share one class library, yet each finds the texts of its own string table,
// and what a module registered leaves with it.
#include <gtest/gtest.h>

#include <string>

#include "classlib/cstring.h"
#include "classlib/entry_point.h"
#include "classlib/object.h"
#include "classlib/string_table.h"
#include "os/win32.h"

namespace {

// The program's string table and its CSharedName are registered at file scope, before a test body
// runs. For each test the fixture loads the other module, finds its two exported functions and
// unloads it afterwards. The tests ask for the same ids and class name through the program,
// through the module's own code and through a module handle, and compare the answers. Id 9101 is
// expected in both tables, 9103 in the program's alone.
const StringResource kProgramStrings[] = {
    {9101, "texto del programa"},
    {9103, "solo del programa"},
};
const CStringTableRegistration kRegistration(kProgramStrings);

class CSharedName : public CObject {
  DECLARE_SERIAL(CSharedName)
};
// Schema 1 here; the other module's class of the same name is expected to have 2.
IMPLEMENT_SERIAL(CSharedName, CObject, 1)

using LoadFn = BOOL (*)(UINT, char*, int);
using ClassFn = const CRuntimeClass* (*)();

// The other module (KD_OTHER_MODULE), loaded for the test's length.
class OtherModule : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryA(KD_OTHER_MODULE);
    ASSERT_NE(m_module, nullptr);
    m_load = kd::EntryAs<LoadFn>(GetProcAddress(m_module, "OtherModuleLoadString"));
    m_class = kd::EntryAs<ClassFn>(GetProcAddress(m_module, "OtherModuleClass"));
    ASSERT_NE(m_load, nullptr);
    ASSERT_NE(m_class, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the handle may be null.
    if (m_module) FreeLibrary(m_module);
  }
  // What the module's own code loads; "-" when its table has none.
  std::string LoadedByModule(UINT id) const {
    char buffer[64];
    return m_load(id, buffer, sizeof buffer) ? buffer : "-";
  }
  static std::string LoadedByProgram(UINT id) {
    CString text;
    return text.LoadString(id) ? text.str() : "-";
  }
  static std::string LoadedFrom(HMODULE module, UINT id) {
    char buffer[64];
    return LoadStringA(module, id, buffer, sizeof buffer) > 0 ? buffer : "-";
  }

  HMODULE m_module = nullptr;
  LoadFn m_load = nullptr;
  ClassFn m_class = nullptr;
};

TEST_F(OtherModule, EachModuleFindsTheTextsOfItsOwnTable) {
  // The expected text is split after \xF3 because a hex escape takes in every hex digit that
  // follows, and the d of "dulo" is one.
  struct Case {
    const char* what;
    std::string found;
    const char* expected;
  } cases[] = {
      {"id both hold, asked by the program", LoadedByProgram(9101), "texto del programa"},
      {"id both hold, asked by the module", LoadedByModule(9101), "texto del m\xF3" "dulo"},
      {"module's id, asked by the program", LoadedByProgram(9102), "-"},
      {"program's id, asked by the module", LoadedByModule(9103), "-"},
      {"LoadStringA with the module's handle", LoadedFrom(m_module, 9101), "texto del m\xF3" "dulo"},
      {"LoadStringA with a null handle: the program's", LoadedFrom(nullptr, 9101), "texto del programa"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(OtherModule, TheClassOfTheModuleLoadedLastAnswersForASharedName) {
  EXPECT_EQ(CRuntimeClass::FromName("CSharedName"), m_class());
  EXPECT_EQ(CRuntimeClass::FromName("CSharedName")->m_wSchema, 2u);
}

TEST_F(OtherModule, WhatAnUnloadedModuleRegisteredLeavesWithIt) {
  const HMODULE gone = m_module;
  ASSERT_TRUE(FreeLibrary(m_module));
  // Without this TearDown would free the module a second time.
  m_module = nullptr;
  // FreeLibrary gives up one reference; the checks below mean something only if that was the last
  // one.
  ASSERT_EQ(GetModuleHandleA(KD_OTHER_MODULE), nullptr) << "the module is unloaded";

  EXPECT_EQ(LoadedFrom(gone, 9101), "-");
  EXPECT_EQ(LoadedByProgram(9101), "texto del programa");
  // With the module's class gone, the name leads back to the program's own.
  EXPECT_EQ(CRuntimeClass::FromName("CSharedName"), RUNTIME_CLASS(CSharedName));
}

}  // namespace
