// The run's order: which steps run, what each failure stops, and what the
// sync log says about it.
#include <gtest/gtest.h>

#include <functional>

#include "engine_world.h"

namespace {

using Lines = std::vector<std::string>;
using Records = std::vector<HHRecord>;

const std::string kCheckConnections = LogLine(-1, "     Verifique las conexiones y vuelva a intentarlo.");
const std::string kRecordUnreadable = LogLine(8, "   - No se ha podido leer el registro siguiente de Tavix.");

// The line that says where a run stopped when the failing step logged
// nothing of its own.
// Closes every database the handheld still has open; how many were open.
int CloseOpenDatabases() {
  int closed = 0;
  for (int handle = 1; handle <= 0xFF; ++handle)
    if (CmCloseDatabase(static_cast<std::uint8_t>(handle)) == CM_OK) ++closed;
  return closed;
}

std::string Stopped(int kind, const std::string& step, long status) {
  return kHeader + LogLine(kind, "   - La sincronizaci\xF3n se ha detenido: no se ha podido " + step + " (estado " +
                                     std::to_string(status) + ").");
}

TEST(EngineRun, RefusedRegistrationIsReturnedAndNothingElseHappens) {
  CSyncWorld world;
  world.desktop.inbox = {Mail("m1", "Hola")};
  CmInjectFailure("CmBeginRun", 5, 0);
  EXPECT_EQ(world.Run(), 5);
  EXPECT_EQ(world.NewLog(), "");
  EXPECT_EQ(world.desktop.TakeCalls(), Lines{});
  EXPECT_FALSE(world.hand->FindDatabase(kMailDb));
}

TEST(EngineRun, InactiveConduitEndsTheRunAtOnce) {
  CSyncWorld world;
  world.desktop.inbox = {Mail("m1", "Hola")};
  world.WriteSyncIni("[Mail]\nActivate=0\nUserAccount=ana@casa.es\n");
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_EQ(world.desktop.TakeCalls(), Lines{});
  EXPECT_EQ(world.Store(), Lines{"(no mail.dat)"});
  // The registration was ended: a new one is accepted.
  std::uint32_t run = 0;
  EXPECT_EQ(CmBeginRun(&run), CM_OK);
  EXPECT_EQ(CmEndRun(run), CM_OK);
}

TEST(EngineRun, FailedLogonSkipsTheStoreAndTheHandheld) {
  CSyncWorld world;
  world.desktop.inbox = {Mail("m1", "Hola")};
  world.desktop.Fail("OpenMailSystem");
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kHeader +
                                LogLine(13, "   - Fallo al intentar conectarse al Desktop Mail System.") + kRunFailed);
  EXPECT_EQ(world.desktop.TakeCalls(), Lines{"OpenMailSystem"});
  EXPECT_FALSE(world.hand->FindDatabase(kMailDb));
  EXPECT_EQ(world.Store(), Lines{"(no mail.dat)"});
}

// Without a message store nothing is sent, exchanged or saved; the next run
// with one catches up.
TEST(EngineRun, AStoreThatCannotBeMadeFailsTheRunWithoutTouchingAnything) {
  CSyncWorld world;
  const std::string cita = Record(HH_NORMAL, {"Cita", "", "luis@casa.es", "", "", "", "", "x"});
  world.UserAdd(1, cita);
  world.desktop.inbox = {Mail("m1", "Hola")};
  world.bStoreCannotBeMade = true;
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + Stopped(17, "preparar el archivo de mensajes del PC", MAIL_NO_MEMORY) +
                                kRunFailed);
  EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "CloseMailSystem"}));
  EXPECT_EQ(world.Records(), (Records{{1, 1, cita}}));
  EXPECT_EQ(world.Store(), Lines{"(no mail.dat)"});

  world.bStoreCannotBeMade = false;
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"});
  EXPECT_EQ(world.Records(), (Records{{2, 0, InboxRecord(Mail("m1", "Hola"))}}));
  EXPECT_EQ(world.Store(), Lines{"Hola #2 c0 r0 h0 on"});
}

