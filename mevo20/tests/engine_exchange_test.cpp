// The mail exchange over consecutive runs on the same mail.dat: what the
// handheld, the desktop, the store and the sync log hold after each run.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <set>

#include "engine/sync_engine.h"
#include "engine_world.h"
#include "test_support/bytes.h"

namespace {

using Lines = std::vector<std::string>;
using Records = std::vector<HHRecord>;

const Lines kOpenClose = {"OpenMailSystem", "CloseMailSystem"};

TEST(EngineExchange, NewDesktopMailReachesTheHandheldInboxOnce) {
  CSyncWorld world;
  CDesktopMail hola = Mail("m1", "Hola", "luis@casa.es", "Uno\r\ndos");
  hola.strFromName = "Luis";
  hola.nDate = CTime(1997, 3, 5, 10, 30, 0).GetTime();
  hola.recipients = {{RECIPIENT_TO, "Ana", "ana@casa.es"}, {RECIPIENT_CC, "", "pepe@casa.es"}};
  const CDesktopMail cena = Mail("m2", "Cena");
  world.desktop.inbox = {hola, cena};
  // 1997-03-05 10:30, normal priority, the user a To recipient.
  const std::string holaRecord =
      Record(HH_NORMAL,
             {"Hola", "luis@casa.es (Luis)", "ana@casa.es (Ana)", "pepe@casa.es", "", "", "ana@casa.es", "Uno\ndos"},
             0xBA65, 10, 30);
  const std::string cenaRecord = Record(HH_NORMAL, {"Cena", "luis@casa.es", "", "", "", "", "ana@casa.es", "Hola"});

  // The first run makes the mail database, with the run's creator, type and card.
  EXPECT_EQ(world.Run(), 0);
  const auto databases = world.hand->Databases();
  ASSERT_EQ(databases.size(), 1u);
  EXPECT_EQ(databases[0].name, kMailDb);
  EXPECT_EQ(databases[0].creator, kMailCreator);
  EXPECT_EQ(databases[0].type, kMailType);
  EXPECT_EQ(+databases[0].card, 1);
  EXPECT_EQ(world.Records(), (Records{{1, 0, holaRecord}, {2, 0, cenaRecord}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r0 h0 on", "Cena #2 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_EQ(world.desktop.TakeCalls(), kOpenClose);

  // Found again, nothing is copied twice.
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), (Records{{1, 0, holaRecord}, {2, 0, cenaRecord}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r0 h0 on", "Cena #2 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);

  const CDesktopMail viaje = Mail("m3", "Viaje");
  world.desktop.inbox.push_back(viaje);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), (Records{{1, 0, holaRecord}, {2, 0, cenaRecord}, {3, 0, InboxRecord(viaje)}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r0 h0 on", "Cena #2 c0 r0 h0 on", "Viaje #3 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_EQ(world.desktop.Inbox(), (Lines{"m1 Hola unread", "m2 Cena unread", "m3 Viaje unread"}));
}

TEST(EngineExchange, ReadStatesTravelBothWays) {
  CSyncWorld world;
  const CDesktopMail hola = Mail("m1", "Hola");
  const CDesktopMail cena = Mail("m2", "Cena");
  world.MirrorInbox({hola, cena});

  // Hola is read on the handheld, Cena on the desktop.
  world.UserChange(1, InboxRecord(hola, HH_READ));
  world.desktop.inbox[1].bRead = true;
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "MarkMailRead m1 [Hola]", "CloseMailSystem"}));
  EXPECT_EQ(world.desktop.Inbox(), (Lines{"m1 Hola read", "m2 Cena read"}));
  EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola, HH_READ)}, {2, 0, InboxRecord(cena, HH_READ)}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r1 h1 on", "Cena #2 c0 r1 h1 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.TakeCalls(), kOpenClose);
  EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola, HH_READ)}, {2, 0, InboxRecord(cena, HH_READ)}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r1 h1 on", "Cena #2 c0 r1 h1 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

