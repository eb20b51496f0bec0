/*
 * Sends messages through the library and inspects what it files in the outbox. Ana's profile has
 * no Submit line, so a sent message stays there as one file, which the tests read as raw text and
 * also parse back. Strings go in as code page 1252 with CRLF line ends and come out of the parser
 * as UTF-8 with plain newlines. A refused message must leave the outbox empty.
 */
#include "mailbox/mime.h"
#include "mapi_fixture.h"
#include "test_support/files.h"

namespace {
namespace fs = std::filesystem;

class Send : public MapiTest {
 protected:
  // The base SetUp writes the profile file that LogOn needs, so it has to run first.
  void SetUp() override {
    MapiTest::SetUp();
    m_session = LogOn();
  }
  void TearDown() override { m_mapi.Logoff(m_session, 0, 0, 0); }

  // Relies on the logon having made the outbox folders, since iterating over a missing folder
  // throws. The order of the files is unspecified.
  std::vector<fs::path> Outbox() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(MaildirPath(".Outbox/new"))) files.push_back(e.path());
    return files;
  }
  // Returns the content of the single file expected. With any other number it records a failure
  // and returns an empty string, so files[0] is never read from an empty list.
  std::string Only(const std::vector<fs::path>& files) {
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return {};
    return ReadWholeFile(files[0]);
  }

  LHANDLE m_session = 0;
};

// The descriptor keeps the pointers it is given, so the strings must outlive it. The casts are
// there because the MAPI structures take non-const strings.
MapiRecipDesc Recipient(ULONG recipClass, const char* name, const char* address) {
  MapiRecipDesc r{};
  r.ulRecipClass = recipClass;
  r.lpszName = const_cast<LPSTR>(name);
  r.lpszAddress = const_cast<LPSTR>(address);
  return r;
}

TEST_F(Send, WritesACompleteMessageIntoTheOutbox) {
  m_dir.Write("informe.txt", "cifras\n");
  // Covers three ways to name a recipient: name with address, a bare name to be found among the
  // contacts, and a bare address with an empty name. "Marta" must come out as Marta Ruiz with her
  // address.
  MapiRecipDesc recips[] = {Recipient(MAPI_TO, "Luis P\xE9rez", "SMTP:luis@ejemplo.es"),
                            Recipient(MAPI_CC, "Marta", nullptr), Recipient(MAPI_BCC, "", "pepe@otro.es")};
  const std::string path = m_dir.Path("informe.txt");
  // The attachment has its own display name, and the message must carry that name rather than
  // informe.txt.
  MapiFileDesc files[] = {{0, 0, 0xFFFFFFFFu, const_cast<LPSTR>(path.c_str()), const_cast<LPSTR>("Informe a\xF1o.txt"), nullptr}};
  MapiMessage message{};
  message.lpszSubject = const_cast<LPSTR>("(Alta prioridad) Reuni\xF3n");
  message.lpszNoteText = const_cast<LPSTR>("Hola:\r\nadi\xF3s\r\n\r\nFirma");
  message.lpszDateReceived = const_cast<LPSTR>("1997/03/05 09:07");
  message.flFlags = MAPI_RECEIPT_REQUESTED;
  message.nRecipCount = 3;
  message.lpRecips = recips;
  message.nFileCount = 1;
  message.lpFiles = files;
  ASSERT_EQ(m_mapi.SendMail(m_session, 0, &message, 0, 0), S(SUCCESS_SUCCESS));

  const std::string bytes = Only(Outbox());
  // The leading newline lets the first header match a pattern such as "\nTo: " too, and the + 1
  // keeps the newline that ends the last one. "A: b\n\ntext" becomes "\nA: b\n".
  const std::string headers = "\n" + bytes.substr(0, bytes.find("\n\n") + 1);
  EXPECT_NE(headers.find("\nTo: "), std::string::npos) << headers;
  // Checks the address alone because the name has a non-ASCII letter and is written encoded. The
  // parsed message below checks the name.
  EXPECT_NE(headers.find("<luis@ejemplo.es>\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nCc: Marta Ruiz <marta@ejemplo.es>\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nBcc: pepe@otro.es\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nDate: "), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nMessage-Id: <"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nDisposition-Notification-To: "), std::string::npos) << headers;
  // The seven bytes make two full groups of three and one byte over, hence the two padding signs.
  EXPECT_NE(bytes.find("\nY2lmcmFzCg==\n"), std::string::npos) << bytes;  // "cifras\n" in base64

  const auto sent = mailbox::ParseMime(bytes);
  ASSERT_TRUE(sent);
  // The caller gave no originator, so the sender comes from SenderName and SenderAddress in the
  // profile.
  EXPECT_EQ(sent->from.name, "Ana García");
  EXPECT_EQ(sent->from.address, "ana@ejemplo.es");
  EXPECT_EQ(sent->subject, "(Alta prioridad) Reunión");
  EXPECT_EQ(sent->body, "Hola:\nadiós\n\nFirma");
  // The Cc and Bcc recipients must not be counted among the To recipients.
  ASSERT_EQ(sent->to.size(), 1u);
  EXPECT_EQ(sent->to[0].name, "Luis Pérez");
  ASSERT_EQ(sent->attachments.size(), 1u);
  EXPECT_EQ(sent->attachments[0].fileName, "Informe año.txt");
  EXPECT_EQ(sent->attachments[0].contentType, "text/plain");
  EXPECT_EQ(sent->attachments[0].content, "cifras\n");
  EXPECT_TRUE(fs::exists(path));  // the caller's file stays
  // Sending must not put a copy in the sender's own inbox.
  EXPECT_TRUE(fs::is_empty(MaildirPath("new")));
}

