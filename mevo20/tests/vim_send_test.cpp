// A handheld message becomes a VIM message: headers, recipients looked up
// in the address books and addressed through the gateway, and the text with
// the signature. Mail whose recipients or text cannot be written is never
// sent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "store_fixtures.h"
#include "vim_fixture.h"

namespace {

// Headers are recorded as raw bytes, so a number has to take this form to stand in one list with
// the text headers.
std::string Word(WORD value) { return Bytes(value); }

class VimSend : public ScriptedVimTest {
 protected:
  // The signature comes from the mail preferences, which have to exist before a message asks for
  // it.
  void SetUp() override {
    ScriptedVimTest::SetUp();
    Open();
    m_adapter.m_pMailPrefs = std::make_unique<CFilter>();
    m_adapter.m_pMailPrefs->m_strSignature = "Ana desde el Tavix";
  }

  // The moment is 5 March 1997, 09:07 in Madrid; the log line of an unsent mail shows its date as
  // 3/5/1997.
  std::unique_ptr<CMessage> Message(const char* subject, const char* body) {
    std::unique_ptr<CMessage> m(NewMessage(subject, "", 857549220, body));
    return m;
  }
  // The message keeps its counts apart from its recipient list, so both are updated here. A type
  // outside the three classes joins the list but raises no count.
  void AddRecipient(CMessage& m, LONG type, const char* name, const char* address) {
    m.m_pRecipients->Add(NewRecipient(type, name, address));
    if (type == RECIPIENT_TO) ++m.m_nToCount;
    if (type == RECIPIENT_CC) ++m.m_nCcCount;
    if (type == RECIPIENT_BCC) ++m.m_nBccCount;
  }

  // Sends and gives what VIM received.
  CScriptedOutgoing Send(CMessage& message) {
    // The result is a copy, so a later Send in the same test leaves it unchanged.
    EXPECT_EQ(m_adapter.SendMail(&message), 0);
    EXPECT_TRUE(m_script->outgoing.sent);
    return m_script->outgoing;
  }

