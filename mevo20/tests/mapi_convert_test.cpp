// A message read from Simple MAPI becomes a CMessage.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "mapi_fixture.h"

namespace {

using MapiConvert = MapiAdapterTest;

// The casts are needed because the MAPI structure takes non-const strings. Null is passed on as it
// is, so a case can tell an absent name from an empty one.
MapiRecipDesc Recip(ULONG recipClass, const char* name, const char* address) {
  return {0, recipClass, const_cast<LPSTR>(name), const_cast<LPSTR>(address), 0, nullptr};
}

std::string Describe(const CRecipient& r) {
  return std::to_string(r.m_nType) + " [" + r.m_strName.str() + "] <" + r.m_strAddress.str() + ">";
}

TEST_F(MapiConvert, ReadMessageFillsEveryField) {
  // The address loses its "SMTP:" prefix and becomes lower case, while the display name keeps its
  // capitals.
  MapiRecipDesc from = Recip(MAPI_ORIG, "Luis P\xE9rez", "SMTP:Luis@Ejemplo.ES");
  // One recipient for each way of filling name and address. The accent in "Garc\355a" is written
  // in octal because a hex escape would take the following "a" as another digit.
  MapiRecipDesc to[] = {
      Recip(MAPI_TO, "Ana Garc\355a", "SMTP:ana@ejemplo.es"),
      Recip(MAPI_CC, "\"Marta Ruiz\" <marta@ejemplo.es>", nullptr),
      Recip(MAPI_BCC, nullptr, "SMTP:jefe@ejemplo.es"),
      Recip(MAPI_ORIG, "Otro", "SMTP:otro@ejemplo.es"),
      Recip(MAPI_TO, "", "SMTP:Carmen Alonso <carmen@ejemplo.es>"),
  };
  MapiFileDesc files[2] = {};
  MapiMessage read{};
  read.lpszSubject = const_cast<LPSTR>("Reuni\xF3n del lunes");
  read.lpszNoteText = const_cast<LPSTR>("Hola, Ana:\r\n\r\nNos vemos.");
  read.lpszDateReceived = const_cast<LPSTR>("1997/03/05 09:07");
  read.lpszConversationID = const_cast<LPSTR>("conv-42");
  // Two results come from this one value: the receipt bit sets m_bConfirmRead but not
  // m_bConfirmDelivery, and the absence of MAPI_UNREAD makes the message read.
  read.flFlags = MAPI_RECEIPT_REQUESTED;
  read.lpOriginator = &from;
  read.nRecipCount = 5;
  read.lpRecips = to;
  read.nFileCount = 2;
  read.lpFiles = files;
  // Conversion takes its input from the adapter, not from arguments: the message through this
  // pointer and the id from m_szCurMailId. Both must be set before the call, and no library is
  // needed.
  m_adapter.m_pReadMessage = &read;
  m_adapter.SetCurMailId("1741080672.M000002P4242Q2.escritorio");

  // Each value differs from the one expected after conversion, so a field that is not reset shows
  // up.
  CMessage m;  // engine-side fields as a previous owner might have left them
  m.m_nRecState = RECSTATE_MODIFIED;
  m.m_nRecordId = 77;
  m.m_nCategory = 3;
  m.m_bHHRead = 1;
  m.m_bRemove = 1;
  m.m_bOnHandheld = 1;
  m.m_nPriority = PRIORITY_HIGH;
  m.m_bSignature = 1;
  m.m_bConfirmDelivery = 1;
  m.m_nReserved1 = 9;
  m_adapter.ConvertDesktopMail(&m);

  EXPECT_EQ(m.m_nRecState, RECSTATE_UNCHANGED);
  EXPECT_EQ(m.m_nRecordId.Get(), 0);
  EXPECT_EQ(m.m_nCategory, 0);
  EXPECT_EQ(m.m_bHHRead, 0);
  EXPECT_EQ(m.m_bRemove, 0);
  EXPECT_EQ(m.m_bOnHandheld, 0);
  EXPECT_EQ(m.m_strMailId.Get(), "1741080672.M000002P4242Q2.escritorio");
  EXPECT_TRUE(m.m_MailRef.IsZero());
  EXPECT_EQ(m.m_bRead, 1) << "no MAPI_UNREAD";
  // 09:07 in Madrid is 08:07 UTC in March, which gives 857549220; the result depends on the
  // fixture's time zone.
  EXPECT_EQ(m.m_Date.GetTime(), 857549220);
  EXPECT_STREQ(m_adapter.m_szMailDate, "1997/03/05 09:07");
  EXPECT_EQ(m.m_strSubject.Get(), "Reuni\xF3n del lunes");
  EXPECT_EQ(m.m_strFromAddr.Get(), "luis@ejemplo.es");
  EXPECT_EQ(m.m_strFromName, "Luis P\xE9rez");
  EXPECT_EQ(m.m_strBody, "* Hay archivos 2 adjuntos a este mensaje en el Desktop.\r\n\r\nHola, Ana:\r\n\r\nNos vemos.");
  EXPECT_EQ(m.m_nPriority, PRIORITY_NORMAL);
  EXPECT_EQ(m.m_bConfirmDelivery, 0);
  EXPECT_EQ(m.m_bSignature, 0);
  EXPECT_EQ(m.m_bConfirmRead, 1);
  EXPECT_EQ(m.m_strConversationId, "conv-42");

  const char* expected[] = {
      "1 [Ana Garc\355a] <ana@ejemplo.es>",
      "2 [Marta Ruiz] <marta@ejemplo.es>",  // the address taken from the name
      "3 [] <jefe@ejemplo.es>",
      "0 [Otro] <otro@ejemplo.es>",                  // another class keeps the initial type
      "1 [carmen alonso] <carmen@ejemplo.es>",  // the name taken from the typed address
  };
  ASSERT_EQ(m.m_pRecipients->GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Describe(*m.m_pRecipients->GetAt(i)), expected[i]) << i;
  // The counts add up to 4 for 5 recipients: Ana and Carmen are To, Marta is Cc, the nameless one
  // is Bcc, and "Otro", with type 0, is in the list but in no count.
  EXPECT_EQ(m.m_nToCount, 2);
  EXPECT_EQ(m.m_nCcCount, 1);
  EXPECT_EQ(m.m_nBccCount, 1);
  EXPECT_EQ(m.m_nReserved1, 0);
  EXPECT_EQ(m.m_nReserved2, 0);
}

// Null pointers and zero counts must overwrite what the target held, here a subject and a date,
// and not leave it in place.
TEST_F(MapiConvert, AbsentPartsGiveEmptyFields) {
  MapiMessage read{};
  read.flFlags = MAPI_UNREAD;
  m_adapter.m_pReadMessage = &read;
  std::strcpy(m_adapter.m_szMailDate, "2001/02/03 04:05");  // left by an earlier message

  CMessage m;
  m.m_strSubject = "old";
  m.m_Date = CTime(99);
  m_adapter.ConvertDesktopMail(&m);
  EXPECT_EQ(m.m_bRead, 0);
  EXPECT_EQ(m.m_Date.GetTime(), 0) << "no date text, no date";
  EXPECT_EQ(m.m_strSubject.Get(), "");
  EXPECT_EQ(m.m_strFromAddr.Get(), "");
  EXPECT_EQ(m.m_strFromName, "");
  // With no files the attachment line is left out too, so the body is really empty.
  EXPECT_EQ(m.m_strBody, "");
  EXPECT_EQ(m.m_strConversationId, "");
  EXPECT_EQ(m.m_bConfirmRead, 0);
  EXPECT_EQ(m.m_pRecipients->GetCount(), 0);
  EXPECT_EQ(m.m_strMailId.Get(), "");
}

// An address missing from its own field is taken from the angle brackets in the name. A missing
// name comes from the address after lower-casing, so "Luis Perez" turns into "luis perez". An
// "EX:" address keeps its prefix and gives the part after its last slash as the name. Quotes
// around a name are dropped.
TEST_F(MapiConvert, SenderNamesAndAddressesAreWorkedOut) {
  struct Case {
    const char* name;
    const char* address;
    const char* fromName;
    const char* fromAddr;
  } cases[] = {
      {"Luis P\xE9rez", "SMTP:luis@ejemplo.es", "Luis P\xE9rez", "luis@ejemplo.es"},
      {"Luis <luis@ejemplo.es>", nullptr, "Luis", "luis@ejemplo.es"},
      {nullptr, "SMTP:Luis Perez <LUIS@ejemplo.es>", "luis perez", "luis@ejemplo.es"},
      {"", "EX:/o=Ejemplo/ou=Madrid/cn=Recipients/cn=marta", "cn=marta", "ex:/o=ejemplo/ou=madrid/cn=recipients/cn=marta"},
      {"'Ana'", "SMTP:ana@ejemplo.es", "Ana", "ana@ejemplo.es"},
      {nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    MapiRecipDesc from = Recip(MAPI_ORIG, c.name, c.address);
    MapiMessage read{};
    read.lpOriginator = &from;
    // Set again in each pass, because the message it points to lives only for that pass.
    m_adapter.m_pReadMessage = &read;
    CMessage m;
    m_adapter.ConvertDesktopMail(&m);
    EXPECT_EQ(m.m_strFromName, c.fromName) << (c.name ? c.name : "(null)");
    EXPECT_EQ(m.m_strFromAddr.Get(), c.fromAddr) << (c.address ? c.address : "(null)");
  }
}

TEST_F(MapiConvert, ShortDateTextGivesNoDate) {
  MapiMessage read{};
  read.lpszDateReceived = const_cast<LPSTR>("1997/03");
  m_adapter.m_pReadMessage = &read;
  // The short text and its terminator cover 8 characters, so "03 04:05" could remain behind them.
  // Reading by fixed positions without a length check would then give 3 March 1997, 04:05.
  std::strcpy(m_adapter.m_szMailDate, "2001/02/03 04:05");
  CMessage m;
  m_adapter.ConvertDesktopMail(&m);
  EXPECT_EQ(m.m_Date.GetTime(), 0) << "the end of the earlier date text is not read";
}

}  // namespace