TEST(EngineExchange, MailFiledOrDeletedOnTheHandheldLeavesTheDesktopInbox) {
  CSyncWorld world;
  world.MirrorInbox({Mail("m1", "Hola"), Mail("m2", "Cena")});

  world.UserMove(1, 3);
  world.UserDelete(2);
  EXPECT_EQ(world.Run(), 0);
  // A deleted record carries no text: the message in hand has no subject.
  EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "MarkMailRead m1 [Hola]", "DeleteMail m1 [Hola]",
                                              "MarkMailRead m2 []", "DeleteMail m2 []", "CloseMailSystem"}));
  EXPECT_TRUE(world.desktop.inbox.empty());
  // The filed record stays, read, and is what the store keeps now.
  const std::string filed = Record(HH_READ | HH_NORMAL, {"Hola", "luis@casa.es", "", "", "", "", "", "Hola"});
  EXPECT_EQ(world.Records(), (Records{{1, 3, filed}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c3 r1 h1 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.TakeCalls(), kOpenClose);
  EXPECT_EQ(world.Records(), (Records{{1, 3, filed}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c3 r1 h1 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

// What the handheld user filed stays, whatever happened on the desktop or to
// the last save of mail.dat: a message filed while it also left the desktop
// inbox, a filing taken by a run whose store could not be saved, and a
// filing of mail whose pairing was lost with a save.
TEST(EngineExchange, AFiledRecordStaysWhateverHappenedToTheDesktopCopyOrTheStore) {
  const std::string filed = Record(HH_READ | HH_NORMAL, {"Hola", "luis@casa.es", "", "", "", "", "", "Hola"});
  const auto storeCannotBeSaved = [](CSyncWorld& w, bool bCannot) {
    if (bCannot) std::filesystem::create_directory(w.StorePath() + ".tmp");
    else std::filesystem::remove(w.StorePath() + ".tmp");
  };
  struct Case {
    const char* name;
    std::function<void(CSyncWorld&)> before;  // after the first run
    std::function<void(CSyncWorld&)> between;  // after the run that takes the filing
  } cases[] = {
      {"desktop copy left the inbox too", [](CSyncWorld& w) { w.desktop.inbox.clear(); }, nullptr},
      {"the run's store not saved", [&](CSyncWorld& w) { storeCannotBeSaved(w, true); },
       [&](CSyncWorld& w) { storeCannotBeSaved(w, false); }},
  };
  for (const Case& c : cases) {
    CSyncWorld world;
    world.MirrorInbox({Mail("m1", "Hola")});
    world.UserMove(1, 3);
    c.before(world);
    EXPECT_EQ(world.Run(), 0) << c.name;
    if (c.between) c.between(world);
    world.NewLog();
    EXPECT_EQ(world.Run(), 0) << c.name;
    EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded) << c.name;
    EXPECT_TRUE(world.desktop.inbox.empty()) << c.name;
    EXPECT_EQ(world.Records(), (Records{{1, 3, filed}})) << c.name;
    EXPECT_EQ(world.Store(), (Lines{"Hola #1 c3 r1 h1 on"})) << c.name;
  }

  // The run that copied the mail lost its save: the filed record is still
  // found to be that desktop mail, which leaves the desktop inbox, and is
  // not copied to the handheld a second time.
  CSyncWorld world;
  world.desktop.inbox = {Mail("m1", "Hola")};
  storeCannotBeSaved(world, true);
  EXPECT_EQ(world.Run(), 0);
  storeCannotBeSaved(world, false);
  world.UserMove(1, 3);
  world.NewLog();
  world.desktop.TakeCalls();
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "MarkMailRead m1 [Hola]", "DeleteMail m1 [Hola]",
                                              "CloseMailSystem"}));
  EXPECT_EQ(world.Records(), (Records{{1, 3, filed}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c3 r1 h1 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

// A run that cannot read the handheld's record ids ends without forgetting
// which stored messages have a record: the draft stays paired, and is
// neither dropped nor written again.
TEST(EngineExchange, RecordIdsThatCannotBeReadLeaveThePairingsAsTheyWere) {
  CSyncWorld world;
  const std::string draft = Record(HH_READ | HH_NORMAL, {"Borrador", "", "luis@casa.es", "", "", "", "", "x"});
  world.UserAdd(4, draft);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Store(), Lines{"Borrador #1 c4 r1 h1 on"});

  CmInjectFailure("SyncReadPositionXMap", CM_STORAGE_FAILED, 0);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Store(), Lines{"Borrador #1 c4 r1 h1 on"});
  CmClearFailures();
  world.NewLog();
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_EQ(world.Records(), (Records{{1, 4, draft}}));
  EXPECT_EQ(world.Store(), Lines{"Borrador #1 c4 r1 h1 on"});
}

// A record whose pairing was lost with a save is found again with its read
// bit, so it takes the desktop's read state as any record does.
TEST(EngineExchange, ARecordFoundAgainAfterALostSaveTakesTheDesktopsReadState) {
  CSyncWorld world;
  CDesktopMail hola = Mail("m1", "Hola");
  hola.bRead = true;
  world.desktop.inbox = {hola};
  std::filesystem::create_directory(world.StorePath() + ".tmp");
  EXPECT_EQ(world.Run(), 0);
  std::filesystem::remove(world.StorePath() + ".tmp");
  EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola, HH_READ)}}));

  world.desktop.inbox[0].bRead = false;  // marked unread again on the desktop
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola)}}));
  EXPECT_EQ(world.Store(), Lines{"Hola #1 c0 r0 h0 on"});
}