TEST(EngineRun, EachHandheldFailureIsLoggedAndEndsWhatItShould) {
  struct Case {
    const char* name;
    const char* function;  // fails from its first call; null: none
    std::function<void(CSyncWorld&)> setup;
    std::string log;
    bool copied;  // the desktop mail reached the handheld
  } cases[] = {
      {"database not opened", "CmOpenDatabase", nullptr,
       kHeader + LogLine(8, "   - No se ha podido abrir la base de datos Email de Handheld.") + kRunFailed, false},
      {"preferences unreadable: not logged", "SyncReadAppPreference", nullptr, kRunSucceeded, true},
      {"preferences not unpackable", nullptr, [](CSyncWorld& w) { w.SetPrefs(1, std::string("\x02\x00", 2)); },
       kHeader + LogLine(8, "   - No se ha podido leer la base de datos Preferencias de Email de Handheld.") +
           kRunSucceeded,
       true},
      {"outbox unreadable: the run goes on", "SyncReadNextRecInCategory", nullptr,
       kHeader + kRecordUnreadable + kCheckConnections + kRunSucceeded, true},
      {"record count", "SyncGetDBRecordCount", nullptr,
       Stopped(8, "intercambiar el correo con Tavix", CM_STORAGE_FAILED) + kRunFailed, false},
      {"changed records unreadable", "CmFetchNextChanged", nullptr,
       kHeader + kRecordUnreadable + kCheckConnections + kRunFailed, false},
      {"purge", "CmPurgeDeleted", nullptr,
       kHeader + LogLine(10, "   - No se han podido purgar los registros eliminados en Tavix.") + kCheckConnections +
           kRunFailed,
       false},
      {"record write: logged, the run goes on", "CmWriteRecord", nullptr,
       kHeader + LogLine(9, "   - No se ha podido copiar el registro siguiente a Tavix:") +
           LogLine(-1, "\tDesde:luis@casa.es, Hola") +
           LogLine(-1, "     Es posible que Tavix est\xE9 lleno. Verifique la aplicaci\xF3n Memoria.") + kRunSucceeded,
       false},
      {"store not saved: logged, the run fails", nullptr,
       [](CSyncWorld& w) { std::filesystem::create_directory(w.StorePath() + ".tmp"); },
       kHeader + LogLine(17, "   - No se ha podido guardar el archivo del PC.") +
           LogLine(-1,
                   "     Es posible que el disco del PC est\xE9 lleno. Verifique el espacio del disco y vuelva a "
                   "efectuar una sincronizaci\xF3n Kelvane.") +
           kRunFailed,
       true},
  };
  for (const Case& c : cases) {
    CSyncWorld world;
    world.desktop.inbox = {Mail("m1", "Hola")};
    if (c.setup) c.setup(world);
    if (c.function) CmInjectFailure(c.function, CM_STORAGE_FAILED, 0);
    EXPECT_EQ(world.Run(), 0) << c.name;
    EXPECT_EQ(world.NewLog(), kRunStarted + c.log) << c.name;
    EXPECT_EQ(Subjects(world.Records()), c.copied ? Lines{"Hola"} : Lines{}) << c.name;
  }
}

// A handheld record larger than the record buffer cannot be read: it is
// named in the log with its size, left on the handheld as it is, and the rest
// of the run (the other outbox mail, the exchange) goes on, run after run.
TEST(EngineRun, AnOversizedOutboxRecordIsSkippedAndLeftOnTheHandheld) {
  CSyncWorld world;
  const std::string big = Record(HH_NORMAL, {"Grande", "", "luis@casa.es", "", "", "", "", std::string(40000, 'x')});
  const std::string cita = Record(HH_NORMAL, {"Cita", "", "luis@casa.es", "", "", "", "", "x"});
  const std::uint32_t bigId = world.UserAdd(1, big);
  world.UserAdd(1, cita);
  world.desktop.inbox = {Mail("m1", "Hola")};
  const std::string skipped =
      kHeader +
      LogLine(8, "   - El registro siguiente de Tavix no cabe en el b\xFA"
                 "fer de lectura; se ha dejado sin cambios:") +
      LogLine(-1, "\tRegistro " + std::to_string(bigId) + ", " + std::to_string(big.size()) +
                      " bytes (m\xE1ximo 32767).");
  for (int run = 1; run <= 2; ++run) {
    EXPECT_EQ(world.Run(), 0) << "run " << run;
    EXPECT_EQ(world.NewLog(), kRunStarted + skipped + kRunSucceeded) << "run " << run;
    EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"}) << "run " << run;
    const Records records = world.Records();
    ASSERT_EQ(records.size(), 2u) << "run " << run;
    EXPECT_EQ(records[0], (HHRecord{bigId, 1, big})) << "run " << run;
    EXPECT_EQ(Subjects({records[1]}), Lines{"Hola"}) << "run " << run;
    EXPECT_EQ(world.Store(), Lines{"Hola #3 c0 r0 h0 on"}) << "run " << run;
  }
}

