// A handheld message becomes Simple MAPI's outgoing message: subject,
// date, flags, sender, recipients as Simple MAPI resolves them, body and
// signature; and everything the build allocated is released after sending.
#include <gtest/gtest.h>

#include <memory>

#include "mapi_fixture.h"
#include "store_fixtures.h"

namespace {

// Sends messages through a scripted Simple MAPI, which records the message it receives and the
// calls made to it. SetUp opens the session and supplies a signature; Send hands back the one
// recorded message and clears the record, so sends in a loop do not mix. AddContact decides which
// texts resolve, and a text without a contact is unknown. The fixture owns the contact entries,
// because the script holds only plain pointers to them.
class MapiSend : public ScriptedMapiTest {
 protected:
  void SetUp() override {
    ScriptedMapiTest::SetUp();
    Open();
    m_adapter.m_pMailPrefs = std::make_unique<CFilter>();
    m_adapter.m_pMailPrefs->m_strSignature = "Ana desde el Tavix";
  }

  // Sends the message and gives what Simple MAPI received.
  CSentMail Send(CMessage& message) {
    EXPECT_EQ(m_adapter.SendMail(&message), 0);
    EXPECT_EQ(m_script->sent.size(), 1u);
    // The size check above does not end the function, so an empty record has to give an empty
    // message instead of calling back() on nothing.
    CSentMail sent = m_script->sent.empty() ? CSentMail{} : m_script->sent.back();
    m_script->sent.clear();
    return sent;
  }

  // The recipient's resolved entry in the script's contacts.
  void AddContact(const std::string& text, const char* name, const char* address) {
    // Each entry is allocated separately so that its address stays put when the vector grows. It
    // keeps the name and address as pointers, not copies; the tests pass string literals, which
    // live long enough. The casts are needed because the structure's members are not const.
    m_contacts.push_back(std::make_unique<MapiRecipDesc>(
        MapiRecipDesc{0, MAPI_TO, const_cast<LPSTR>(name), const_cast<LPSTR>(address), 0, nullptr}));
    m_script->contacts[text] = m_contacts.back().get();
  }

