// Mail as it arrives from the world (the mail store's corpus of real-world
// shaped messages) read through the Simple MAPI library of the build and
// packed into handheld records: each arrives on the handheld intact, the
// sender with whatever name and address the message gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "handheld/hh_converter.h"
#include "handheld_fixtures.h"
#include "mapi_fixture.h"
#include "os/host_ext.h"
#include "test_support/project_dirs.h"

namespace {

namespace fs = std::filesystem;

// The texts of a packed record: subject, from, to, cc, bcc, reply-to,
// sent-to, body.
std::vector<std::string> RecordTexts(const std::string& record) {
  std::vector<std::string> texts;
  // The texts start after the first six bytes of the record and each ends in a null byte. With
  // "Hola" at 6 the null is at 10 and the next text starts at 11. The record must hold eight
  // terminated texts, since a missing null is not checked for.
  std::size_t at = 6;
  for (int i = 0; i < 8; ++i) {
    const std::size_t end = record.find('\0', at);
    texts.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  return texts;
}

// Each message takes the whole way from a file in the mail folder to a packed handheld record.
// Arrive makes that file the only new message, reads it through a fresh adapter and gives back the
// record's texts, so a test only compares strings.
class MapiRealMail : public MapiAdapterTest {
 protected:
  void SetUp() override {
    // These three folders make up the Maildir. The tmp created next is a different one, outside
    // the mail folder, and receives the attachment files.
    for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(m_dir.Root() / "Maildir" / sub);
    fs::create_directories(m_dir.Root() / "tmp");
    // The profile has no password entry, and its relative Maildir path names the folder made
    // above, beside the ini file.
    m_dir.Write("mapi32.ini", "[Profiles]\nDefault=Ana\n[Profile:Ana]\nMaildir=Maildir\n");
    m_env.Set("KD_MAPI_PROFILES", m_dir.Path("mapi32.ini"));
    m_env.Set("TMPDIR", m_dir.Path("tmp"));
    UseLibrary(kMaildirLibrary);
  }

  // The message read through the library and packed for the handheld inbox.
  std::vector<std::string> Arrive(const std::string& file) {
    // The folder is emptied first, so the first search can only find the file copied now. Each
    // corpus file gets the same name in the mail folder.
    fs::remove_all(m_dir.Root() / "Maildir" / "new");
    fs::create_directories(m_dir.Root() / "Maildir" / "new");
    fs::copy_file(SourceDir() / "peers" / "mailbox" / "tests" / "data" / "corpus" / file, m_dir.Root() / "Maildir" / "new" / "1742000000.M1P1Q1.test");
    // A new adapter for each message keeps the previous one's current message and id from showing
    // up in this result.
    CTestMapi32 adapter(nullptr, nullptr);
    adapter.SetSettings(&m_settings);
    m_settings.SetProfile("Ana");
    EXPECT_EQ(adapter.OpenMailSystem(), 0) << file;
    // With an empty id the search starts at the beginning, which here is the only message.
    adapter.SetCurMailId("");
    EXPECT_EQ(adapter.FindNextMail(), 0) << file;
    EXPECT_EQ(adapter.ReadMail(), 0) << file;
    adapter.CloseMailSystem();
    // The checks above do not stop the function on failure, so a message that was never read has
    // to be caught before packing. The message belongs to the adapter and is still there after the
    // session is closed.
    if (!adapter.m_pCurMessage) return {};
    RecordRequest request = RecordRequest::Empty();
    EXPECT_EQ(CHHMailConverter().PackMail(nullptr, adapter.m_pCurMessage.get(), request.get()), 0) << file;
    return RecordTexts(request.Record());
  }
};

TEST_F(MapiRealMail, EveryMessageOfTheCorpusArrivesOnTheHandheldIntact) {
  struct Case {
    const char* file;
    // The source is easier to read in UTF-8, but the record holds one byte for each character: "é"
    // is two bytes here and the single byte E9 there.
    std::string subject, from, to, body;  // UTF-8 here, 1252 on the handheld
  } cases[] = {
      {"encoded_words_q_utf8.eml", "Café mañana a las 9?", "jm.ibanez@correo.es (José María Ibáñez)",
       "ana@ejemplo.es (Ana García)", "¿Quedamos en la cafetería de siempre? Llevo los papeles del año pasado.\n"},
      {"encoded_words_b_latin1.eml", "Cumpleaños de Íñigo", "begona@correo.es (Begoña Núñez)", "ana@ejemplo.es",
       "¿Vienes el sábado? Habrá tarta de limón.\n"},
      {"raw_8bit_headers.eml", "Reunión de vecinos", "inaki@correo.es (Iñaki Sáenz)", "ana@ejemplo.es",
       "La cuota sube a 30 € al mes.\n"},
      {"folded_headers.eml", "Presupuesto de la reforma de la cocina y el baño", "jm.ibanez@correo.es (José María)",
       "ana@ejemplo.es (Ana)\nluis@ejemplo.es (Luis P.)\nmarta@ejemplo.es", "Adjunto no hay: va en el texto.\n"},
      {"nested_multipart.eml", "Actas y fotos", "maria.gomez@ejemplo.es (Gómez, María)", "ana@ejemplo.es",
       "* Hay archivos 3 adjuntos a este mensaje en el Desktop.\n\nTe paso las actas de la reunión."},
      {"no_from.eml", "Aviso del sistema", "", "ana@ejemplo.es", "La copia de seguridad ha terminado.\n"},
      {"bare_name_from.eml", "Prueba desde un script", "foo", "ana@ejemplo.es", "hola\n"},
      // Without an address the name stands for it (lowercased, as addresses are).
      {"display_name_only_from.eml", "Cita confirmada", "centro de salud", "ana@ejemplo.es", "Su cita es el martes.\n"},
      {"empty_address_bounce.eml", "Undelivered Mail Returned to Sender", "mailer daemon", "ana@ejemplo.es",
       "* Hay archivos 1 adjuntos a este mensaje en el Desktop.\n\nYour message could not be delivered."},
      {"text_without_subtype.eml", "Lista", "luis@ejemplo.es", "ana@ejemplo.es", "Pan, leche y jamón.\n"},
      {"multipart_without_boundary.eml", "Sin frontera", "luis@ejemplo.es", "ana@ejemplo.es",
       "El texto sigue aquí aunque falte la frontera.\n"},
      {"multipart_wrong_boundary.eml", "Frontera equivocada", "luis@ejemplo.es", "ana@ejemplo.es",
       "--otra\nContent-Type: text/plain; charset=utf-8\n\nMañana no hay clase.\n--otra--\n"},
      {"odd_charsets.eml", "Mañana €", "andres@correo.es (Andrés)", "ana@ejemplo.es", "Año nuevo, vida nueva.\n"},
      {"missing_headers.eml", "", "luis@ejemplo.es", "", "Sin asunto ni fecha ni tipo: ¿llega?\n"},
  };
  // The table also fixes the record's form: an address is followed by its name in parentheses,
  // several recipients are separated by line feeds, and bodies have bare line feeds where the
  // desktop message had carriage returns too. A broken multipart message still delivers its text.
  for (const Case& c : cases) {
    const std::vector<std::string> texts = Arrive(c.file);
    // RecordTexts gives eight texts, while Arrive gives none if no message was read; stopping here
    // keeps the indexes below valid.
    ASSERT_EQ(texts.size(), 8u) << c.file;
    EXPECT_EQ(texts[0], cp1252::FromUtf8(c.subject)) << c.file;
    EXPECT_EQ(texts[1], cp1252::FromUtf8(c.from)) << c.file;
    EXPECT_EQ(texts[2], cp1252::FromUtf8(c.to)) << c.file;
    // The body is the last of the eight texts, after cc, bcc, reply-to and sent-to at 3 to 6.
    EXPECT_EQ(texts[7], cp1252::FromUtf8(c.body)) << c.file;
  }
  // Checked once after the whole corpus, some of whose messages carry attachments, so a file left
  // by any of the reads would still be seen.
  EXPECT_TRUE(fs::is_empty(m_dir.Root() / "tmp")) << "no attachment file outlives its read";
}

}  // namespace
