// Sessions open only for a user of the post office with the right
// password, checked against the stored hash.
#include <gtest/gtest.h>

#include "vim_library.h"

namespace {

using PostOfficeLogon = VimTest;

// Each row tries one login against the office that SetUp wrote. The login matches without case,
// the password exactly, so "Secreto" fails where "secreto" opens. An unknown user, a wrong
// password and a folder outside the office share one status, so a caller can't tell them apart.
TEST_F(PostOfficeLogon, SessionOpensOnlyWithTheStoredPassword) {
  struct Case {
    const char* user;
    const char* password;
    VIMSTATUS status;
  } cases[] = {
      {"ana", "secreto", VIMSTS_SUCCESS},
      {"ANA", "secreto", VIMSTS_SUCCESS},       // logins compare without regard to case
      {"Ana@Ejemplo.es", "secreto", VIMSTS_SUCCESS},  // or the account's address
      {"ana@ejemplo.es", "mal", VIMSTS_LOGIN_FAILED},
      {"ana", "Secreto", VIMSTS_LOGIN_FAILED},
      {"ana", "", VIMSTS_LOGIN_FAILED},
      {"luis", "", VIMSTS_SUCCESS},              // no password stored: only the empty one
      {"luis", "cualquiera", VIMSTS_LOGIN_FAILED},
      {"texto", "secreto", VIMSTS_LOGIN_FAILED},  // a clear text is no hash
      {"fuera", "", VIMSTS_LOGIN_FAILED},        // a folder outside the post office
      {"nadie", "secreto", VIMSTS_LOGIN_FAILED},
      {"", "secreto", VIMSTS_LOGIN_FAILED},
  };
  for (const Case& c : cases) {
    // Set back to zero for each row, so a handle from an earlier success can't hide a failed open.
    VIMSESSION session = 0;
    EXPECT_EQ(m_vim.OpenSession(PostOffice().c_str(), c.user, c.password, VIM_VERSION, VIM_SESSION_NO_UI, &session),
              c.status)
        << c.user << "/" << c.password;
    // The handle must agree with the status: nonzero on success, still zero on refusal.
    EXPECT_EQ(session != 0, c.status == VIMSTS_SUCCESS) << c.user;
  }
}

TEST_F(PostOfficeLogon, TheVersionTheLibrarySpeaksOpensIt) {
  DWORD version = 0;
  EXPECT_EQ(m_vim.QueryCapability(VIMC_VERSION, sizeof version, &version), S(VIMSTS_SUCCESS));
  EXPECT_EQ(version, VIM_VERSION);
  // The size must be that of a DWORD; two bytes are refused rather than filled in part.
  EXPECT_EQ(m_vim.QueryCapability(VIMC_VERSION, 2, &version), S(VIMSTS_BAD_PARAM));
  EXPECT_EQ(m_vim.QueryCapability(7, sizeof version, &version), S(VIMSTS_NOT_SUPPORTED));
  VIMSESSION session = 0;
  EXPECT_EQ(m_vim.OpenSession(PostOffice().c_str(), "ana", "secreto", VIM_VERSION + 1, 16, &session),
            S(VIMSTS_NOT_SUPPORTED));
}

TEST_F(PostOfficeLogon, WithoutAPostOfficeNothingOpens) {
  VIMSESSION session = 0;
  // The first folder was never created, the second has no name, and the third exists but holds no
  // postoffice.ini.
  for (const std::string& folder : {m_dir.Path("nada"), std::string(), m_dir.Path("po/ana")})
    EXPECT_EQ(m_vim.OpenSession(folder.c_str(), "ana", "secreto", VIM_VERSION, 16, &session),
              S(VIMSTS_NO_POST_OFFICE))
        << folder;
  EXPECT_EQ(m_vim.OpenSession(nullptr, "ana", "secreto", VIM_VERSION, 16, &session), S(VIMSTS_NO_POST_OFFICE));
}

TEST_F(PostOfficeLogon, NothingWorksBeforeInitialiseOrAfterTheLastTerminate) {
  const VIMSESSION session = Open();
  const VIMCONTAINER inbox = Inbox(session);
  // Initialisation is counted: SetUp made it 1, this makes it 2, and the next Terminate brings it
  // back to 1.
  ASSERT_EQ(m_vim.Initialize(), S(VIMSTS_SUCCESS));  // a second user of the library
  ASSERT_EQ(m_vim.Terminate(), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.CloseContainer(inbox), S(VIMSTS_SUCCESS)) << "the first user still has it";
  ASSERT_EQ(m_vim.Terminate(), S(VIMSTS_SUCCESS));
  // The library's state is checked before the handle: the same session gives another status below,
  // once VIM is initialised again.
  EXPECT_EQ(m_vim.CloseSession(session), S(VIMSTS_NOT_INITIALIZED));
  EXPECT_EQ(m_vim.Terminate(), S(VIMSTS_NOT_INITIALIZED));
  // Also leaves a count for the Terminate in TearDown to take away.
  ASSERT_EQ(m_vim.Initialize(), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.CloseSession(session), S(VIMSTS_INVALID_OBJECT)) << "the last terminate closed it";
}

TEST_F(PostOfficeLogon, TheInboxIsTheOnlyContainer) {
  const VIMSESSION session = Open();
  VIMCONTAINER container = 0;
  EXPECT_EQ(m_vim.OpenContainer(session, "Enviados", &container), S(VIMSTS_NOT_SUPPORTED));
  EXPECT_EQ(m_vim.OpenContainer(session + 100, nullptr, &container), S(VIMSTS_INVALID_OBJECT));
  // An empty name means the inbox, as the null passed by Inbox() does.
  EXPECT_EQ(m_vim.OpenContainer(session, "", &container), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.CloseContainer(container), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.CloseContainer(container), S(VIMSTS_INVALID_OBJECT));
  EXPECT_EQ(m_vim.CloseSession(session), S(VIMSTS_SUCCESS));
}

}  // namespace