  std::vector<std::unique_ptr<MapiRecipDesc>> m_contacts;
};

// Keeps a null pointer apart from an empty text: the first shows as "(null)", the second as "".
std::string Str(const std::optional<std::string>& text) { return text ? *text : "(null)"; }

TEST_F(MapiSend, MessageBecomesTheOutgoingMessage) {
  // The date is 08:07 UTC on 5 March 1997 and is expected below as 09:07, so the message carries
  // local time, one hour ahead in winter.
  std::unique_ptr<CMessage> m(NewMessage("Hola", "ana@ejemplo.es", 857549220, "L\xEDnea 1\r\nL\xEDnea 2"));
  m->m_strFromName = "Ana Garc\355a";
  m->m_strMailId = "viejo-id";
  m->m_strConversationId = "conv-7";
  m->m_bRead = 0;
  m->m_bConfirmRead = 1;
  m->m_bSignature = 1;
  const CSentMail sent = Send(*m);

  EXPECT_EQ(sent.ulReserved, 0u);
  EXPECT_EQ(sent.messageType, std::nullopt);
  EXPECT_EQ(Str(sent.subject), "Hola");
  EXPECT_EQ(Str(sent.dateReceived), "1997/03/05 09:07");
  EXPECT_EQ(Str(sent.conversationId), "conv-7");
  // Both flags come from the message: the receipt from m_bConfirmRead being 1, the unread flag
  // from m_bRead being 0.
  EXPECT_EQ(sent.flFlags, static_cast<FLAGS>(MAPI_RECEIPT_REQUESTED | MAPI_UNREAD));
  ASSERT_TRUE(sent.originator);
  EXPECT_EQ(sent.originator->ulRecipClass, static_cast<ULONG>(MAPI_ORIG));
  EXPECT_EQ(Str(sent.originator->name), "Ana Garc\355a");
  EXPECT_EQ(Str(sent.originator->address), "ana@ejemplo.es");
  EXPECT_FALSE(sent.originator->hasEntryId);
  // The signature follows the body after a carriage return and line feed, which sending adds
  // because the body has no line end of its own.
  EXPECT_EQ(Str(sent.noteText), "L\xEDnea 1\r\nL\xEDnea 2\r\nAna desde el Tavix");
  EXPECT_EQ(sent.nFileCount, 0u);
  EXPECT_FALSE(sent.hasFiles);
  // The outgoing message has no place for the handheld's id, but sending leaves it as the
  // adapter's current id.
  EXPECT_STREQ(m_adapter.m_szCurMailId, "viejo-id");

  // Released: nothing of the build is left in the adapter.
  const MapiMessage& out = m_adapter.m_OutMessage;
  // The structure is a member of the adapter and outlives the send, so a pointer left in it would
  // refer to released memory when the next message is built.
  EXPECT_EQ(out.lpszSubject, nullptr);
  EXPECT_EQ(out.lpszNoteText, nullptr);
  EXPECT_EQ(out.lpszDateReceived, nullptr);
  EXPECT_EQ(out.lpszConversationID, nullptr);
  EXPECT_EQ(out.lpOriginator, nullptr);
  EXPECT_EQ(out.lpRecips, nullptr);
  EXPECT_EQ(out.nRecipCount, 0u);
}

TEST_F(MapiSend, SubjectPriorityFlagsDateAndSignature) {
  // Longer than the 256 characters a subject may have. The high priority prefix counts towards
  // that limit: its 17 characters leave room for 239 of these.
  const std::string long300(300, 's');
  struct Case {
    const char* name;
    std::string subject;
    LONG priority;
    // A confirmRead of 2, in the "low" case, sets no receipt flag, whereas 1 does. Low priority
    // leaves no trace in the subject either.
    BOOL read, confirmRead, signature;
    std::int64_t date;
    std::string sentSubject;
    FLAGS flags;
    // A date of 0 is sent as an empty text, not as a null pointer. The "low" case is 22:30 UTC on
    // 30 June 2024, which in summer time, two hours ahead, falls on the next day at 00:30.
    const char* sentDate;
    const char* body;
  } cases[] = {
      {"high", "Hola", PRIORITY_HIGH, 1, 0, 0, 0, "(Alta prioridad) Hola", 0, "", "Cuerpo"},
      {"long", long300, PRIORITY_NORMAL, 1, 0, 0, 0, long300.substr(0, 256), 0, "", "Cuerpo"},
      {"long high", long300, PRIORITY_HIGH, 1, 0, 0, 0, ("(Alta prioridad) " + long300).substr(0, 256), 0, "",
       "Cuerpo"},
      {"low", "Hola", PRIORITY_LOW, 0, 2, 1, 1719786600, "Hola", MAPI_UNREAD, "2024/07/01 00:30",
       "Cuerpo\r\nAna desde el Tavix"},
      {"confirm", "", PRIORITY_NORMAL, 1, 1, 0, 0, "", MAPI_RECEIPT_REQUESTED, "", "Cuerpo"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CMessage> m(NewMessage("", "ana@ejemplo.es", c.date, "Cuerpo"));
    m->m_strSubject = CString(c.subject);
    m->m_nPriority = c.priority;
    m->m_bRead = c.read;
    m->m_bConfirmRead = c.confirmRead;
    m->m_bSignature = c.signature;
    const CSentMail sent = Send(*m);
    EXPECT_EQ(Str(sent.subject), c.sentSubject) << c.name;
    EXPECT_EQ(sent.flFlags, c.flags) << c.name;
    EXPECT_EQ(Str(sent.dateReceived), c.sentDate) << c.name;
    EXPECT_EQ(Str(sent.noteText), c.body) << c.name;
  }
}

TEST_F(MapiSend, RecipientsAreResolvedByAddressThenByNameElseSentAsGiven) {
  // The first argument is the text looked up, either an address or a name; the other two are what
  // the lookup gives back.
  AddContact("luis@ejemplo.es", "Luis P\xE9rez", "SMTP:luis@ejemplo.es");
  AddContact("Marta", "Marta Ruiz", "SMTP:marta@ejemplo.es");
  AddContact("anita@ejemplo.es", "Ana 'Anita' L\xF3pez", "SMTP:anita@ejemplo.es");
  AddContact("equipo@ejemplo.es", "Equipo \"Proyecto\"", nullptr);
  std::unique_ptr<CMessage> m(NewMessage("Hola", "ana@ejemplo.es", 0, ""));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Luis", "luis@ejemplo.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "Marta", "marta@otro.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_BCC, "", "nadie@ejemplo.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Pepe", "pepe@ejemplo.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Ana", "anita@ejemplo.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_CC, "", "equipo@ejemplo.es"));
  m->m_pRecipients->Add(NewRecipient(RECIPIENT_TO, "Sobra", "sobra@ejemplo.es"));  // no room left for it
  // The counts, not the length of the list, say how many recipients go out: 3 + 2 + 1 = 6, so the
  // seventh is neither resolved nor sent.
  m->m_nToCount = 3;
  m->m_nCcCount = 2;
  m->m_nBccCount = 1;
  const CSentMail sent = Send(*m);

