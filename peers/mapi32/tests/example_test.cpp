// The demonstration's sample store and profile, read through the library.
#include <cstring>

#include "mailbox/maildir.h"
#include "mailbox/mime.h"
#include "mapi_fixture.h"
#include "os/internal/mapi_limits.h"
#include "test_support/project_dirs.h"

namespace {
namespace fs = std::filesystem;

// Works on a copy in the scratch folder, because logging on makes missing store folders and the
// source tree should stay as it is. The fixture's profile file is replaced before Logon by the one
// that comes with the sample.
TEST_F(MapiTest, TheExampleStoreOpensWithItsProfileAndReadsWhole) {
  fs::copy(SourceDir() / "examples" / "maildir", m_dir.Root() / "ejemplo", fs::copy_options::recursive);
  m_env.Set("KD_MAPI_PROFILES", m_dir.Path("ejemplo/mapi32.ini"));
  LHANDLE session = 0;
  ASSERT_EQ(m_mapi.Logon(0, const_cast<LPSTR>("Ana"), const_cast<LPSTR>("secreto"), 0x1012, 0, &session),
            S(SUCCESS_SUCCESS));

  // Subjects arrive in code page 1252, one byte a letter, so "Reunión del lunes" counts 17. The
  // last entry gives just the start of its subject; the length of 286 shows that the rest was not
  // cut off.
  struct Expected {
    const char* subjectStart;
    std::size_t subjectLength;
    bool unread;
    ULONG files;
  } expected[] = {
      {"Factura de febrero", 18, false, 0},
      {"Reuni\xF3n del lunes", 17, true, 0},
      {"Fotos y plan de la excursi\xF3n", 28, true, 2},
      {"URGENTE: cambio de sala para hoy", 32, true, 0},
      {"Resumen de la jornada t\xE9" "cnica de marzo", 286, true, 0},
  };
  // One buffer serves as seed and result: empty it asks for the first message, and afterwards each
  // pass continues from the id that the last one left.
  char id[KD_MAPI_LONG_MSGID_SIZE] = "";
  for (const Expected& e : expected) {
    ASSERT_EQ(m_mapi.FindNext(session, 0, nullptr, id, MAPI_LONG_MSGID, 0, id), S(SUCCESS_SUCCESS)) << e.subjectStart;
    lpMapiMessage m = nullptr;
    ASSERT_EQ(m_mapi.ReadMail(session, 0, id, MAPI_PEEK, 0, &m), S(SUCCESS_SUCCESS)) << e.subjectStart;
    EXPECT_EQ(std::strncmp(m->lpszSubject, e.subjectStart, std::strlen(e.subjectStart)), 0) << m->lpszSubject;
    EXPECT_EQ(std::strlen(m->lpszSubject), e.subjectLength) << e.subjectStart;
    EXPECT_EQ((m->flFlags & MAPI_UNREAD) != 0, e.unread) << e.subjectStart;
    EXPECT_EQ(m->nFileCount, e.files) << e.subjectStart;
    EXPECT_NE(std::strlen(m->lpszNoteText), 0u) << e.subjectStart;
    // The attachment files belong to the caller, and their paths live in the message, so they are
    // removed before it is freed.
    for (ULONG i = 0; i < m->nFileCount; ++i) fs::remove(m->lpFiles[i].lpszPathName);
    m_mapi.FreeBuffer(m);
  }
  EXPECT_EQ(m_mapi.FindNext(session, 0, nullptr, id, MAPI_LONG_MSGID, 0, id), S(MAPI_E_NO_MESSAGES));
  m_mapi.Logoff(session, 0, 0, 0);

  // Importance does not travel through Simple MAPI; the store keeps it.
  mailbox::CMaildir store(m_dir.Root() / "ejemplo" / "Maildir");
  // The size check guards the index below; entries[3] is the fourth message of the table, the one
  // marked URGENTE.
  const auto entries = store.List(mailbox::MailFolder::Inbox);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(mailbox::ParseMime(*store.Read(entries[3]))->importance, mailbox::MailImportance::High);
}

}  // namespace