// A message sent from the outbox whose record then cannot be deleted (the
// handheld's disk is full, or the link is lost) is named in the log and the
// run fails; later runs only finish the deletion: the message is never sent
// twice. What was sent is kept beside mail.dat, whose layout stays as it is.
TEST(EngineRun, ASentMessageWhoseRecordCannotBeDeletedIsNeverSentAgain) {
  const std::string notDeleted =
      kHeader +
      LogLine(9, "   - Se ha enviado el mensaje siguiente, pero no se ha podido eliminar de la Bandeja de salida de "
                 "Tavix:") +
      LogLine(-1, "\tA:luis@casa.es, Cita") + kCheckConnections;
  for (const std::int32_t failure : {CM_STORAGE_FAILED, CM_NOT_CONNECTED}) {
    CSyncWorld world;
    const std::string cita = Record(HH_NORMAL, {"Cita", "", "luis@casa.es", "", "", "", "", "x"});
    const std::uint32_t id = world.UserAdd(1, cita);
    world.desktop.inbox = {Mail("m1", "Hola")};
    // A run that lost the link leaves its registration for the manager to end.
    const auto runWithTheDeletionFailing = [&] {
      std::uint32_t before = 0;
      CmBeginRun(&before);
      CmEndRun(before);
      CmInjectFailure("CmDeleteRecord", failure, 0);
      EXPECT_EQ(world.Run(), 0);
      if (IsLinkError(failure)) CmEndRun(before + 1);
      CmClearFailures();
    };
    // Twice in a row: the second run does not send it either.
    for (int run = 1; run <= 2; ++run) {
      runWithTheDeletionFailing();
      EXPECT_EQ(world.NewLog(), kRunStarted + notDeleted + kRunFailed) << failure << " run " << run;
      EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"}) << failure << " run " << run;
      EXPECT_EQ(world.Records(), (Records{{id, 1, cita}})) << failure << " run " << run;
      EXPECT_EQ(world.Store(), Lines{}) << failure << " run " << run;
    }
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded) << failure;
    EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"}) << failure;
    EXPECT_EQ(Subjects(world.Records()), Lines{"Hola"}) << failure;
    EXPECT_FALSE(std::filesystem::exists(world.StorePath() + ".sent")) << "nothing left to remember";

    // The same text written anew is a new message, and goes.
    world.UserAdd(1, cita);
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.desktop.sent, (Lines{"Cita -> luis@casa.es", "Cita -> luis@casa.es"})) << failure;
  }
}

// An outbox message the store adopted (its first sending failed) and that a
// later run sent: when that run's save of mail.dat is lost, the stored copy
// is not written back to the handheld to be sent again.
TEST(EngineRun, ASentMessageIsNotWrittenBackFromAStoreThatMissedItsSending) {
  CSyncWorld world;
  world.UserAdd(1, Record(HH_NORMAL, {"Cita", "", "luis@casa.es", "", "", "", "", "x"}));
  world.desktop.Fail("SendMail", 0, 1);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Store(), Lines{"Cita #1 c1 r1 h1 on"});
  EXPECT_EQ(world.desktop.sent, Lines{});

  // Sent, and then killed while saving: the old mail.dat stays.
  const std::string before = world.ReadStore();
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"});
  world.WriteStore(before);

  for (int run = 1; run <= 2; ++run) {
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.Records(), Records{}) << "run " << run;
    EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"}) << "run " << run;
    EXPECT_EQ(world.Store(), Lines{}) << "run " << run;
  }
}

TEST(EngineRun, SyncType2OnlySendsTheOutbox) {
  CSyncWorld world;
  world.properties.syncType = 2;
  world.UserAdd(1, Record(HH_NORMAL, {"Cita", "", "luis@casa.es", "", "", "", "", "x"}));
  world.desktop.inbox = {Mail("m1", "Hola")};
  for (int run = 1; run <= 2; ++run) {
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.desktop.sent, Lines{"Cita -> luis@casa.es"}) << "run " << run;
    EXPECT_EQ(world.Records(), Records{}) << "run " << run;
    EXPECT_EQ(world.Store(), Lines{}) << "run " << run;
    EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded) << "run " << run;
  }
  world.properties.syncType = SYNC_TYPE_SLOW;
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(Subjects(world.Records()), Lines{"Hola"});
}

