/*
 * Looks up contacts of Ana's profile by address, full name or the start of a word, and checks the
 * recipient that comes back. A match must be unique: several matches and none at all give
 * different errors, and both leave the output null. A found recipient belongs to the library's
 * buffers and goes back through FreeBuffer. The last test makes the calls without a valid session.
 */
#include "mapi_fixture.h"

namespace {

TEST_F(MapiTest, ResolveNameFindsOneContact) {
  const LHANDLE session = LogOn();
  struct Case {
    const char* text;  // code page 1252
    ULONG expected;
    const char* name;
    const char* address;
  } cases[] = {
      {"luis@ejemplo.es", SUCCESS_SUCCESS, "Luis P\xE9rez", "SMTP:luis@ejemplo.es"},
      {"SMTP:LUIS@EJEMPLO.ES", SUCCESS_SUCCESS, "Luis P\xE9rez", "SMTP:luis@ejemplo.es"},
      {"luis p\xc9rez", SUCCESS_SUCCESS, "Luis P\xE9rez", "SMTP:luis@ejemplo.es"},  // 1252 letter case
      {"Luis", SUCCESS_SUCCESS, "Luis P\xE9rez", "SMTP:luis@ejemplo.es"},           // a name's first word
      {"ruiz", SUCCESS_SUCCESS, "Marta Ruiz", "SMTP:marta@ejemplo.es"},             // another word
      {"Ana 'Anita' L\xF3pez", SUCCESS_SUCCESS, "Ana 'Anita' L\xF3pez", "SMTP:anita@ejemplo.es"},
      {"Mar", MAPI_E_AMBIGUOUS_RECIPIENT, nullptr, nullptr},  // Marta and María
      {"uis", MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},    // inside a word is no match
      {"luis@otro.es", MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},
      {"pepe@otro.es", MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},
      {"", MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},
      {nullptr, MAPI_E_UNKNOWN_RECIPIENT, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    lpMapiRecipDesc recip = nullptr;
    EXPECT_EQ(m_mapi.ResolveName(session, 0, const_cast<LPSTR>(c.text), 0, 0, &recip), c.expected) << Str(c.text);
    if (c.expected != SUCCESS_SUCCESS) {
      EXPECT_EQ(recip, nullptr) << Str(c.text);
      continue;
    }
    // Stops the test here, because the checks below read through the pointer.
    ASSERT_NE(recip, nullptr) << Str(c.text);
    EXPECT_EQ(recip->ulRecipClass, static_cast<ULONG>(MAPI_TO)) << Str(c.text);
    EXPECT_EQ(Str(recip->lpszName), c.name) << Str(c.text);
    EXPECT_EQ(Str(recip->lpszAddress), c.address) << Str(c.text);
    EXPECT_EQ(m_mapi.FreeBuffer(recip), S(SUCCESS_SUCCESS)) << Str(c.text);
    // The library must recognise the pointer as already released and report a failure instead of
    // releasing it again.
    EXPECT_EQ(m_mapi.FreeBuffer(recip), S(MAPI_E_FAILURE)) << "freed twice: " << Str(c.text);
  }
  m_mapi.Logoff(session, 0, 0, 0);
}

// The fixture does not log on by itself, so no session exists here. Handle 0 means that a logon is
// needed, while 77 is a handle that no logon gave out.
TEST_F(MapiTest, ResolveAndSendWithoutASessionNeedALogon) {
  lpMapiRecipDesc recip = nullptr;
  EXPECT_EQ(m_mapi.ResolveName(0, 0, const_cast<LPSTR>("Luis"), 0, 0, &recip), S(MAPI_E_LOGIN_FAILURE));
  EXPECT_EQ(m_mapi.ResolveName(77, 0, const_cast<LPSTR>("Luis"), 0, 0, &recip), S(MAPI_E_INVALID_SESSION));
  MapiMessage message{};
  // The message has no recipients either, so this also shows that the session is checked before
  // the message.
  EXPECT_EQ(m_mapi.SendMail(0, 0, &message, 0, 0), S(MAPI_E_LOGIN_FAILURE));
  EXPECT_EQ(recip, nullptr);
}

}  // namespace
