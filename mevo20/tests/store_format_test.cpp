// "mail.dat" byte for byte: written and read against files assembled here,
// field by field, independently of the store's own code.
#include <gtest/gtest.h>

#include <memory>

#include "store/message_mgr.h"
#include "store_fixtures.h"
#include "test_support/bytes.h"
#include "test_support/temp_dir.h"

namespace {

// One message with two recipients, every stored field set to a distinct
// value, as the store must write it.
std::string OneMessageFile() {
  return Le32(1)                                              // message count
         + Le32(77)                                           // record id
         + "\x04" "id-7"                                      // mail id
         + Le32(3) + Le32(1) + Le32(0) + Le32(1)              // category, read, handheld read, on handheld
         + Le32(857545200)                                    // date
         + "\x04" "Hola" + "\x03" "Ana" + "\x0B" "ana@mail.es"  // subject, from name, from address
         + "\x05" "a\r\nb!"                                   // body
         + Le32(2) + Le32(1) + Le32(0) + Le32(1) + Le32(1)    // priority, receipts, signature, truncated
         + "\x02" "c9"                                        // conversation id
         + Le32(1) + Le32(1) + Le32(0) + Le32(0) + Le32(0)    // To, Cc, Bcc, reserved, reserved
         + Le32(2)                                            // recipient count
         + Le32(1) + "\x03" "Bob" + "\x0A" "bob@doc.es"       // To
         + Le32(2) + std::string("\x00", 1) + "\x06" "c@d.es";  // Cc without a name
}

std::unique_ptr<CMessage> SampleMessage() {
  auto m = std::make_unique<CMessage>();
  m->m_nRecordId = 77;
  m->m_strMailId = "id-7";
  m->m_nCategory = 3;
  m->m_bRead = 1;
  m->m_bOnHandheld = 1;
  m->m_Date = CTime(857545200);
  m->m_strSubject = "Hola";
  m->m_strFromName = "Ana";
  m->m_strFromAddr = "ana@mail.es";
  m->m_strBody = "a\r\nb!";
  m->m_nPriority = 2;
  m->m_bConfirmRead = 1;
  m->m_bSignature = 1;
  m->m_bTruncated = 1;
  m->m_strConversationId = "c9";
  m->m_nToCount = 1;
  m->m_nCcCount = 1;
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Bob", "bob@doc.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "", "c@d.es"));
  // Neither of these is stored.
  m->m_nRecState = RECSTATE_MODIFIED;
  m->m_MailRef = MailRef{5, 6};
  return m;
}

