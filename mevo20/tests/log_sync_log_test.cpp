// The conduit's entries in the sync log, read back from the log file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "classlib/cp1252_literal.h"
#include "log/sync_log.h"
#include "log_capture.h"
#include "resources/conduit_strings.h"
#include "store_fixtures.h"
#include "test_support/time_zone.h"

namespace {

// Checks the text of the sync log's entries, first the one-line description of a message and then
// whole blocks as they land in the file. An entry is a number, a tab and a text; -1 marks the
// heading and the continuation lines. RunLogFile sends the log to a scratch file and starts a run,
// the logging function writes into it, and Entries returns what follows the start entry. The
// heading appears once per run, so a test that expects it needs a run of its own.
std::unique_ptr<CMessage> MessageFromAna() {
  std::unique_ptr<CMessage> m(NewMessage("Hola", "ana@x.es", 0, ""));
  m->m_strFromName = "Ana";
  m->m_Date = CTime(1997, 3, 5, 10, 30, 0);
  return m;
}

// The description names the sender, or else the first To recipient, then the date if there is one,
// then the subject. A name that is empty gives way to its address. Names are cut at 20 characters
// and the whole line at 128, so a 200-letter subject after ", " keeps 126 letters.
TEST(DescribeMessage, NamesSenderOrFirstToRecipientDateAndSubject) {
  TimeZoneGuard zone("Europe/Madrid");
  const auto withTo = [](const char* name, const char* address) {
    std::unique_ptr<CMessage> m(NewMessage("Asunto", "", 0, ""));
    // The Cc recipient goes in first, so taking simply the first entry of the list would name the
    // wrong person.
    m->m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "Cc", "cc@x"));
    m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, name, address));
    return m;
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CMessage>()> make;
    std::string expected;
  } cases[] = {
      {"sender, date and subject", MessageFromAna, "\tDesde:Ana, 3/5/1997, Hola"},
      {"nothing but the subject", [] { return std::unique_ptr<CMessage>(NewMessage("Hola", "", 0, "")); }, ", Hola"},
      {"sender address when the name is empty",
       [] { return std::unique_ptr<CMessage>(NewMessage("S", "ana@x.es", 0, "")); }, "\tDesde:ana@x.es, S"},
      {"sender cut at 20",
       [] { return std::unique_ptr<CMessage>(NewMessage("S", "abcdefghijklmnopqrstuvwxyz", 0, "")); },
       "\tDesde:abcdefghijklmnopqrst, S"},
      {"first To recipient without a sender", [&] { return withTo("Bob", "bob@x"); }, "\tA:Bob, Asunto"},
      {"To address when its name is empty", [&] { return withTo("", "bob@x"); }, "\tA:bob@x, Asunto"},
      {"line cut at 128",
       [] { return std::unique_ptr<CMessage>(NewMessage(std::string(200, 's').c_str(), "", 0, "")); },
       ", " + std::string(126, 's')},
  };
  // The temporary message lives until the end of the full expression, so the reference passed to
  // DescribeMessage stays valid during the call.
  for (const Case& c : cases) EXPECT_EQ(DescribeMessage(*c.make()).str(), c.expected) << c.name;
}