// Two copies of one mail share a record. The user files it, one copy leaves
// the desktop, and the save of that run is lost: the old mail.dat still
// takes the record for the inbox mail of the other copy, which is then read
// on the desktop. The filed record stays filed rather than be written back
// into the inbox.
TEST(EngineExchange, AFiledRecordIsNotWrittenBackIntoTheInboxByAnOldStore) {
  CSyncWorld world;
  world.MirrorInbox({Mail("m1", "Hola"), Mail("m2", "Hola")});
  ASSERT_EQ(world.Records().size(), 1u);
  const std::string before = world.ReadStore();
  world.UserMove(1, 3);
  CmInjectFailure("CmClearChanges", CM_STORAGE_FAILED, 0);  // killed while saving
  EXPECT_EQ(world.Run(), 0);
  CmClearFailures();
  world.WriteStore(before);
  EXPECT_EQ(world.desktop.Inbox(), Lines{"m1 Hola unread"});

  world.desktop.inbox[0].bRead = true;
  EXPECT_EQ(world.Run(), 0);
  const Records records = world.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].category, 3);
}

TEST(EngineExchange, MailGoneFromTheDesktopLeavesTheHandheldAndTheStore) {
  CSyncWorld world;
  const CDesktopMail cena = Mail("m2", "Cena");
  world.MirrorInbox({Mail("m1", "Hola"), cena});

  world.desktop.inbox.erase(world.desktop.inbox.begin());
  // An inbox record that neither the store nor the desktop knows goes too.
  world.Written(0, InboxRecord(Mail("x", "Suelto")));
  ASSERT_EQ(world.Records().size(), 3u);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), (Records{{2, 0, InboxRecord(cena)}}));
  EXPECT_EQ(world.Store(), (Lines{"Cena #2 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), (Records{{2, 0, InboxRecord(cena)}}));
  EXPECT_EQ(world.Store(), (Lines{"Cena #2 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

TEST(EngineExchange, OutboxMailIsSentAndDeletedAndAFailedSendKeepsItsRecord) {
  CSyncWorld world;
  const std::vector<std::string> cita = {"Cita", "", "luis@casa.es", "", "", "", "", "Manana a las diez"};
  world.UserAdd(1, Record(HH_NORMAL, cita));
  world.UserAdd(1, Record(HH_NORMAL, {"Informe", "", "jefe@empresa.es", "", "", "", "", "Adjunto"}));
  world.desktop.Fail("SendMail", 0, 1);

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.sent, (Lines{"Informe -> jefe@empresa.es"}));
  EXPECT_EQ(world.NewLog(),
            kRunStarted + kHeader +
                LogLine(13, "   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:") +
                LogLine(-1, "\tA:luis@casa.es, Cita") + kRunSucceeded);
  // The unsent record is adopted into the store, read as the desktop sees
  // every record the handheld made.
  EXPECT_EQ(world.Records(), (Records{{1, 1, Record(HH_READ | HH_NORMAL, cita)}}));
  EXPECT_EQ(world.Store(), (Lines{"Cita #1 c1 r1 h1 on"}));

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.sent, (Lines{"Informe -> jefe@empresa.es", "Cita -> luis@casa.es"}));
  EXPECT_EQ(world.Records(), Records{});
  EXPECT_EQ(world.Store(), Lines{});
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.sent.size(), 2u);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

// Preference block 1: sync mode, high-priority flag, filter sense, unused,
// truncation size, then the To, From and Subject word lists.
std::string Prefs(int mode, int highPriority, int sense, const std::string& to, const std::string& from,
                  const std::string& subject, unsigned truncation = 4000) {
  return std::string{static_cast<char>(mode), static_cast<char>(highPriority), static_cast<char>(sense), 0} +
         Be16(truncation) + to + '\0' + from + '\0' + subject + '\0';
}

TEST(EngineExchange, FilterDecidesWhichDesktopMailReachesTheHandheld) {
  struct Case {
    const char* name;
    std::string prefs;
    Lines subjects;
  } cases[] = {
      {"mode 0: all mail", Prefs(0, 0, 0, "", "", "informe"), {"Informe mensual", "Hola", "Urgente"}},
      {"mode 1: send only", Prefs(1, 1, 0, "", "", ""), {}},
      {"mode 2: matching subjects ignored", Prefs(2, 0, 0, "", "", "informe"), {"Hola", "Urgente"}},
      {"mode 3: only matching subjects, any case", Prefs(2, 0, 1, "", "", "INFORME"), {"Informe mensual"}},
      {"mode 3: a To word", Prefs(2, 0, 1, "ana", "", ""), {"Informe mensual"}},
      {"mode 3: every kind with words must match", Prefs(2, 0, 1, "", "casa", "hola,informe"), {"Hola"}},
      {"mode 3: high priority passes", Prefs(2, 1, 1, "", "", "informe"), {"Informe mensual", "Urgente"}},
      {"mode 2: no words accepts all", Prefs(2, 0, 0, "", "", ""), {"Informe mensual", "Hola", "Urgente"}},
      {"mode 3: no words refuses all", Prefs(2, 0, 1, "", "", ""), {}},
  };
  for (const Case& c : cases) {
    CSyncWorld world;
    world.SetPrefs(1, c.prefs);
    CDesktopMail informe = Mail("a", "Informe mensual", "jefe@empresa.es");
    informe.recipients = {{RECIPIENT_TO, "Ana", "ana@casa.es"}};
    world.desktop.inbox = {informe, Mail("b", "Hola", "luis@casa.es"),
                           Mail("c", "Urgente", "x@y.es", "Hola", PRIORITY_HIGH)};
    for (int run = 1; run <= 2; ++run) {
      EXPECT_EQ(world.Run(), 0) << c.name;
      EXPECT_EQ(Subjects(world.Records()), c.subjects) << c.name << ", run " << run;
      // Refused mail is not kept: the store holds what the handheld holds.
      EXPECT_EQ(world.Store().size(), c.subjects.size()) << c.name << ", run " << run;
      EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded) << c.name << ", run " << run;
    }
    EXPECT_EQ(world.desktop.Inbox(), (Lines{"a Informe mensual unread", "b Hola unread", "c Urgente unread"}))
        << c.name;
  }
}

TEST(EngineExchange, TruncatedCopyIsNotedOnce) {
  CSyncWorld world;
  world.SetPrefs(1, Prefs(0, 0, 0, "", "", "", 4));
  world.desktop.inbox = {Mail("t", "Largo", "luis@casa.es", "abcdef")};
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(),
            (Records{{1, 0, Record(HH_NORMAL, {"Largo", "luis@casa.es", "", "", "", "", "ana@casa.es", "abcd"})}}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kHeader +
                                LogLine(-1, "   - El mensaje siguiente se ha truncado en el Handheld:") +
                                LogLine(-1, "\tDesde:luis@casa.es, Largo") + kRunSucceeded);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records().size(), 1u);
  EXPECT_EQ(world.Store(), (Lines{"Largo #1 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

// The inbox pass stopped half-way: the mail it did not reach is still
// paired with its record, so the next run neither deletes nor copies it.
TEST(EngineExchange, AnUnfinishedInboxPassLosesNoPairing) {
  CSyncWorld world;
  world.MirrorInbox({Mail("m1", "Hola"), Mail("m2", "Cena")});
  const Records mirrored = world.Records();

  world.desktop.Fail("ReadMail", 1, 1);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(),
            kRunStarted + kHeader +
                LogLine(13, "   - No se ha podido leer el mensaje siguiente del Desktop Mail System's Inbox.") +
                kRunFailed);
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r0 h0 on", "Cena #2 c0 r0 h0 on"}));

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), mirrored);
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r0 h0 on", "Cena #2 c0 r0 h0 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

// A record made and deleted on the handheld between two runs is purged, and
// never comes back as an empty record.
TEST(EngineExchange, ARecordDeletedBeforeItsFirstSyncIsNotAdopted) {
  CSyncWorld world;
  const std::uint32_t draft =
      world.UserAdd(4, Record(HH_NORMAL, {"Borrador", "", "luis@casa.es", "", "", "", "", "x"}));
  world.UserDelete(draft);
  for (int run = 1; run <= 2; ++run) {
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.Records(), Records{}) << "run " << run;
    EXPECT_EQ(world.Store(), Lines{}) << "run " << run;
    EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded) << "run " << run;
  }
}

// A read state that could not be written is written by a later run.
TEST(EngineExchange, AFailedRecordWriteIsRetried) {
  CSyncWorld world;
  const CDesktopMail hola = Mail("m1", "Hola");
  world.MirrorInbox({hola});

  world.desktop.inbox[0].bRead = true;
  CmInjectFailure("CmWriteRecord", CM_STORAGE_FAILED, 0);
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(),
            kRunStarted + kHeader + LogLine(9, "   - No se ha podido modificar el registro siguiente en Tavix:") +
                LogLine(-1, "\tDesde:luis@casa.es, Hola") +
                LogLine(-1, "     Es posible que Tavix est\xE9 lleno. Verifique la aplicaci\xF3n Memoria.") +
                kRunSucceeded);
  EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola)}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r1 h0 on"}));

  CmClearFailures();
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola, HH_READ)}}));
  EXPECT_EQ(world.Store(), (Lines{"Hola #1 c0 r1 h1 on"}));
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
}

}  // namespace