TEST(MessageStoreFile, EmptyStoreIsFourZeroBytesAndLoadsBackEmpty) {
  TestDir dir;
  CMessageMgr store;
  ASSERT_EQ(store.Save(dir.Path("mail.dat").c_str()), 0);
  EXPECT_EQ(dir.Read("mail.dat"), std::string(4, '\0'));

  CMessageMgr loaded;
  loaded.Add(new CMessage);
  EXPECT_EQ(loaded.Load(dir.Path("mail.dat").c_str()), 0);
  EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(MessageStoreFile, WritesEveryStoredFieldInItsPlaceAndWidth) {
  TestDir dir;
  CMessageMgr store;
  store.Add(SampleMessage().release());
  ASSERT_EQ(store.Save(dir.Path("mail.dat").c_str()), 0);
  EXPECT_EQ(dir.Read("mail.dat"), OneMessageFile());
}

TEST(MessageStoreFile, LoadsEveryStoredFieldAndResetsTheTransientOnes) {
  TestDir dir;
  dir.Write("mail.dat", OneMessageFile());
  CMessageMgr store;
  ASSERT_EQ(store.Load(dir.Path("mail.dat").c_str()), 0);
  ASSERT_EQ(store.GetCount(), 1);
  const CMessage& m = *store.GetAt(0);
  const auto expected = SampleMessage();
  EXPECT_EQ(m.m_nRecordId, 77);
  EXPECT_EQ(m.m_strMailId, "id-7");
  EXPECT_EQ(m.m_nCategory, 3);
  EXPECT_EQ(m.m_bRead, 1);
  EXPECT_EQ(m.m_bHHRead, 0);
  EXPECT_EQ(m.m_bOnHandheld, 1);
  EXPECT_EQ(m.m_Date.GetTime(), 857545200);
  EXPECT_EQ(m.m_strSubject, "Hola");
  EXPECT_EQ(m.m_strFromName, "Ana");
  EXPECT_EQ(m.m_strFromAddr, "ana@mail.es");
  EXPECT_EQ(m.m_strBody, "a\r\nb!");
  EXPECT_EQ(m.m_nPriority, 2);
  EXPECT_EQ(m.m_bConfirmRead, 1);
  EXPECT_EQ(m.m_bConfirmDelivery, 0);
  EXPECT_EQ(m.m_bSignature, 1);
  EXPECT_EQ(m.m_bTruncated, 1);
  EXPECT_EQ(m.m_strConversationId, "c9");
  EXPECT_EQ(m.m_nToCount, 1);
  EXPECT_EQ(m.m_nCcCount, 1);
  EXPECT_EQ(m.m_nBccCount, 0);
  EXPECT_EQ(m.m_nRecState, RECSTATE_UNCHANGED);
  EXPECT_EQ(m.m_bRemove, 0);
  EXPECT_TRUE(m.m_MailRef.IsZero());
  ASSERT_EQ(m.m_pRecipients->GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CRecipient& got = *m.m_pRecipients->GetAt(i);
    const CRecipient& want = *expected->m_pRecipients->GetAt(i);
    EXPECT_EQ(got.m_nType, want.m_nType) << "recipient " << i;
    EXPECT_EQ(got.m_strName, want.m_strName) << "recipient " << i;
    EXPECT_EQ(got.m_strAddress, want.m_strAddress) << "recipient " << i;
  }
}

TEST(MessageStoreFile, LongTextsUseTheWideLengthPrefix) {
  TestDir dir;
  CMessageMgr store;
  auto* m = new CMessage;
  m->m_strBody = CString('x', 300);
  store.Add(m);
  ASSERT_EQ(store.Save(dir.Path("mail.dat").c_str()), 0);
  const std::string bytes = dir.Read("mail.dat");
  // count, record id, mail id, four numbers, date, subject, name, address, then the body.
  const std::size_t body = 4 + 4 + 1 + 16 + 4 + 3;
  ASSERT_GT(bytes.size(), body + 3);
  EXPECT_EQ(bytes.substr(body, 3), std::string("\xFF\x2C\x01", 3));
}

TEST(MessageStoreFile, SaveDropsMessagesMarkedForRemovalFromFileAndMemory) {
  TestDir dir;
  CMessageMgr store;
  store.Add(NewMessage("uno", "a@x", 0, ""));
  store.Add(NewMessage("dos", "a@x", 0, ""));
  store.Add(NewMessage("tres", "a@x", 0, ""));
  store.GetAt(0)->m_bRemove = 1;
  store.GetAt(2)->m_bRemove = 1;
  ASSERT_EQ(store.Save(dir.Path("mail.dat").c_str()), 0);

  ASSERT_EQ(store.GetCount(), 1);
  EXPECT_EQ(store.GetAt(0)->m_strSubject, "dos");
  const std::string bytes = dir.Read("mail.dat");
  EXPECT_EQ(bytes.substr(0, 4), Le32(1));
  EXPECT_EQ(bytes.find("uno"), std::string::npos);
  EXPECT_EQ(bytes.find("tres"), std::string::npos);

  // The survivors were renumbered, so the next message gets a number of its own.
  store.Add(NewMessage("cuatro", "a@x", 0, ""));
  ASSERT_EQ(store.GetCount(), 2);
  EXPECT_EQ(store.GetAt(0)->m_strSubject, "dos");
  EXPECT_EQ(store.GetAt(1)->m_strSubject, "cuatro");
}

}  // namespace