// The handheld is rebuilt from the desktop inbox and the stored outbox,
// filed and draft mail; what the handheld user did since is not carried
// over. DesktopToHandheld is cleared afterwards.
TEST(EngineRun, DesktopToHandheldOverwritesOnceAndIsCleared) {
  CSyncWorld world;
  const CDesktopMail hola = Mail("m1", "Hola");
  world.desktop.inbox = {hola, Mail("m2", "Cena")};
  const std::string draft = Record(HH_NORMAL, {"Borrador", "", "luis@casa.es", "", "", "", "", "x"});
  world.UserAdd(4, draft);
  EXPECT_EQ(world.Run(), 0);
  // The draft was adopted (read, as the desktop takes every handheld record).
  EXPECT_EQ(world.Store(), (Lines{"Hola #2 c0 r0 h0 on", "Cena #3 c0 r0 h0 on", "Borrador #1 c4 r1 h1 on"}));
  world.NewLog();
  world.desktop.TakeCalls();

  world.WriteSyncIni("[Mail]\nActivate=1\nDesktopToHandheld=1\nUserAccount=ana@casa.es\n");
  world.UserChange(2, InboxRecord(hola, HH_READ));
  world.Written(0, InboxRecord(Mail("x", "Suelto")));
  world.desktop.inbox.erase(world.desktop.inbox.begin() + 1);
  const CDesktopMail viaje = Mail("m3", "Viaje");
  world.desktop.inbox.push_back(viaje);
  EXPECT_EQ(world.Run(), 0);
  const Records rebuilt = {{2, 0, InboxRecord(hola)},
                           {1, 4, Record(HH_READ | HH_NORMAL, {"Borrador", "", "luis@casa.es", "", "", "", "", "x"})},
                           {5, 0, InboxRecord(viaje)}};
  EXPECT_EQ(world.Records(), rebuilt);
  EXPECT_EQ(world.Store(), (Lines{"Hola #2 c0 r0 h0 on", "Borrador #1 c4 r1 h1 on", "Viaje #5 c0 r0 h0 on"}));
  EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "CloseMailSystem"}));
  EXPECT_EQ(world.desktop.Inbox(), (Lines{"m1 Hola unread", "m3 Viaje unread"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_NE(world.SyncIni().find("DesktopToHandheld=0"), std::string::npos) << world.SyncIni();

  // The next run is an ordinary exchange again.
  world.UserChange(2, InboxRecord(hola, HH_READ));
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "MarkMailRead m1 [Hola]", "CloseMailSystem"}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #2 c0 r1 h1 on", "Borrador #1 c4 r1 h1 on", "Viaje #5 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

// Once a handheld call reports the link gone, the run makes no further
// handheld call: nothing more is read, written or deleted, the database
// stays open and the registration is not ended; the run is logged as
// failed even when the call's own status would not have ended it.
TEST(EngineRun, ALinkErrorStopsAllFurtherHandheldCalls) {
  struct Case {
    const char* function;
    std::string log;
  } cases[] = {
      {"CmFetchNextChanged", kHeader + kRecordUnreadable + kCheckConnections + kRunFailed},
      {"CmDeleteRecord", Stopped(8, "mantener la conexi\xF3n con Tavix", CM_NOT_CONNECTED) + kRunFailed},
  };
  for (const Case& c : cases) {
    CSyncWorld world;
    const CDesktopMail cena = Mail("m2", "Cena");
    world.MirrorInbox({Mail("m1", "Hola"), cena});
    const Records mirrored = world.Records();

    // Hola leaves the desktop (its record would be deleted), Viaje arrives
    // (it would be written).
    world.desktop.inbox = {cena, Mail("m3", "Viaje")};
    std::uint32_t before = 0;
    ASSERT_EQ(CmBeginRun(&before), CM_OK);
    ASSERT_EQ(CmEndRun(before), CM_OK);
    CmInjectFailure(c.function, CM_NOT_CONNECTED, 0);
    EXPECT_EQ(world.Run(), 0) << c.function;
    EXPECT_EQ(world.NewLog(), kRunStarted + c.log) << c.function;
    EXPECT_EQ(world.Records(), mirrored) << c.function;
    EXPECT_EQ(CloseOpenDatabases(), 1) << c.function << ": database left open";
    EXPECT_EQ(CmEndRun(before + 1), CM_OK) << c.function << ": registration left";

    // A later run puts things right.
    CmClearFailures();
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(Subjects(world.Records()), (Lines{"Cena", "Viaje"})) << c.function;
    EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded) << c.function;
  }
}

}  // namespace
