// Lookups in the message store: the first match in store order, also after
// the store or its messages change.
#include <gtest/gtest.h>

#include <memory>

#include "store/message_mgr.h"
#include "store_fixtures.h"

namespace {

constexpr std::int64_t kT = 857545200;

// Each case changes one thing against the stored "Hola" message. The date cases agree with a rule
// that the stored date minus the probe's must be below 60 seconds, with no lower limit: 59
// matches, 60 does not, and -86400 does.
TEST(MessageMatch, ComparesDateSubjectSenderCategoryAndBody) {
  struct Case {
    const char* name;
    std::int64_t storedDate;
    BOOL storedTruncated;
    const char* probeSubject;
    const char* probeFrom;
    const char* probeBody;
    LONG probeCategory;
    bool matches;
  } cases[] = {
      {"same mail", kT, 0, "Hola", "a@x.es", "abc", 0, true},
      {"stored 30 s later", kT + 30, 0, "Hola", "a@x.es", "abc", 0, true},
      {"stored 59 s later", kT + 59, 0, "Hola", "a@x.es", "abc", 0, true},
      {"stored 60 s later", kT + 60, 0, "Hola", "a@x.es", "abc", 0, false},
      {"stored a day earlier", kT - 86400, 0, "Hola", "a@x.es", "abc", 0, true},
      {"other subject", kT, 0, "hola", "a@x.es", "abc", 0, false},
      {"other sender", kT, 0, "Hola", "b@x.es", "abc", 0, false},
      {"other category", kT, 0, "Hola", "a@x.es", "abc", 3, false},
      {"longer body", kT, 0, "Hola", "a@x.es", "abcdef", 0, false},
      {"longer body, stored copy truncated", kT, 1, "Hola", "a@x.es", "abcdef", 0, true},
      {"other body, stored copy truncated", kT, 1, "Hola", "a@x.es", "abXdef", 0, false},
      {"shorter body, stored copy truncated", kT, 1, "Hola", "a@x.es", "ab", 0, false},
  };
  for (const Case& c : cases) {
    CMessageMgr store;
    CMessage* stored = NewMessage("Hola", "a@x.es", c.storedDate, "abc");
    // When the stored copy is truncated, its body only has to be the start of the probe's. "abc"
    // fits "abcdef", but neither "abXdef" nor the shorter "ab".
    stored->m_bTruncated = c.storedTruncated;
    store.Add(stored);
    // The probe is never added to the store, so the test owns it and frees it. The stored message
    // belongs to the store.
    const std::unique_ptr<CMessage> probe(NewMessage(c.probeSubject, c.probeFrom, kT, c.probeBody, c.probeCategory));
    EXPECT_EQ(store.Match(*probe), c.matches ? stored : nullptr) << c.name;
  }
}

TEST(MessageMatch, FirstStoredMatchWinsAndFollowsReplacement) {
  CMessageMgr store;
  store.Add(NewMessage("Other", "a@x.es", kT, "abc"));
  store.Add(NewMessage("Hola", "a@x.es", kT, "abc"));
  // Five seconds earlier is still a match, so two messages qualify from the start and the position
  // decides between them.
  store.Add(NewMessage("Hola", "a@x.es", kT - 5, "abc"));
  const std::unique_ptr<CMessage> probe(NewMessage("Hola", "a@x.es", kT, "abc"));
  EXPECT_EQ(store.Match(*probe), store.GetAt(1));

  // A replacement that matches earlier in the store takes over.
  CMessage* first = NewMessage("Hola", "a@x.es", kT, "abc");
  ASSERT_EQ(store.SetAt(0, first), 1);
  EXPECT_EQ(store.Match(*probe), first);
  // One that no longer matches gives way to the next.
  ASSERT_EQ(store.SetAt(0, NewMessage("Adios", "a@x.es", kT, "abc")), 1);
  // Now neither of the first two matches, which leaves the message dated five seconds earlier.
  ASSERT_EQ(store.SetAt(1, NewMessage("Adios", "a@x.es", kT, "abc")), 1);
  EXPECT_EQ(store.Match(*probe), store.GetAt(2));
}

TEST(MessageLookup, FindByRecordIdGivesTheFirstNumberAndTheMessage) {
  CMessageMgr store;
  // The repeated 9 shows that the lowest position wins when two messages carry the same record id.
  for (LONG id : {5, 9, 9}) {
    CMessage* m = new CMessage;
    m->m_nRecordId = id;
    store.Add(m);
  }
  CMessage* found = nullptr;
  EXPECT_EQ(store.FindByRecordId(9, &found), 1);
  EXPECT_EQ(found, store.GetAt(1));
  EXPECT_EQ(store.FindByRecordId(4, &found), -1);
  // A miss sets the pointer to null, so a caller does not go on with the message of an earlier
  // search.
  EXPECT_EQ(found, nullptr);
  // The pointer argument may be left out when only the position is wanted.
  EXPECT_EQ(store.FindByRecordId(5), 0);
}

TEST(MessageLookup, FindByMailIdIsExactAndNullWithoutAnEqualId) {
  CMessageMgr store;
  EXPECT_EQ(store.FindByMailId("A1"), nullptr);
  CMessage* m = new CMessage;
  m->m_strMailId = "A1";
  store.Add(m);
  EXPECT_EQ(store.FindByMailId("A1"), m);
  // Case counts, and a leading part such as "A" is not enough.
  EXPECT_EQ(store.FindByMailId("a1"), nullptr);
  EXPECT_EQ(store.FindByMailId("A"), nullptr);
}

TEST(MessageLookup, LookupsSeeFieldsChangedOnStoredMessages) {
  CMessageMgr store;
  store.Add(NewMessage("uno", "a@x", kT, ""));
  store.Add(NewMessage("dos", "a@x", kT, ""));
  // These pointers lead to the stored messages themselves. The fields below are changed through
  // them without any call to the store, so a lookup must not answer from values remembered
  // earlier.
  CMessage* first = store.GetAt(0);
  CMessage* second = store.GetAt(1);

  // A record written to the handheld gets its id in place.
  second->m_nRecordId = 40;
  EXPECT_EQ(store.FindByRecordId(40), 1);
  // Both messages now hold 40 and the earlier one wins. When it moves on to 41, the search must
  // fall back to the second.
  first->m_nRecordId = 40;
  EXPECT_EQ(store.FindByRecordId(40), 0);
  first->m_nRecordId = 41;
  EXPECT_EQ(store.FindByRecordId(40), 1);
  // The ids are now 41 and 40, so 0 belongs to no message.
  EXPECT_EQ(store.FindByRecordId(0), -1);

  // Ids are cleared and refilled on every inbox pass.
  second->m_strMailId = "M2";
  EXPECT_EQ(store.FindByMailId("M2"), second);
  // A cleared id must no longer be found under its old text.
  second->m_strMailId.Empty();
  EXPECT_EQ(store.FindByMailId("M2"), nullptr);

  // Dates and bodies agree from the start, so the subject and then the sender alone decide whether
  // the probe matches.
  const std::unique_ptr<CMessage> probe(NewMessage("tres", "a@x", kT, ""));
  EXPECT_EQ(store.Match(*probe), nullptr);
  first->m_strSubject = "tres";
  EXPECT_EQ(store.Match(*probe), first);
  first->m_strFromAddr = "b@x";
  EXPECT_EQ(store.Match(*probe), nullptr);
}

TEST(MessageLookup, SetAtOutsideTheStoreChangesNothing) {
  CMessageMgr store;
  store.Add(NewMessage("uno", "a@x", kT, ""));
  // A refused SetAt does not take the message over. The test still owns it, and the unique_ptr
  // frees it at the end; if the store kept it too, it would be freed twice.
  const std::unique_ptr<CMessage> spare(new CMessage);
  EXPECT_EQ(store.SetAt(1, spare.get()), 0);
  EXPECT_EQ(store.SetAt(-1, spare.get()), 0);
  EXPECT_EQ(store.GetCount(), 1);
  EXPECT_EQ(store.GetAt(1), nullptr);
  EXPECT_EQ(store.GetAt(-1), nullptr);
}

TEST(MessageLookup, RemoveAllEmptiesStoreAndIndexes) {
  CMessageMgr store;
  CMessage* m = NewMessage("uno", "a@x", kT, "");
  m->m_nRecordId = 3;
  m->m_strMailId = "M";
  store.Add(m);
  // The message belonged to the store, so its pointer is not used again. Each kind of lookup is
  // then tried with the old values, since an entry left behind would lead to a message no longer
  // held.
  store.RemoveAll();
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_EQ(store.GetAt(0), nullptr);
  EXPECT_EQ(store.FindByRecordId(3), -1);
  EXPECT_EQ(store.FindByMailId("M"), nullptr);
  const std::unique_ptr<CMessage> probe(NewMessage("uno", "a@x", kT, ""));
  EXPECT_EQ(store.Match(*probe), nullptr);
}

TEST(RecipientList, FindNextOfTypeStepsThroughOneType) {
  CRecipientMgr recipients;
  recipients.Add(NewRecipient(RECIPIENT_CC, "", "c1"));
  recipients.Add(NewRecipient(RECIPIENT_TO, "", "t1"));
  recipients.Add(NewRecipient(RECIPIENT_CC, "", "c2"));
  recipients.Add(NewRecipient(RECIPIENT_TO, "", "t2"));
  std::string found;
  int position = 0;
  while (CRecipient* r = recipients.FindNextOfType(position, RECIPIENT_TO)) {
    found += r->m_strAddress.str() + "@" + std::to_string(position) + " ";
    // The search starts at the position itself and leaves it on the match, so without this step
    // the same recipient would be found forever. Here it goes from 0 to 1, then from 2 to 3, and
    // from 4 to the end.
    ++position;
  }
  EXPECT_EQ(found, "t1@1 t2@3 ");
  EXPECT_EQ(position, 4);
  position = 0;
  EXPECT_EQ(recipients.FindNextOfType(position, RECIPIENT_BCC), nullptr);
  // Without a match the position ends at the number of recipients, also when the type does not
  // occur at all.
  EXPECT_EQ(position, 4);
}

}  // namespace
