// Profile administration: the table of profiles a setup dialog lists.
#include <string>
#include <vector>

#include "mapi_fixture.h"
#include "os/win32/mapix.h"

namespace {

// Reads the table of mail profiles and compares it with what the profile file holds. CAdmin looks
// up the entry points by name, the fixture initialises the library before a test and uninitialises
// it afterwards, and Rows goes from the administration object to its table to a row set, copying
// each row into a CRowText. A test that uninitialises the library itself must initialise it again
// before TearDown.
struct CAdmin {
  explicit CAdmin(const CMapiLibrary& mapi)
      : Initialize(mapi.Entry<LPMAPIINITIALIZE>("MAPIInitialize")),
        Uninitialize(mapi.Entry<LPMAPIUNINITIALIZE>("MAPIUninitialize")),
        AdminProfiles(mapi.Entry<LPMAPIADMINPROFILES>("MAPIAdminProfiles")),
        QueryAllRows(mapi.Entry<LPHRQUERYALLROWS>("HrQueryAllRows")),
        FreeRows(mapi.Entry<LPFREEPROWS>("FreeProws")) {}
  LPMAPIINITIALIZE Initialize;
  LPMAPIUNINITIALIZE Uninitialize;
  LPMAPIADMINPROFILES AdminProfiles;
  LPHRQUERYALLROWS QueryAllRows;
  LPFREEPROWS FreeRows;
};

struct CRowText {
  std::string name;
  bool isDefault;
  friend bool operator==(const CRowText&, const CRowText&) = default;
};

class ProfileAdmin : public MapiTest {
 protected:
  void SetUp() override {
    MapiTest::SetUp();
    ASSERT_TRUE(admin.Initialize && admin.Uninitialize && admin.AdminProfiles && admin.QueryAllRows && admin.FreeRows);
    ASSERT_EQ(admin.Initialize(nullptr), S_OK);
  }
  void TearDown() override { admin.Uninitialize(); }

  // The rows of the profile table, through HrQueryAllRows.
  std::vector<CRowText> Rows(HRESULT& hr, LONG crowsMax = 0) {
    std::vector<CRowText> rows;
    LPPROFADMIN profAdmin = nullptr;
    EXPECT_EQ(admin.AdminProfiles(0, &profAdmin), S_OK);
    LPMAPITABLE table = nullptr;
    EXPECT_EQ(profAdmin->GetProfileTable(0, &table), S_OK);
    LPSRowSet set = nullptr;
    // The status goes back through hr instead of being asserted here, so a test can expect a
    // failure. A crowsMax of 0 sets no limit.
    hr = admin.QueryAllRows(table, nullptr, nullptr, nullptr, crowsMax, &set);
    for (ULONG r = 0; set && r < set->cRows; ++r) {
      const SRow& row = set->aRow[r];
      EXPECT_EQ(row.cValues, 2u);
      EXPECT_EQ(row.lpProps[0].ulPropTag, PR_DISPLAY_NAME_A);
      EXPECT_EQ(PROP_TYPE(row.lpProps[0].ulPropTag), PT_STRING8);
      EXPECT_EQ(row.lpProps[1].ulPropTag, PR_DEFAULT_PROFILE);
      rows.push_back({row.lpProps[0].Value.lpszA, row.lpProps[1].Value.b != 0});
    }
    // The names were copied into std::string above, so the result outlives the row set.
    admin.FreeRows(set);
    // Release returns the references left: 0 shows that the query kept none on the table.
    EXPECT_EQ(table->Release(), 0u);
    EXPECT_EQ(profAdmin->Release(), 0u);
    return rows;
  }

  CAdmin admin{m_mapi};
};

TEST_F(ProfileAdmin, TheTableHasARowForEveryProfileInFileOrderWithTheDefaultMarked) {
  m_dir.Write("mapi32.ini", m_dir.Read("mapi32.ini") + "[Profile:Mamá]\nMaildir=M\n[Profile:SinBuzon]\nPassword=x\n");
  // Starts as a failure, so the S_OK checked below must come from the query.
  HRESULT hr = -1;
  EXPECT_EQ(Rows(hr), (std::vector<CRowText>{{"Ana", true}, {"Luis", false}, {"Texto", false}, {"Mam\xE1", false}}))
      << "names in code page 1252; a profile without a Maildir is not one";
  EXPECT_EQ(hr, S_OK);
}

TEST_F(ProfileAdmin, ATableWithMoreRowsThanAskedIsTooBigAndWithoutAFileEmpty) {
  HRESULT hr = S_OK;
  EXPECT_TRUE(Rows(hr, 2).empty());
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80040403u));
  m_env.Set("KD_MAPI_PROFILES", m_dir.Path("no-existe.ini"));
  EXPECT_TRUE(Rows(hr).empty());
  EXPECT_EQ(hr, S_OK);
}

TEST_F(ProfileAdmin, AdministrationNeedsTheLibraryInitialised) {
  admin.Uninitialize();
  // A non-null start value shows that the failing call itself clears the pointer.
  LPPROFADMIN profAdmin = reinterpret_cast<LPPROFADMIN>(1);
  EXPECT_EQ(admin.AdminProfiles(0, &profAdmin), MAPI_E_NOT_INITIALIZED);
  EXPECT_EQ(profAdmin, nullptr);
  // The library is still uninitialised here, so this status shows that the null pointer is checked
  // first.
  EXPECT_EQ(admin.AdminProfiles(0, nullptr), MAPI_E_INVALID_PARAMETER);
  admin.Initialize(nullptr);
}

}  // namespace