// A desktop where mail keeps arriving as fast as the walk goes (each new
// message lands just ahead of it, stamped with its delivery time) would keep
// a run walking for ever. The run ends after its share of later mail; a
// stored message the walk never reached keeps its handheld record, and the
// next run brings what is left.
TEST(EngineExchange, AWalkEndsWhileMailKeepsArrivingAndTheRestComesNextRun) {
  CSyncWorld world;
  world.MirrorInbox({Mail("m0", "Primero"), Mail("mz", "\xDAltimo")});
  int nArrived = 0;
  world.desktop.arrivals = [&] {
    ++nArrived;
    CDesktopMail arrived = Mail("f" + std::to_string(nArrived), "Nuevo " + std::to_string(nArrived));
    arrived.nDate = static_cast<std::int64_t>(std::time(nullptr));
    world.desktop.inbox.insert(world.desktop.inbox.end() - 1, arrived);
  };
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  const std::size_t nCopied = world.Records().size() - 2;
  EXPECT_GE(nCopied, CSyncEngine::kLaterMailPerWalk);
  EXPECT_LE(nCopied, CSyncEngine::kLaterMailPerWalk + 2);
  const auto stillThere = [&](const std::string& subject) {
    for (const HHRecord& r : world.Records())
      if (r.bytes.find(subject) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(stillThere("\xDAltimo")) << "not reached, not lost";

  world.desktop.arrivals = nullptr;
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  const auto records = world.Records();
  EXPECT_EQ(records.size(), world.desktop.inbox.size()) << "each desktop message once on the handheld";
  std::set<std::string> distinct;
  for (const HHRecord& r : records) distinct.insert(r.bytes);
  EXPECT_EQ(distinct.size(), records.size());
  EXPECT_TRUE(stillThere("Nuevo " + std::to_string(nArrived)));
}

// The bound is on mail that arrives during the walk: an inbox far larger than
// the bound, all of it there before the run began, reaches the handheld in
// one run, however its messages are dated (or not dated at all).
TEST(EngineExchange, AFirstWalkTakesTheWholeInboxThatWasThere) {
  CSyncWorld world;
  std::vector<CDesktopMail> inbox;
  const std::size_t nMails = CSyncEngine::kLaterMailPerWalk + 300;
  for (std::size_t i = 0; i < nMails; ++i) {
    CDesktopMail mail = Mail("m" + std::to_string(i), "Antiguo " + std::to_string(i));
    mail.nDate = i % 2 ? 1700000000 + static_cast<std::int64_t>(i) : 0;
    inbox.push_back(mail);
  }
  world.desktop.inbox = inbox;
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);
  EXPECT_EQ(world.Records().size(), nMails);
}