  struct Expected {
    ULONG recipClass;
    const char* name;
    const char* address;
  } expected[] = {
      {MAPI_TO, "Luis P\xE9rez", "SMTP:luis@ejemplo.es"},  // by address
      {MAPI_CC, "Marta Ruiz", "SMTP:marta@ejemplo.es"},    // by name
      {MAPI_BCC, "nadie@ejemplo.es", "nadie@ejemplo.es"},  // unresolvable, without a name
      {MAPI_TO, "Pepe", "pepe@ejemplo.es"},                // unresolvable
      {MAPI_TO, "Ana ", "SMTP:anita@ejemplo.es"},          // the nickname cut off
      {MAPI_CC, "Equipo \"Proyecto\"", "(null)"},           // no single quote: whole; no address: none
  };
  ASSERT_EQ(sent.recipients.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // The class comes from the message's own recipient. Contacts are all entered as MAPI_TO, yet
    // Marta goes out as a copy recipient.
    EXPECT_EQ(sent.recipients[i].ulRecipClass, expected[i].recipClass) << i;
    EXPECT_EQ(Str(sent.recipients[i].name), expected[i].name) << i;
    EXPECT_EQ(Str(sent.recipients[i].address), expected[i].address) << i;
    EXPECT_FALSE(sent.recipients[i].hasEntryId) << i;
  }
  // The address is looked up first and the name only if that fails, even when the name is empty.
  // Each entry found is freed before the next lookup, and the failed lookups free nothing. That
  // makes 6 address lookups, 3 name lookups and 4 frees, all before the one send.
  const Calls calls = {
      R"(MAPIResolveName(7, 0, "luis@ejemplo.es", 0x0, 0))", R"(MAPIFreeBuffer(recipient "luis@ejemplo.es"))",
      R"(MAPIResolveName(7, 0, "marta@otro.es", 0x0, 0))",   R"(MAPIResolveName(7, 0, "Marta", 0x0, 0))",
      R"(MAPIFreeBuffer(recipient "Marta"))",                R"(MAPIResolveName(7, 0, "nadie@ejemplo.es", 0x0, 0))",
      R"(MAPIResolveName(7, 0, "", 0x0, 0))",                R"(MAPIResolveName(7, 0, "pepe@ejemplo.es", 0x0, 0))",
      R"(MAPIResolveName(7, 0, "Pepe", 0x0, 0))",            R"(MAPIResolveName(7, 0, "anita@ejemplo.es", 0x0, 0))",
      R"(MAPIFreeBuffer(recipient "anita@ejemplo.es"))",     R"(MAPIResolveName(7, 0, "equipo@ejemplo.es", 0x0, 0))",
      R"(MAPIFreeBuffer(recipient "equipo@ejemplo.es"))",    "MAPISendMail(7, 0, message, 0x0, 0)",
  };
  EXPECT_EQ(m_script->calls, calls);
}

TEST_F(MapiSend, FoundFlagNotTheFreedRecipientTellsWhetherANameResolved) {
  AddContact("luis@ejemplo.es", "Luis P\xE9rez", "SMTP:luis@ejemplo.es");
  std::unique_ptr<CString> name, address;
  EXPECT_EQ(m_adapter.ResolveName("luis@ejemplo.es", name, address), 0);
  EXPECT_TRUE(m_adapter.m_bRecipResolved);
  EXPECT_EQ(m_adapter.m_pResolvedRecip, nullptr) << "the freed recipient is not kept";
  // The outputs are strings of their own, so they stay valid after the library's entry has been
  // freed.
  ASSERT_TRUE(name && address);
  EXPECT_EQ(*name, "Luis P\xE9rez");
  EXPECT_EQ(*address, "SMTP:luis@ejemplo.es");

  // Not found: the outputs stay as the caller made them.
  auto keptName = std::make_unique<CString>("antes");
  std::unique_ptr<CString> keptAddress;
  EXPECT_EQ(m_adapter.ResolveName("pepe", keptName, keptAddress), MAPI_E_UNKNOWN_RECIPIENT);
  EXPECT_FALSE(m_adapter.m_bRecipResolved);
  EXPECT_EQ(*keptName, "antes");
  EXPECT_EQ(keptAddress, nullptr);

  // Found, but freeing it failed: the status is the free's, the names are given.
  m_script->failures["MAPIFreeBuffer"] = MAPI_E_FAILURE;
  EXPECT_EQ(m_adapter.ResolveName("luis@ejemplo.es", name, address), MAPI_E_FAILURE);
  EXPECT_TRUE(m_adapter.m_bRecipResolved);
  EXPECT_EQ(m_log.Entries(), "") << "resolving reports nothing";
}

}  // namespace
