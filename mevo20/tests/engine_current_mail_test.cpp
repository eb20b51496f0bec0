// The current desktop message and the message in hand: ids that do not fit
// the id buffer, and what stays in the store when the desktop cannot delete.
#include <gtest/gtest.h>

#include "engine_world.h"

namespace {

using Lines = std::vector<std::string>;
using Records = std::vector<HHRecord>;

CMessage* FiledMessage(const std::string& subject, const std::string& mailId, LONG recordId) {
  auto* m = new CMessage;
  m->m_strSubject = CString(subject);
  m->m_strFromAddr = "luis@casa.es";
  m->m_strBody = "Hola";
  m->m_strMailId = CString(mailId);
  m->m_nCategory = 3;
  m->m_nRecordId = recordId;
  m->m_bOnHandheld = 1;
  return m;
}

// Ids that persist between runs come from mail.dat, which may be damaged:
// an id of 511 characters is named whole; one of 512 cannot be, and the
// operation on it fails with its usual report instead of naming a cut id.
TEST(EngineCurrentMail, AnIdTooLongForTheIdBufferIsNeverCut) {
  CSyncWorld world;
  const std::string fits(511, 'a');
  const std::string tooLong(512, 'b');
  {
    CMessageMgr store;
    store.Add(FiledMessage("Corto", fits, 1));
    store.Add(FiledMessage("Largo", tooLong, 2));
    ASSERT_EQ(store.Save(world.StorePath().c_str()), 0);
  }
  for (const char* subject : {"Corto", "Largo"}) {
    const std::vector<std::string> texts = {subject, "luis@casa.es", "", "", "", "", "", "Hola"};
    const std::uint32_t id = world.Written(3, Record(HH_NORMAL, texts));
    world.UserChange(id, Record(HH_READ | HH_NORMAL, texts));
  }
  world.desktop.nKeepsMailIds = 1;
  CDesktopMail corto = Mail(fits, "Corto");
  world.desktop.inbox = {corto};

  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(world.desktop.TakeCalls(),
            (Lines{"OpenMailSystem", "MarkMailRead " + fits + " [Corto]", "CloseMailSystem"}));
  EXPECT_EQ(world.desktop.Inbox(), Lines{fits + " Corto read"});
  const std::string notMarked = LogLine(13,
                                        "   - No se ha podido marcar el mensaje siguiente como le\xED"
                                        "do en el Desktop Mail System:") +
                                LogLine(-1, "\tDesde:luis@casa.es, Largo");
  EXPECT_EQ(world.NewLog(), kRunStarted + kHeader + notMarked + notMarked + kRunFailed);
  EXPECT_EQ(world.Store(), (Lines{"Corto #1 c3 r1 h1 on", "Largo #2 c3 r0 h1 on"}));
  EXPECT_EQ(world.adapter->m_szCurMailId[0], '\0');
}

// The desktop ids in mail.dat, in store order.
Lines StoredIds(const CSyncWorld& world) {
  CMessageMgr store;
  store.Load(world.StorePath().c_str());
  Lines ids;
  for (int i = 0; i < store.GetCount(); ++i) ids.push_back(store.GetAt(i)->m_strMailId.Get().str());
  return ids;
}

// Desktop ids hold for one run: a message the inbox shows again takes the
// id it has now, and one it does not show keeps none.
TEST(EngineCurrentMail, DesktopIdsAreTakenAnewEveryRun) {
  CSyncWorld world;
  {
    CMessageMgr store;
    const std::uint32_t filed =
        world.Written(3, Record(HH_NORMAL, {"Archivado", "luis@casa.es", "", "", "", "", "", "Hola"}));
    store.Add(FiledMessage("Archivado", "viejo", static_cast<LONG>(filed)));
    ASSERT_EQ(store.Save(world.StorePath().c_str()), 0);
  }
  const CDesktopMail hola = Mail("m1", "Hola");
  world.desktop.inbox = {hola};
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(StoredIds(world), (Lines{"", "m1"}));

  world.desktop.inbox[0].strId = "n1";
  const std::uint32_t id = world.Records().back().id;
  world.UserChange(id, InboxRecord(hola, HH_READ));
  EXPECT_EQ(world.Run(), 0);
  EXPECT_EQ(StoredIds(world), (Lines{"", "n1"}));
  EXPECT_EQ(world.desktop.Inbox(), Lines{"n1 Hola read"});
}

// The desktop could not delete a message filed on the handheld: the stored
// message still pairs the desktop inbox message with its record, so the
// record comes back to the handheld inbox, read.
// Read on the handheld before it was filed, or not: either way it comes back.
TEST(EngineCurrentMail, WhenTheDesktopCannotDeleteTheStoredMessageStays) {
  for (const bool bReadFirst : {false, true}) {
    SCOPED_TRACE(bReadFirst ? "read before filing" : "filed unread");
    CSyncWorld world;
    const CDesktopMail hola = Mail("m1", "Hola");
    world.MirrorInbox({hola});

    if (bReadFirst) world.UserChange(1, InboxRecord(hola, HH_READ));
    world.UserMove(1, 3);
    world.desktop.Fail("DeleteMail", 0, 1);
    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.desktop.TakeCalls(),
              (Lines{"OpenMailSystem", "MarkMailRead m1 [Hola]", "DeleteMail m1 [Hola]", "CloseMailSystem"}));
    EXPECT_EQ(world.NewLog(),
              kRunStarted + kHeader +
                  LogLine(13, "   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:") +
                  LogLine(-1, "\tDesde:luis@casa.es, Hola") + kRunSucceeded);
    EXPECT_EQ(world.desktop.Inbox(), Lines{"m1 Hola read"});
    EXPECT_EQ(world.Store(), Lines{"Hola #1 c0 r1 h1 on"});
    EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola, HH_READ)}}));

    EXPECT_EQ(world.Run(), 0);
    EXPECT_EQ(world.desktop.TakeCalls(), (Lines{"OpenMailSystem", "CloseMailSystem"}));
    EXPECT_EQ(world.Store(), Lines{"Hola #1 c0 r1 h1 on"});
    EXPECT_EQ(world.Records(), (Records{{1, 0, InboxRecord(hola, HH_READ)}}));
    EXPECT_EQ(world.NewLog(), kRunStarted + kRunSucceeded);

    // After the run no message is in hand, and a report then describes none.
    world.desktop.Fail("DeleteMail");
    EXPECT_EQ(world.adapter->DeleteMail(), 5007);
    EXPECT_EQ(world.desktop.TakeCalls(), Lines{"DeleteMail  [-]"});
    EXPECT_EQ(world.NewLog(),
              kHeader + LogLine(13, "   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:"));
  }
}

}  // namespace