// Each case puts a valid Cc recipient before the one under test, so a refusal shows that one bad
// recipient stops the whole message, not just its own delivery.
TEST_F(Send, ResolvesOrRefusesEachRecipient) {
  struct Case {
    const char* what;
    MapiRecipDesc recip;
    ULONG expected;
    // Compared with the end of the header, so an encoded name can be matched by its closing "?="
    // and the address. Null when nothing is sent.
    const char* to;  // the To header when sent
  } cases[] = {
      {"typed address", Recipient(MAPI_TO, "Luis", "SMTP:luis@ejemplo.es"), SUCCESS_SUCCESS, "Luis <luis@ejemplo.es>"},
      {"unknown address", Recipient(MAPI_TO, "", "pepe@otro.es"), SUCCESS_SUCCESS, "pepe@otro.es"},
      {"name equal to the address", Recipient(MAPI_TO, "pepe@otro.es", "pepe@otro.es"), SUCCESS_SUCCESS, "pepe@otro.es"},
      {"name of a contact", Recipient(MAPI_TO, "Luis P\xE9rez", nullptr), SUCCESS_SUCCESS, "?= <luis@ejemplo.es>"},
      {"address text of a contact", Recipient(MAPI_TO, "", "ruiz"), SUCCESS_SUCCESS, "Marta Ruiz <marta@ejemplo.es>"},
      {"ambiguous name", Recipient(MAPI_TO, "Mar", nullptr), MAPI_E_AMBIGUOUS_RECIPIENT, nullptr},
      {"unknown name", Recipient(MAPI_TO, "Nadie", nullptr), MAPI_E_UNKNOWN_RECIPIENT, nullptr},
      {"no address at all", Recipient(MAPI_TO, "", "pepe"), MAPI_E_UNKNOWN_RECIPIENT, nullptr},
      {"empty", Recipient(MAPI_TO, nullptr, nullptr), MAPI_E_UNKNOWN_RECIPIENT, nullptr},
      {"originator class", Recipient(MAPI_ORIG, "", "pepe@otro.es"), MAPI_E_BAD_RECIPTYPE, nullptr},
      {"unknown class", Recipient(7, "", "pepe@otro.es"), MAPI_E_BAD_RECIPTYPE, nullptr},
  };
  for (Case& c : cases) {
    MapiRecipDesc recips[] = {Recipient(MAPI_CC, "", "marta@ejemplo.es"), c.recip};
    MapiMessage message{};
    message.lpszSubject = const_cast<LPSTR>("x");
    message.nRecipCount = 2;
    message.lpRecips = recips;
    EXPECT_EQ(m_mapi.SendMail(m_session, 0, &message, 0, 0), c.expected) << c.what;
    const auto files = Outbox();
    if (c.expected != SUCCESS_SUCCESS) {
      EXPECT_TRUE(files.empty()) << c.what;
      continue;
    }
    const std::string bytes = Only(files);
    // The 5 skips the newline and "To: ", leaving line at the first character of the value.
    const std::size_t line = bytes.find("\nTo: ") + 5;
    const std::string toLine = bytes.substr(line, bytes.find('\n', line) - line);
    EXPECT_TRUE(toLine.ends_with(c.to)) << c.what << ": " << toLine;
    // Empties the outbox so that the next case again finds exactly one file or none.
    for (const fs::path& f : files) fs::remove(f);
  }
}

// Each case has one defect, and the outbox is checked once at the end, so a file left by any of
// them fails the test.
TEST_F(Send, RefusesMessagesItCannotSendWhole) {
  MapiRecipDesc to[] = {Recipient(MAPI_TO, "", "luis@ejemplo.es")};
  const std::string missing = m_dir.Path("no-existe.txt");
  MapiFileDesc noFile[] = {{0, 0, 0, const_cast<LPSTR>(missing.c_str()), nullptr, nullptr}};
  // A display name does not stand in for the path.
  MapiFileDesc noPath[] = {{0, 0, 0, nullptr, const_cast<LPSTR>("a.txt"), nullptr}};
  // This path exists but is a folder, so a check for existence alone would let it through.
  fs::create_directories(m_dir.Root() / "carpeta");
  const std::string folder = m_dir.Path("carpeta");
  MapiFileDesc aFolder[] = {{0, 0, 0, const_cast<LPSTR>(folder.c_str()), nullptr, nullptr}};
  struct Case {
    const char* what;
    ULONG recipients;
    MapiFileDesc* files;
    ULONG expected;
  } cases[] = {
      {"no recipients", 0, nullptr, MAPI_E_INVALID_RECIPS},
      {"missing attachment", 1, noFile, MAPI_E_ATTACHMENT_NOT_FOUND},
      {"attachment without a path", 1, noPath, MAPI_E_ATTACHMENT_NOT_FOUND},
      {"a folder as attachment", 1, aFolder, MAPI_E_ATTACHMENT_NOT_FOUND},
  };
  for (const Case& c : cases) {
    MapiMessage message{};
    // In the first case the count is 0 while the array pointer is still set, so the count decides.
    message.nRecipCount = c.recipients;
    message.lpRecips = to;
    message.nFileCount = c.files ? 1 : 0;
    message.lpFiles = c.files;
    EXPECT_EQ(m_mapi.SendMail(m_session, 0, &message, 0, 0), c.expected) << c.what;
  }
  EXPECT_EQ(m_mapi.SendMail(m_session, 0, nullptr, 0, 0), S(MAPI_E_FAILURE));
  EXPECT_TRUE(Outbox().empty());
}

}  // namespace
