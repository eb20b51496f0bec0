// Messages put together through VIM are delivered to the user's outbox
// folder, with their recipients resolved through the gateways, the post
// office's users and its address books.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mailbox/mime.h"
#include "vim_library.h"

namespace {

namespace fs = std::filesystem;

// Builds a recipient from a book, a display name and an address; an empty string leaves its field
// empty, and which fields are filled decides how the library looks the person up.
VIMRECIPIENT Person(const std::string& book, const std::string& name, const std::string& address) {
  VIMRECIPIENT r{};
  r.dwEntityType = VIM_ENTITY_PERSON;
  r.dwNameCharSet = VIM_CHARSET_ANSI;
  r.address.dwCharSet = VIM_CHARSET_ANSI;
  // std::string::copy writes no terminator. The zeroed struct and the byte held back in each copy
  // keep the three fields terminated, and longer text is cut.
  book.copy(r.szBookName, sizeof r.szBookName - 1);
  name.copy(r.szDisplayName, sizeof r.szDisplayName - 1);
  address.copy(r.address.szAddress, sizeof r.address.szAddress - 1);
  return r;
}

// Adds an open session for ana and short forms of the calls that build a message. What the tests
// send is read back from her outbox folder, not through VIM.
class PostOfficeSend : public VimTest {
 protected:
  void SetUp() override {
    // The base must run first: Open() needs the post office on disk and the library initialised.
    VimTest::SetUp();
    m_session = Open();
  }

  VIMMESSAGE Create() {
    VIMMESSAGE message = 0;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_EQ(m_vim.CreateMessage(m_session, VIM_TYPE_MAIL, &message), S(VIMSTS_SUCCESS));
    return message;
  }
  VIMSTATUS AddText(VIMMESSAGE message, const std::string& text) {
    // The descriptor points into this local copy, which is gone when AddText returns, so the
    // library has to take the text during the call. The size counts the bytes without a
    // terminator.
    std::string copy = text;
    const VIMBUFFERDESC buffer{static_cast<DWORD>(copy.size()), copy.data(), 0, 0};
    return m_vim.SetMessageItem(message, VIM_ITEM_TEXT, VIM_TYPE_UNWRAPPED_TEXT, nullptr, 0, &buffer);
  }
  VIMSTATUS SetWord(VIMMESSAGE message, DWORD attribute, WORD value) {
    return m_vim.SetMessageHeader(message, attribute, sizeof value, &value);
  }
  VIMSTATUS To(VIMMESSAGE message, const VIMRECIPIENT& person, WORD wClass = VIM_RECIPIENT_TO) {
    return m_vim.SetMessageRecipient(message, wClass, &person);
  }

  // The messages of the outbox, oldest first.
  std::vector<std::string> Outbox() const {
    std::vector<fs::path> files;
    const fs::path folder = MaildirPath(".Outbox/new");
    // SetUp makes no outbox, so before the first delivery the folder is missing and the list is
    // empty; iterating over it would throw.
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // A directory is listed in no fixed order. Sorting by path gives oldest first as long as the
    // file names sort by time.
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
  }

