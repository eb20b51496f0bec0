/*
 * Checks who may log on, what a logon creates, when a session handle stops working and which entry
 * points each build of the library offers. The profiles come from the mapi32.ini that the fixture
 * writes: Ana with a hashed password and as the default, Luis without a password, and Texto with
 * one in plain text. Tests that open a session also log off, since the fixture does not do it for
 * them.
 */
#include "mapi_fixture.h"
#include "os/internal/mapi_limits.h"

namespace {

TEST_F(MapiTest, LogonChecksTheProfilesPassword) {
  struct Case {
    const char* profile;
    const char* password;
    ULONG expected;
  } cases[] = {
      {"Ana", "secreto", SUCCESS_SUCCESS},
      {"ANA", "secreto", SUCCESS_SUCCESS},       // profile names ignore letter case
      {"", "secreto", SUCCESS_SUCCESS},          // no name: the default profile
      {nullptr, "secreto", SUCCESS_SUCCESS},
      {"Ana", "Secreto", MAPI_E_LOGIN_FAILURE},  // passwords do not
      {"Ana", "mala", MAPI_E_LOGIN_FAILURE},
      {"Ana", "", MAPI_E_LOGIN_FAILURE},
      {"Ana", nullptr, MAPI_E_LOGIN_FAILURE},
      {"Nadie", "secreto", MAPI_E_LOGIN_FAILURE},
      {"Luis", "", SUCCESS_SUCCESS},             // a profile without a password needs none
      {"Luis", "cualquiera", SUCCESS_SUCCESS},
      {"Texto", "secreto", MAPI_E_LOGIN_FAILURE},  // a password kept in clear opens nothing
      {"ana@ejemplo.es", "secreto", SUCCESS_SUCCESS},  // the mailbox address of a profile
      {"ANA@Ejemplo.es", "secreto", SUCCESS_SUCCESS},
      {"ana@ejemplo.es", "mala", MAPI_E_LOGIN_FAILURE},
      {"ana@ejemplo", "secreto", MAPI_E_LOGIN_FAILURE},
  };
  for (const Case& c : cases) {
    LHANDLE session = 0;
    const ULONG status =
        m_mapi.Logon(0, const_cast<LPSTR>(c.profile), const_cast<LPSTR>(c.password), 0x1012, 0, &session);
    // Str writes "(null)" for a null pointer, so a failing null case can be told from the one with
    // empty text.
    const std::string name = Str(c.profile) + "/" + Str(c.password);
    EXPECT_EQ(status, c.expected) << name;
    // The handle must be nonzero exactly when the logon succeeds; a refused one has to leave the 0
    // set above.
    EXPECT_EQ(session != 0, c.expected == S(SUCCESS_SUCCESS)) << name;
    if (session) {
      EXPECT_EQ(m_mapi.Logoff(session, 0, 0, 0), S(SUCCESS_SUCCESS)) << name;
    }
  }
}

TEST_F(MapiTest, LogonMakesTheMissingStoreFolders) {
  LHANDLE session = 0;
  ASSERT_EQ(m_mapi.Logon(0, const_cast<LPSTR>("Luis"), nullptr, 0x10, 0, &session), S(SUCCESS_SUCCESS));
  // The fixture makes folders for Ana's Maildir but not for this one, so whatever exists here came
  // from the logon. The inbox lies at the root, the other folders in subfolders with a leading
  // dot.
  for (const char* folder : {"new", ".Outbox/new", ".Trash/cur"})
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Root() / "LuisMaildir" / folder)) << folder;
  m_mapi.Logoff(session, 0, 0, 0);
}

TEST_F(MapiTest, LogonFailsWithoutAProfileFile) {
  // Replaces the path that SetUp put in place. The missing file counts as a refused logon, the
  // same as an unknown profile.
  m_env.Set("KD_MAPI_PROFILES", m_dir.Path("no-existe.ini"));
  LHANDLE session = 0;
  EXPECT_EQ(m_mapi.Logon(0, const_cast<LPSTR>("Ana"), const_cast<LPSTR>("secreto"), 0x1012, 0, &session),
            S(MAPI_E_LOGIN_FAILURE));
  // With nowhere to put the handle the call answers MAPI_E_FAILURE, although the profile file is
  // missing here too.
  EXPECT_EQ(m_mapi.Logon(0, const_cast<LPSTR>("Ana"), const_cast<LPSTR>("secreto"), 0x1012, 0, nullptr),
            S(MAPI_E_FAILURE));
}

TEST_F(MapiTest, LogoffEndsTheSession) {
  const LHANDLE session = LogOn();
  char id[KD_MAPI_LONG_MSGID_SIZE];
  // The inbox is empty, so MAPI_E_NO_MESSAGES is the answer of a live session. The same call after
  // Logoff differs only in the state of the handle.
  EXPECT_EQ(m_mapi.FindNext(session, 0, nullptr, nullptr, MAPI_LONG_MSGID, 0, id), S(MAPI_E_NO_MESSAGES));
  EXPECT_EQ(m_mapi.Logoff(session, 0, 0, 0), S(SUCCESS_SUCCESS));
  EXPECT_EQ(m_mapi.Logoff(session, 0, 0, 0), S(MAPI_E_INVALID_SESSION));
  EXPECT_EQ(m_mapi.FindNext(session, 0, nullptr, nullptr, MAPI_LONG_MSGID, 0, id), S(MAPI_E_INVALID_SESSION));
  EXPECT_EQ(m_mapi.FindNext(0, 0, nullptr, nullptr, MAPI_LONG_MSGID, 0, id), S(MAPI_E_INVALID_SESSION));
}

// Needs no profile or store, hence TEST without the fixture. An entry point that a build lacks
// shows as a null pointer and does not keep the library from loading, so callers can test for it.
TEST(MapiLibrary, TheBuildWithoutFindNextLacksOnlyThatEntryPoint) {
  CMapiLibrary partial(KD_MAPI32_WITHOUT_FINDNEXT_PATH);
  EXPECT_EQ(partial.FindNext, nullptr);
  EXPECT_NE(partial.Logon, nullptr);
  EXPECT_NE(partial.ReadMail, nullptr);
  CMapiLibrary full(KD_MAPI32_PATH);
  // The casts bring function pointers of different types into one list; all eight must be present
  // in the full build.
  for (void* entry : {reinterpret_cast<void*>(full.Logon), reinterpret_cast<void*>(full.Logoff),
                      reinterpret_cast<void*>(full.SendMail), reinterpret_cast<void*>(full.FindNext),
                      reinterpret_cast<void*>(full.ReadMail), reinterpret_cast<void*>(full.DeleteMail),
                      reinterpret_cast<void*>(full.FreeBuffer), reinterpret_cast<void*>(full.ResolveName)})
    EXPECT_NE(entry, nullptr);
}

}  // namespace
