// An adapter that overrides nothing: every public operation fails with the
// number of its failure string and logs that string.
#include <gtest/gtest.h>

#include <functional>

#include "log/sync_log.h"
#include "log_capture.h"
#include "mailsys/adapters.h"
#include "store_fixtures.h"

namespace {

// Overrides no operation, so the calls reach the base class's own behaviour. The using
// declarations make FreeMail and the message in hand reachable from the tests.
class BareAdapter : public CMailSync {
 public:
  BareAdapter() = default;
  BareAdapter(ProgressCallback pfn, const void* props) : CMailSync(pfn, props) {}
  using CMailSync::FreeMail;
  using CMailSync::m_pCurMessage;
};

TEST(MailSystemDefaults, EveryPublicOperationReportsAndReturnsItsString) {
  const std::string header = "-1\t-- Correo\n";
  // The line describing the message in hand: nothing before the comma, the subject after it. Only
  // SendMail, DeleteMail and MarkMailRead are expected to add it.
  const std::string described = "-1\t, Asunto\n";
  BareAdapter adapter;
  adapter.m_pCurMessage.reset(NewMessage("Asunto", "", 0, ""));
  // Kept to check at the end that the same message is still in hand after all the calls.
  CMessage* const current = adapter.m_pCurMessage.get();
  CMessage* sent = current;
  // All cases run in order on the one adapter, so a call that dropped the message would also spoil
  // the later descriptions. The last two entries are not failures: they return 0 and log nothing.
  // The literal is split around "\xED" because the d that follows would otherwise be read as
  // another hex digit.
  struct Case {
    const char* name;
    std::function<LONG()> call;
    LONG status;
    std::string log;
  } cases[] = {
      {"SendMail", [&] { return adapter.SendMail(sent); }, 5008,
       header + "13\t   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:\n" + described},
      {"FindNextMail", [&] { return adapter.FindNextMail(); }, 5015,
       header + "13\t   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System.\n"},
      {"DeleteMail", [&] { return adapter.DeleteMail(); }, 5007,
       header + "13\t   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:\n" + described},
      {"MarkMailRead", [&] { return adapter.MarkMailRead(); }, 5010,
       header + "13\t   - No se ha podido marcar el mensaje siguiente como le" "\xED" "do en el Desktop Mail System:\n" +
           described},
      {"ReadMail", [&] { return adapter.ReadMail(); }, 5009,
       header + "13\t   - No se ha podido leer el mensaje siguiente del Desktop Mail System's Inbox.\n"},
      {"FreeMail", [&] { return adapter.FreeMail(); }, 5016,
       header + "13\t   - Fallo al intentar liberar parte de la memoria utilizada para el Desktop Mail System.\n"},
      {"OpenMailSystem", [&] { return adapter.OpenMailSystem(); }, 5013,
       header + "13\t   - Fallo al intentar conectarse al Desktop Mail System.\n"},
      {"CloseMailSystem", [&] { return adapter.CloseMailSystem(); }, 5014,
       header + "13\t   - Fallo al intentar desconectarse del Desktop Mail System.\n"},
      {"MailControl", [&] { return adapter.MailControl(nullptr, 10); }, 0, ""},
      {"KeepsMailIds", [&] { return static_cast<LONG>(adapter.KeepsMailIds()); }, 0, ""},
  };
  for (const Case& c : cases) {
    // A new log for each case, which is why every expected text that is not empty starts with the
    // header again.
    RunLogFile log;
    EXPECT_EQ(c.call(), c.status) << c.name;
    EXPECT_EQ(log.Entries(), c.log) << c.name;
  }
  // A failed read makes no message.
  EXPECT_EQ(adapter.m_pCurMessage.get(), current);
}

TEST(MailSystemDefaults, ConstructionKeepsItsOwnCopyOfThePropertiesAndTheCallback) {
  // The constructor gets a pointer without a length, so the buffer must hold at least
  // SYNC_PROPERTIES_SIZE bytes; the copy taken below needs that too.
  std::vector<BYTE> props(2000);
  // Neighbouring bytes differ by 7 modulo 256 (byte 36 is 252, byte 37 is 3), so a copy shifted by
  // one byte would not compare equal.
  for (std::size_t i = 0; i < props.size(); ++i) props[i] = static_cast<BYTE>(i * 7);
  const ProgressCallback progress = [](const char*) {};
  BareAdapter adapter(progress, props.data());
  // Taken before the caller's buffer changes. Byte 4 is 28 here and 0xEE afterwards, so an adapter
  // that merely kept the pointer would fail the comparison.
  const std::vector<BYTE> copied(props.begin(), props.begin() + SYNC_PROPERTIES_SIZE);
  props[4] = 0xEE;  // the adapter keeps its own copy
  EXPECT_TRUE(std::equal(adapter.SyncProperties().begin(), adapter.SyncProperties().end(), copied.begin()));
  EXPECT_EQ(adapter.Progress(), progress);

  // Without properties the block is expected to be all zeros, not left uninitialised.
  const BareAdapter empty;
  for (BYTE b : empty.SyncProperties()) ASSERT_EQ(b, 0);
}

// With no message in hand the failure string is still logged, but the describing line after it is
// absent.
TEST(MailSystemDefaults, ANewAdapterNamesNoMessageInItsReports) {
  const std::string header = "-1\t-- Correo\n";
  struct Case {
    const char* name;
    // Takes the adapter as an argument instead of capturing one, so that the loop can give each
    // case a newly built adapter.
    LONG (*call)(BareAdapter&);
    LONG status;
    std::string log;
  } cases[] = {
      {"DeleteMail", [](BareAdapter& a) { return a.DeleteMail(); }, 5007,
       header + "13\t   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:\n"},
      {"MarkMailRead", [](BareAdapter& a) { return a.MarkMailRead(); }, 5010,
       header + "13\t   - No se ha podido marcar el mensaje siguiente como le" "\xED" "do en el Desktop Mail System:\n"},
  };
  for (const Case& c : cases) {
    RunLogFile log;
    BareAdapter adapter;
    EXPECT_EQ(c.call(adapter), c.status) << c.name;
    EXPECT_EQ(log.Entries(), c.log) << c.name;
  }
}

}  // namespace
