// A profile file, a Maildir and the loaded library for each test, in a
// scratch folder; the time zone, the profile file and the temporary folder
// are set for the test and restored afterwards.
#pragma once
#include <crypt.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "mapi_library.h"
#include "test_support/env_guard.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"

// A status code as the entry points return it, for expectations.
constexpr ULONG S(int code) { return static_cast<ULONG>(code); }

inline std::string HashPassword(const char* password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  EXPECT_NE(crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt), nullptr);
  struct crypt_data data {};
  return crypt_rn(password, salt, &data, sizeof data);
}

class MapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_dir.Root() / "tmp");
    m_env.Set("TMPDIR", m_dir.Path("tmp"));
    m_env.Set("KD_MAPI_PROFILES", m_dir.Path("mapi32.ini"));
    m_dir.Write("mapi32.ini",
                "; profiles of the tests\n"
                "[Profiles]\n"
                "Default=Ana\n"
                "[Profile:Ana]\n"
                "Maildir=Maildir\n"
                "Password=" + HashPassword("secreto") + "\n"
                "SenderName=Ana García\n"
                "SenderAddress=ana@ejemplo.es\n"
                "[Contacts:Ana]\n"
                "Luis Pérez=luis@ejemplo.es\n"
                "Marta Ruiz=marta@ejemplo.es\n"
                "María Gómez=maria@ejemplo.es\n"
                "Ana 'Anita' López=anita@ejemplo.es\n"
                "[Profile:Luis]\n"
                "Maildir=" + m_dir.Path("LuisMaildir") + "\n"
                "[Profile:Texto]\n"
                "Maildir=Maildir\n"
                "Password=secreto\n");
    for (const char* sub : {"new", "cur", "tmp"}) std::filesystem::create_directories(m_dir.Root() / "Maildir" / sub);
  }

  // Logs on to Ana's profile.
  LHANDLE LogOn() {
    LHANDLE session = 0;
    EXPECT_EQ(m_mapi.Logon(0, const_cast<LPSTR>("Ana"), const_cast<LPSTR>("secreto"), 0x1012, 0, &session),
              S(SUCCESS_SUCCESS));
    EXPECT_NE(session, 0u);
    return session;
  }

  void PutMail(const std::string& relative, const std::string& content) { m_dir.Write("Maildir/" + relative, content); }
  std::filesystem::path MaildirPath(const std::string& relative) const {
    return m_dir.Root() / "Maildir" / relative;
  }

  TestDir m_dir;
  TimeZoneGuard m_zone{"Europe/Madrid"};
  EnvGuard m_env;
  CMapiLibrary m_mapi{KD_MAPI32_PATH};
};

// The text of a library field, "(null)" for none.
inline std::string Str(LPCSTR text) { return text ? text : "(null)"; }