TEST(SyncLogBlocks, EveryBlockHasItsKindsAndTexts) {
  TimeZoneGuard zone("Europe/Madrid");
  // Expected before failures and notes. The run-end entries have no heading, and the
  // missing-settings block has a heading of its own, written "--Correo" without the space.
  const std::string header = "-1\t-- Correo\n";
  const std::string ana = "-1\t\tDesde:Ana, 3/5/1997, Hola\n";
  // One message serves several rows by reference, so a row that changes it must put it back.
  const auto message = MessageFromAna();
  struct Case {
    const char* name;
    // Stored as a call, because the entry may only be written once the row's own log file is in
    // place.
    std::function<void()> write;
    std::string expected;
  } cases[] = {
      {"purge failed", [] { LogPurgeFailed(); },
       header + "10\t   - No se han podido purgar los registros eliminados en Tavix.\n" +
           "-1\t     Verifique las conexiones y vuelva a intentarlo.\n"},
      {"copy of a new message failed", [&] { LogCopyFailed(message.get()); },
       header + "9\t   - No se ha podido copiar el registro siguiente a Tavix:\n" + ana +
           CP1252("-1\t     Es posible que Tavix esté lleno. Verifique la aplicación Memoria.\n")},
      {"change of a handheld record failed",
       [&] {
         // A nonzero record id marks the message as already on the handheld, which changes
         // "copiar" to "modificar" in the text. It is set back to 0 afterwards so that later rows
         // see a new message again.
         message->m_nRecordId = 8;
         LogCopyFailed(message.get());
         message->m_nRecordId = 0;
       },
       header + "9\t   - No se ha podido modificar el registro siguiente en Tavix:\n" + ana +
           CP1252("-1\t     Es posible que Tavix esté lleno. Verifique la aplicación Memoria.\n")},
      {"copy failed without a message", [] { LogCopyFailed(nullptr); },
       header + "9\t   - No se ha podido copiar el registro siguiente a Tavix:\n" +
           CP1252("-1\t     Es posible que Tavix esté lleno. Verifique la aplicación Memoria.\n")},
      {"database not opened", [] { LogDatabaseNotOpened(); },
       header + "8\t   - No se ha podido abrir la base de datos Email de Handheld.\n"},
      {"preferences unreadable", [] { LogPrefsUnreadable(); },
       header + "8\t   - No se ha podido leer la base de datos Preferencias de Email de Handheld.\n"},
      {"record unreadable", [] { LogRecordUnreadable(); },
       header + "8\t   - No se ha podido leer el registro siguiente de Tavix.\n" +
           "-1\t     Verifique las conexiones y vuelva a intentarlo.\n"},
      {"store not saved", [] { LogStoreNotSaved(); },
       header + "17\t   - No se ha podido guardar el archivo del PC.\n" +
           CP1252("-1\t     Es posible que el disco del PC esté lleno. Verifique el espacio del disco y vuelva a "
                  "efectuar una sincronización Kelvane.\n")},
      {"mail-system error with a message", [&] { LogMailSystemError(IDS_MAIL_NOT_SENT, message.get()); },
       header + "13\t   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n" + ana},
      {"mail-system error alone", [] { LogMailSystemError(IDS_MAIL_LOGON_FAILED, nullptr); },
       header + "13\t   - Fallo al intentar conectarse al Desktop Mail System.\n"},
      {"note with a message", [&] { LogNote(IDS_MESSAGE_TRUNCATED, message.get()); },
       header + "-1\t   - El mensaje siguiente se ha truncado en el Handheld:\n" + ana},
      {"run succeeded", [] { LogRunEnded(false); }, "20\tCorreo\n"},
      {"run failed", [] { LogRunEnded(true); }, "21\tCorreo\n"},
      {"settings missing", [] { LogSettingsMissing(); },
       std::string("-1\t--Correo\n") +
           CP1252("-1\t\tEl conducto de Mail no está configurado correctamente.  Utilice la opción Personalizar "
                  "del Administrador de Kelvane para configurar el conducto de Mail.\n")},
  };
  for (const Case& c : cases) {
    // A new run for each row, since the heading would be missing from every block after the first
    // if they shared one.
    RunLogFile log;
    c.write();
    EXPECT_EQ(log.Entries(), c.expected) << c.name;
  }
}

TEST(SyncLogBlocks, HeaderComesOnlyBeforeTheRunsFirstEntry) {
  RunLogFile log;
  LogDatabaseNotOpened();
  // The second failure comes from a different function and still adds no heading: what counts is
  // the run, not the kind of entry.
  LogPrefsUnreadable();
  EXPECT_EQ(log.Entries(),
            "-1\t-- Correo\n"
            "8\t   - No se ha podido abrir la base de datos Email de Handheld.\n"
            "8\t   - No se ha podido leer la base de datos Preferencias de Email de Handheld.\n");
}

}  // namespace