  // Not closed by the fixture; the last Terminate, in TearDown, ends it.
  VIMSESSION m_session = 0;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Shows each address as "name <address>", or bare when it has no name, so that a whole list is
// compared at once, order included.
std::vector<std::string> Addresses(const std::vector<mailbox::MailAddress>& list) {
  std::vector<std::string> shown;
  for (const mailbox::MailAddress& a : list)
    shown.push_back(a.name.empty() ? a.address : a.name + " <" + a.address + ">");
  return shown;
}

TEST_F(PostOfficeSend, MessageReachesTheOutboxWithItsRecipientsResolved) {
  const VIMMESSAGE message = Create();
  // The text goes in as single-byte ANSI, where \xF3 is an accented o, and is expected back as
  // UTF-8, where that letter takes two bytes.
  const char subject[] = "Reuni\xF3n del lunes y m\xE1s";
  // Sixteen bytes end after "Reunión del lune", so the rest of the string must not reach the
  // subject.
  ASSERT_EQ(m_vim.SetMessageHeader(message, VIMA_SUBJECT, 16, subject), S(VIMSTS_SUCCESS)) << "the size counts";
  ASSERT_EQ(SetWord(message, VIMA_PRIORITY, VIM_PRIORITY_HIGH), S(VIMSTS_SUCCESS));
  ASSERT_EQ(SetWord(message, VIMA_READ_REPORT, 1), S(VIMSTS_SUCCESS));
  ASSERT_EQ(SetWord(message, VIMA_SAVE_COPY, 1), S(VIMSTS_SUCCESS));
  // The form is "address at gateway"; the gateway part is taken off before delivery.
  ASSERT_EQ(To(message, Person("", "Luis", "luis@ejemplo.es at Internet-Mail")), S(VIMSTS_SUCCESS));
  ASSERT_EQ(To(message, Person("", "", "jefe@otro.es at correo-x")), S(VIMSTS_SUCCESS)) << "gateways aside case";
  ASSERT_EQ(To(message, Person("", "", "MARTA"), VIM_RECIPIENT_CC), S(VIMSTS_SUCCESS)) << "a user by login";
  // The book gives Luis Pérez with the login luis, which is resolved in turn to that user's
  // address.
  ASSERT_EQ(To(message, Person("Oficina", "luis", ""), VIM_RECIPIENT_CC), S(VIMSTS_SUCCESS)) << "a book entry";
  // This entry's address names a gateway itself, so a book's result goes through the same
  // resolution as a typed address.
  ASSERT_EQ(To(message, Person("Internet", "Equipo de proyecto", ""), VIM_RECIPIENT_BCC), S(VIMSTS_SUCCESS));
  ASSERT_EQ(To(message, Person("", "", "directo@ejemplo.es")), S(VIMSTS_SUCCESS));
  ASSERT_EQ(AddText(message, "L\xEDnea 1\r\nL\xEDnea 2"), S(VIMSTS_SUCCESS));
  // Text items are joined in order with nothing put between them, so this one brings its own line
  // break. The body then has LF line ends and a final one.
  ASSERT_EQ(AddText(message, "\r\nAna"), S(VIMSTS_SUCCESS));
  ASSERT_EQ(m_vim.SendMessage(message, nullptr, 0), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.CloseMessage(message), S(VIMSTS_INVALID_OBJECT)) << "a sent message is closed by VIM";

  const auto outbox = Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  const auto mail = mailbox::ParseMime(outbox[0]);
  ASSERT_TRUE(mail);
  // The literal is split because the letter a is a hex digit and would be read as part of the \xAD
  // escape.
  EXPECT_EQ(mail->from.name, "Ana Garc\xC3\xAD" "a");
  EXPECT_EQ(mail->from.address, "ana@ejemplo.es");
  EXPECT_EQ(mail->subject, "Reuni\xC3\xB3n del lune");
  // Recipients keep the order in which they were added within their class: the last one comes
  // third here although Cc and Bcc entries were set before it.
  EXPECT_EQ(Addresses(mail->to), (std::vector<std::string>{"Luis <luis@ejemplo.es>", "jefe@otro.es",
                                                            "directo@ejemplo.es"}));
  EXPECT_EQ(Addresses(mail->cc), (std::vector<std::string>{"Marta Ruiz <marta@ejemplo.es>",
                                                            "Luis P\xC3\xA9rez <luis@ejemplo.es>"}));
  // The outbox file keeps the Bcc list, which whoever sends it on needs in order to reach these
  // people.
  EXPECT_EQ(Addresses(mail->bcc), std::vector<std::string>{"Equipo de proyecto <equipo@ejemplo.es>"});
  EXPECT_EQ(mail->importance, mailbox::MailImportance::High);
  EXPECT_TRUE(mail->receiptRequested);
  EXPECT_EQ(mail->body, "L\xC3\xADnea 1\nL\xC3\xADnea 2\nAna\n");
}

TEST_F(PostOfficeSend, RecipientsNobodyCanReachAreRefused) {
  const VIMMESSAGE message = Create();
  // In order: a gateway the office doesn't list, a known gateway with no full address before it,
  // an unknown login, a display name alone, a name missing from a known book, and a book that
  // doesn't exist.
  struct Case {
    VIMRECIPIENT person;
    VIMSTATUS status;
  } cases[] = {
      {Person("", "", "luis@ejemplo.es at Paloma"), VIMSTS_GATEWAY_REFUSED},
      {Person("", "", "pepe at Internet-Mail"), VIMSTS_UNKNOWN_RECIPIENT},
      {Person("", "", "pepe"), VIMSTS_UNKNOWN_RECIPIENT},
      {Person("", "Pepe", ""), VIMSTS_UNKNOWN_RECIPIENT},
      {Person("Oficina", "pepe", ""), VIMSTS_UNKNOWN_RECIPIENT},
      {Person("Otra", "luis", ""), VIMSTS_NO_SUCH_BOOK},
  };
  for (const Case& c : cases) EXPECT_EQ(To(message, c.person), c.status) << c.person.address.szAddress;
  VIMRECIPIENT luis = Person("", "", "luis");
  // The person is valid here, so only the recipient class can be the cause.
  EXPECT_EQ(m_vim.SetMessageRecipient(message, 98, &luis), S(VIMSTS_BAD_PARAM));

  // Nobody to send to: the message stays open for its caller.
  EXPECT_EQ(m_vim.SendMessage(message, nullptr, 0), S(VIMSTS_NO_RECIPIENTS));
  EXPECT_EQ(m_vim.CloseMessage(message), S(VIMSTS_SUCCESS));
  EXPECT_TRUE(Outbox().empty());
}

TEST_F(PostOfficeSend, WithoutGatewaysOnlyTheOfficeIsReached) {
  const VIMMESSAGE message = Create();
  ASSERT_EQ(SetWord(message, VIMA_ALLOW_GATEWAY, 0), S(VIMSTS_SUCCESS));
  // The recipient is accepted although gateways are off; the ban is applied when the message is
  // sent.
  ASSERT_EQ(To(message, Person("", "", "luis@ejemplo.es at Internet-Mail")), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.SendMessage(message, nullptr, 0), S(VIMSTS_GATEWAY_REFUSED));
  // A refused send leaves the message open, so the caller still has to close it.
  EXPECT_EQ(m_vim.CloseMessage(message), S(VIMSTS_SUCCESS));

  const VIMMESSAGE office = Create();
  ASSERT_EQ(SetWord(office, VIMA_ALLOW_GATEWAY, 0), S(VIMSTS_SUCCESS));
  ASSERT_EQ(To(office, Person("", "", "luis")), S(VIMSTS_SUCCESS));
  EXPECT_EQ(m_vim.SendMessage(office, nullptr, 0), S(VIMSTS_SUCCESS));
  // One file for two sends: the refused message left nothing in the outbox.
  EXPECT_EQ(Outbox().size(), 1u);
}

TEST_F(PostOfficeSend, AFileItemAttachesARealFile) {
  m_dir.Write("plan.txt", "08:30 salida");
  const VIMMESSAGE message = Create();
  ASSERT_EQ(To(message, Person("", "", "luis")), S(VIMSTS_SUCCESS));
  // With no name given, the attachment takes the last part of the path, plan.txt.
  ASSERT_EQ(m_vim.SetMessageItem(message, VIM_ITEM_FILE, nullptr, m_dir.Path("plan.txt").c_str(), 0, nullptr),
            S(VIMSTS_SUCCESS));
  // The file is checked when the item is set, not at sending, and a refused item doesn't spoil the
  // message: it is still sent below.
  EXPECT_EQ(m_vim.SetMessageItem(message, VIM_ITEM_FILE, nullptr, m_dir.Path("nada.txt").c_str(), 0, nullptr),
            S(VIMSTS_FILE_UNREADABLE));
  // An empty relative path gives the scratch folder itself, which exists but is no file to attach.
  EXPECT_EQ(m_vim.SetMessageItem(message, VIM_ITEM_FILE, nullptr, m_dir.Path("").c_str(), 0, nullptr),
            S(VIMSTS_FILE_UNREADABLE));
  EXPECT_EQ(m_vim.SetMessageItem(message, 7, nullptr, nullptr, 0, nullptr), S(VIMSTS_NOT_SUPPORTED));
  ASSERT_EQ(m_vim.SendMessage(message, nullptr, 0), S(VIMSTS_SUCCESS));
  const auto outbox = Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  // MIME allows the parameter with or without quotes, so both are accepted.
  EXPECT_TRUE(Has(outbox[0], "filename=plan.txt") || Has(outbox[0], "filename=\"plan.txt\"")) << outbox[0];
  // The 12 bytes of "08:30 salida" make exactly 16 base64 characters, with no padding to look for.
  EXPECT_TRUE(Has(outbox[0], "MDg6MzAgc2FsaWRh")) << "the file's content, in base64\n" << outbox[0];
}

TEST_F(PostOfficeSend, HeadersTakeTheirOwnShapes) {
  const VIMMESSAGE message = Create();
  const WORD word = 1;
  // A word attribute takes two bytes; four are refused although the pointer is good.
  EXPECT_EQ(m_vim.SetMessageHeader(message, VIMA_PRIORITY, 4, &word), S(VIMSTS_BAD_PARAM));
  EXPECT_EQ(m_vim.SetMessageHeader(message, VIMA_SUBJECT, 4, nullptr), S(VIMSTS_BAD_PARAM));
  EXPECT_EQ(m_vim.SetMessageHeader(message, VIMA_DATE, 2, &word), S(VIMSTS_NOT_SUPPORTED));
  // Null is accepted with size zero, which sets an empty subject; the same null with size 4 was
  // refused above.
  EXPECT_EQ(m_vim.SetMessageHeader(message, VIMA_SUBJECT, 0, nullptr), S(VIMSTS_SUCCESS));
  VIMMESSAGE other = 0;
  EXPECT_EQ(m_vim.CreateMessage(m_session, "VIM_NOTE", &other), S(VIMSTS_NOT_SUPPORTED));
  EXPECT_EQ(m_vim.CreateMessage(m_session + 100, VIM_TYPE_MAIL, &other), S(VIMSTS_INVALID_OBJECT));
}

}  // namespace