  // The address of the only recipient sent.
  std::string SentAddress(CMessage& message) {
    const CScriptedOutgoing sent = Send(message);
    EXPECT_EQ(sent.recipients.size(), 1u);
    // With no recipient the empty text makes the comparison fail instead of reading past the end
    // of the vector.
    return sent.recipients.empty() ? "" : sent.recipients[0].second.address.szAddress;
  }
};

// One recipient of each class and one of none, with every header in use. The address with "@" gets
// the gateway, the bare name does not, and the one that already says " at Correo-X" is left as it
// is.
TEST_F(VimSend, MessageBecomesAVimMessage) {
  auto m = Message("Hola", "L\xEDnea 1\r\nL\xEDnea 2");
  m->m_strConversationId = "conv-7";
  m->m_bConfirmRead = 1;
  m->m_bConfirmDelivery = 1;
  m->m_nPriority = PRIORITY_LOW;
  m->m_bSignature = 1;
  AddRecipient(*m, RECIPIENT_TO, "Luis P\xE9rez", "luis@ejemplo.es");
  AddRecipient(*m, RECIPIENT_CC, "", "marta");
  AddRecipient(*m, 0, "", "nadie@ejemplo.es");  // of no type: not sent
  AddRecipient(*m, RECIPIENT_BCC, "Jefe", "jefe@otro.es at Correo-X");
  const CScriptedOutgoing sent = Send(*m);

  // No date and no sender: VIM knows both.
  EXPECT_EQ(sent.headers, (std::vector<std::pair<DWORD, std::string>>{{91, "Hola"},
                                                                       {15, "conv-7"},
                                                                       {79, Word(1)},
                                                                       {21, Word(1)},
                                                                       {71, Word(VIM_PRIORITY_LOW)},
                                                                       {59, Word(1)},
                                                                       {60, Word(1)}}));
  ASSERT_EQ(sent.recipients.size(), 3u);
  // Recipients go out in the order they were added, each with VIM's own word for its class: 97 for
  // To, 10 for Cc and 9 for Bcc. The script has no address books here, so each keeps its own name
  // and address.
  const struct {
    WORD wClass;
    const char* name;
    const char* address;
  } expected[] = {{97, "Luis P\xE9rez", "luis@ejemplo.es at Internet-Mail"},
                  {10, "", "marta"},
                  {9, "Jefe", "jefe@otro.es at Correo-X"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const VIMRECIPIENT& r = sent.recipients[i].second;
    EXPECT_EQ(sent.recipients[i].first, expected[i].wClass) << i;
    EXPECT_EQ(r.dwEntityType, 101u);
    EXPECT_EQ(r.dwNameCharSet, 55u);
    EXPECT_EQ(r.address.dwCharSet, 55u);
    EXPECT_STREQ(r.szBookName, "");
    EXPECT_STREQ(r.szDisplayName, expected[i].name) << i;
    EXPECT_STREQ(r.address.szAddress, expected[i].address) << i;
  }
  // Body and signature travel as a single text, with one line break put between them.
  EXPECT_EQ(sent.texts, std::vector<std::string>{"L\xEDnea 1\r\nL\xEDnea 2\r\nAna desde el Tavix"});
  EXPECT_FALSE(sent.closed) << "a sent message belongs to VIM";
}

// Priorities map to words 2, 1 and 0, and the unknown 7 goes out as normal. The 300-byte subject
// is cut to 256.
TEST_F(VimSend, PriorityWordsAndTheSubjectCut) {
  struct Case {
    LONG priority;
    WORD word;
  } cases[] = {{PRIORITY_HIGH, 2}, {PRIORITY_NORMAL, 1}, {PRIORITY_LOW, 0}, {7, 1}};
  const std::string longSubject(300, 's');
  for (const Case& c : cases) {
    auto m = Message(longSubject.c_str(), "");
    m->m_nPriority = c.priority;
    AddRecipient(*m, RECIPIENT_TO, "", "luis");
    const CScriptedOutgoing sent = Send(*m);
    // All seven headers are written even when the message leaves most of them unset. That keeps
    // the priority at index 4 and the subject at index 0.
    ASSERT_EQ(sent.headers.size(), 7u);
    EXPECT_EQ(sent.headers[4], (std::pair<DWORD, std::string>{71, Word(c.word)})) << c.priority;
    EXPECT_EQ(sent.headers[0].second, std::string(256, 's'));
  }
}

// The flag counts only when it is exactly 1: with 2 the text goes out as with 0, without a
// signature or an added line break.
TEST_F(VimSend, SignatureOnlyWhenAskedForWithOne) {
  for (const BOOL signature : {0, 1, 2}) {
    auto m = Message("Hola", "Texto");
    m->m_bSignature = signature;
    AddRecipient(*m, RECIPIENT_TO, "", "luis");
    EXPECT_EQ(Send(*m).texts, std::vector<std::string>{signature == 1 ? "Texto\r\nAna desde el Tavix" : "Texto"})
        << signature;
  }
}

// An empty gateway setting falls back to "Internet-Mail". The prefix is dropped in either case of
// letters, the address is put in lower case, and a trailing name in brackets goes. An address
// without "@", or one that already has " at ", passes unchanged.
TEST_F(VimSend, InternetAddressesGoThroughTheGateway) {
  struct Case {
    const char* gateway;
    const char* address;
    const char* sent;
  } cases[] = {
      {"", "luis@ejemplo.es", "luis@ejemplo.es at Internet-Mail"},
      {"", "SMTP:Luis@Ejemplo.es", "luis@ejemplo.es at Internet-Mail"},
      {"Pasarela", "luis@ejemplo.es (Luis)", "luis@ejemplo.es at Pasarela"},
      {"", "luis@ejemplo.es at Correo-X", "luis@ejemplo.es at Correo-X"},
      {"", "pepe", "pepe"},
      {"", "pepe at Oficina", "pepe at Oficina"},
  };
  for (const Case& c : cases) {
    // The adapter works from this same settings object, so the new gateway takes effect without
    // opening the mail system again.
    m_settings.SetGateway(c.gateway);
    auto m = Message("Hola", "");
    AddRecipient(*m, RECIPIENT_TO, "", c.address);
    EXPECT_EQ(SentAddress(*m), c.sent) << c.gateway << "/" << c.address;
  }
}

// The search passes an empty book and one that does not open before it finds the address in the
// third. Marta is in none of them and keeps her own name and her gateway address.
TEST_F(VimSend, AnAddressBookThatKnowsTheAddressNamesTheRecipient) {
  // The octal escape ends after three digits; \xED would take the following 'a' as one more digit.
  m_script->books = {{"Vac\355a", {}},
                     {"Cerrada", {}},
                     {"Oficina", {{"luis@ejemplo.es at Internet-Mail", {"Luis P\xE9rez", "luis@ejemplo.es at X"}}}}};
  m_script->failureAt["VIMOpenAddressBook"] = {2, VIMSTS_NO_SUCH_BOOK};  // "Cerrada" does not open
  auto m = Message("Hola", "");
  AddRecipient(*m, RECIPIENT_TO, "Luis", "luis@ejemplo.es");
  AddRecipient(*m, RECIPIENT_CC, "Marta", "marta@ejemplo.es");
  m_script->calls.clear();
  const CScriptedOutgoing sent = Send(*m);

  ASSERT_EQ(sent.recipients.size(), 2u);
  const VIMRECIPIENT& known = sent.recipients[0].second;
  // A recipient found in a book is named by the book and by the text that was looked up. Neither
  // "Luis" from the message nor the name stored in the entry is used, and the address stays empty.
  EXPECT_STREQ(known.szBookName, "Oficina");
  EXPECT_STREQ(known.szDisplayName, "luis@ejemplo.es at Internet-Mail");
  EXPECT_STREQ(known.address.szAddress, "");
  const VIMRECIPIENT& unknown = sent.recipients[1].second;
  EXPECT_STREQ(unknown.szBookName, "");
  EXPECT_STREQ(unknown.szDisplayName, "Marta");
  EXPECT_STREQ(unknown.address.szAddress, "marta@ejemplo.es at Internet-Mail");

  // The slice skips the eight calls made before the first lookup and takes the nine that belong to
  // it. The book that failed to open is not closed, and the search stops at the match, once its
  // attributes are read and the book is closed.
  const Calls lookup(m_script->calls.begin() + 8, m_script->calls.begin() + 17);
  EXPECT_EQ(lookup, (Calls{"VIMEnumerateAddressBooks(21, pos 0:0, 1, 1, {53,256}, count 10)",
                           "VIMOpenAddressBook(21, \"Vac\355a\")",
                           "VIMMatchAddressBook(25, null, 0, 0, 73, \"luis@ejemplo.es at Internet-Mail\", 36, entry "
                           "0:0, 0)",
                           "VIMCloseAddressBook(25)", "VIMOpenAddressBook(21, \"Cerrada\")",
                           "VIMOpenAddressBook(21, \"Oficina\")",
                           "VIMMatchAddressBook(25, null, 0, 0, 73, \"luis@ejemplo.es at Internet-Mail\", 36, entry "
                           "0:0, 0)",
                           "VIMGetABEntryAttributes(25, entry 1:0, 0, 2, {53,1024}{1,1028})",
                           "VIMCloseAddressBook(25)"}));
}

// The match alone is not enough: when the attributes fail, the recipient goes out with its own
// address as if no book knew it, and the mail is still sent.
TEST_F(VimSend, AnEntryWhoseAttributesCannotBeReadDoesNotCount) {
  m_script->books = {{"Oficina", {{"luis", {"Luis P\xE9rez", "luis"}}}}};
  m_script->failures["VIMGetABEntryAttributes"] = VIMSTS_FAILURE;
  auto m = Message("Hola", "");
  AddRecipient(*m, RECIPIENT_TO, "Luis", "luis");
  const CScriptedOutgoing sent = Send(*m);
  ASSERT_EQ(sent.recipients.size(), 1u);
  EXPECT_STREQ(sent.recipients[0].second.szBookName, "");
  EXPECT_STREQ(sent.recipients[0].second.address.szAddress, "luis");
  EXPECT_EQ(m_script->calls.back(), "VIMSendMessage(23, null, 0)");
}

// Twelve names arrive as ten, then two, then none. Only the empty third fetch ends the search,
// since "more" stays raised, and each book is opened once.
TEST_F(VimSend, AddressBookNamesComeInWholeBatchesUntilNoneIsLeft) {
  for (int i = 0; i < 12; ++i) m_script->books.push_back({"Libro " + std::to_string(i), {}});
  m_script->moreAlways = true;
  VIMRECIPIENT record{};
  EXPECT_EQ(m_adapter.FindInAddressBooks("luis", record), -1);
  std::vector<std::string> enumerations;
  for (const std::string& call : m_script->calls)
    if (call.rfind("VIMEnumerateAddressBooks", 0) == 0) enumerations.push_back(call);
  EXPECT_EQ(enumerations,
            (std::vector<std::string>{"VIMEnumerateAddressBooks(21, pos 0:0, 1, 1, {53,256}, count 10)",
                                      "VIMEnumerateAddressBooks(21, pos 10:0, 1, 1, {53,256}, count 10)",
                                      "VIMEnumerateAddressBooks(21, pos 12:0, 1, 1, {53,256}, count 10)"}));
  EXPECT_EQ(std::count_if(m_script->calls.begin(), m_script->calls.end(),
                          [](const std::string& c) { return c.rfind("VIMOpenAddressBook", 0) == 0; }),
            12);

  m_script->calls.clear();
  // A failed fetch ends the search at once, without a second try, and counts as not found.
  m_script->failures["VIMEnumerateAddressBooks"] = VIMSTS_FAILURE;
  EXPECT_EQ(m_adapter.FindInAddressBooks("luis", record), -1);
  EXPECT_EQ(m_script->calls.size(), 1u);
}

// Name and address fields hold 1023 bytes and a terminator, the book name 255 and a terminator.
// The 256-byte book name VIM gives therefore loses its last byte when it is copied into the
// recipient.
TEST_F(VimSend, TextsAreCutToTheirFields) {
  const std::string longName(1100, 'n');
  const std::string longAddress = std::string(1100, 'a') + "@ejemplo.es";
  const std::string bookName(256, 'b');  // fills its field without a terminator
  m_script->books = {{bookName, {{longAddress + " at Internet-Mail", {"x", "y"}}}}};

  auto unknown = Message("Hola", "");
  AddRecipient(*unknown, RECIPIENT_TO, longName.c_str(), (std::string(1100, 'a') + "@otro.es").c_str());
  CScriptedOutgoing sent = Send(*unknown);
  ASSERT_EQ(sent.recipients.size(), 1u);
  EXPECT_EQ(std::string(sent.recipients[0].second.szDisplayName), std::string(1023, 'n'));
  EXPECT_EQ(std::string(sent.recipients[0].second.address.szAddress), std::string(1023, 'a'));

  auto known = Message("Hola", "");
  // The entry is stored under the whole long address with its gateway and is still found; the cut
  // to 1023 bytes shows in the name written to the recipient.
  AddRecipient(*known, RECIPIENT_TO, "", longAddress.c_str());
  sent = Send(*known);
  ASSERT_EQ(sent.recipients.size(), 1u);
  EXPECT_EQ(std::string(sent.recipients[0].second.szBookName), std::string(255, 'b'));
  EXPECT_EQ(std::string(sent.recipients[0].second.szDisplayName), std::string(1023, 'a'));
  EXPECT_STREQ(sent.recipients[0].second.address.szAddress, "");
}

// Without VIMMatchAddressBook the whole lookup is skipped: the books are not even enumerated, and
// the mail goes out all the same.
TEST_F(VimSend, WithoutTheLookupFunctionsRecipientsGoWithTheirAddress) {
  m_adapter.CloseMailSystem();
  UseLibrary(kVimWithoutMatch);
  Open();
  auto m = Message("Hola", "");
  AddRecipient(*m, RECIPIENT_TO, "Luis", "luis");
  EXPECT_STREQ(Send(*m).recipients.at(0).second.address.szAddress, "luis");
  for (const std::string& call : m_script->calls) EXPECT_EQ(call.find("AddressBook"), std::string::npos) << call;
}

TEST_F(VimSend, MailWithoutItsRecipientsOrTextIsNeverSent) {
  // The log line names only the To recipient, luis; marta, who gets a copy, does not appear in it.
  const std::string described = "-1\t\tA:luis, 3/5/1997, Hola\n";
  // A refusal by VIM comes back as VIM's own status, a missing function as MAIL_LIBRARY_MISSING.
  // In the first case one recipient has already been accepted, and the mail must still not go out
  // to that one alone.
  struct Case {
    const char* name;
    const char* library;
    std::function<void(CVimScript&)> script;
    LONG status;
  } cases[] = {
      {"second recipient refused", kVimScripted,
       [](CVimScript& s) { s.failureAt["VIMSetMessageRecipient"] = {2, VIMSTS_UNKNOWN_RECIPIENT}; },
       VIMSTS_UNKNOWN_RECIPIENT},
      {"text refused", kVimScripted, [](CVimScript& s) { s.failures["VIMSetMessageItem"] = VIMSTS_OUT_OF_MEMORY; },
       VIMSTS_OUT_OF_MEMORY},
      {"no VIMSetMessageRecipient", kVimWithoutSetRecipient, [](CVimScript&) {}, MAIL_LIBRARY_MISSING},
      {"no VIMSetMessageItem", kVimWithoutSetItem, [](CVimScript&) {}, MAIL_LIBRARY_MISSING},
      {"no VIMSetMessageHeader", kVimWithoutSetHeader, [](CVimScript&) {}, MAIL_LIBRARY_MISSING},
  };
  for (const Case& c : cases) {
    m_adapter.CloseMailSystem();
    UseLibrary(c.library);
    Open();
    // The script is changed only now because UseLibrary resets it, and so that opening the mail
    // system is not affected.
    c.script(*m_script);
    // A log of its own for each case, so that the entries of earlier cases do not add up.
    RunLogFile log;
    auto m = Message("Hola", "Texto");
    AddRecipient(*m, RECIPIENT_TO, "", "luis");
    AddRecipient(*m, RECIPIENT_CC, "", "marta");
    EXPECT_EQ(m_adapter.SendMail(m.get()), c.status) << c.name;
    EXPECT_FALSE(m_script->outgoing.sent) << c.name;
    // Unlike a sent message, an unsent one still belongs to the adapter, which has to close it as
    // its last call.
    EXPECT_TRUE(m_script->outgoing.closed) << c.name;
    EXPECT_EQ(m_script->calls.back(), "VIMCloseMessage(23)") << c.name;
    EXPECT_EQ(log.Entries(), MailSystemBlock(kNotSent) + described) << c.name;
  }
}

// A header that VIM refuses is passed over without a log entry, while a refused recipient or text
// stops the mail. This holds for failing calls only: a library without VIMSetMessageHeader does
// stop it.
TEST_F(VimSend, HeadersThatCannotBeWrittenDoNotStopTheMail) {
  m_script->failures["VIMSetMessageHeader"] = VIMSTS_NOT_SUPPORTED;
  auto m = Message("Hola", "Texto");
  AddRecipient(*m, RECIPIENT_TO, "", "luis");
  const CScriptedOutgoing sent = Send(*m);
  EXPECT_EQ(sent.headers.size(), 0u);
  EXPECT_EQ(sent.recipients.size(), 1u);
  EXPECT_EQ(m_log.Entries(), "");
}

}  // namespace
