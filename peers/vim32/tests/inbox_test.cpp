// The inbox as VIM shows it: enumerated in batches with stable references,
// messages opened with their headers, text, attached files (real files)
// and recipients; marked read and removed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "test_support/files.h"
#include "vim_library.h"

// References compare word by word (found by the standard algorithms from
// here, where VIMREF lives).
bool operator==(const VIMREF& a, const VIMREF& b) { return a.dwLow == b.dwLow && a.dwHigh == b.dwHigh; }

namespace {

namespace fs = std::filesystem;

// Makes a Maildir file name whose number is padded with zeros, so that names sort in the order of
// n. Id(1) gives "1741000001.M000001P1Q1.escritorio" and Id(25) starts with "1741000025".
std::string Id(int n) {
  char id[64];
  std::snprintf(id, sizeof id, "17410%05d.M%06dP1Q%d.escritorio", n, n, n);
  return id;
}

// A minimal mail with a text body, for tests that care about the listing and not about the
// contents.
std::string SimpleMail(const std::string& subject) {
  return "From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: " + subject +
         "\nDate: Wed, 5 Mar 1997 10:30:15 +0100\n\nHola.\n";
}


// Wraps the enumeration calls so that tests can compare plain vectors. Fetch gets one batch,
// AllRefs runs through the whole inbox, and OpenFirst opens the first message listed.
class PostOfficeInbox : public VimTest {
 protected:
  // One batch: the references and unread words of up to `asked` messages.
  struct Batch {
    VIMSTATUS status = 0;
    std::vector<VIMREF> refs;
    std::vector<WORD> unread;
    WORD more = 0;
  };
  // The arrays hold ten values, so `asked` must not be above 10. The two descriptors are filled
  // side by side: refs[i] and unread[i] belong to the same message. The position is the caller's
  // and moves on with each call; after a failure the batch has empty lists.
  Batch Fetch(VIMCONTAINER inbox, VIMREF& position, WORD asked = 10) {
    Batch batch;
    VIMREF refs[10] = {};
    WORD unread[10] = {};
    VIMATTRDESC attrs[] = {{VIMA_REF, sizeof(VIMREF), refs}, {VIMA_UNREAD, sizeof(WORD), unread}};
    WORD count = asked;
    batch.status = m_vim.EnumerateMessages(inbox, &position, VIM_FORWARD, 2, attrs, &count, VIM_FILTER_NONE, nullptr,
                                           0, &batch.more);
    if (batch.status == VIMSTS_SUCCESS) {
      batch.refs.assign(refs, refs + count);
      batch.unread.assign(unread, unread + count);
    }
    return batch;
  }

  std::vector<VIMREF> AllRefs(VIMCONTAINER inbox) {
    std::vector<VIMREF> all;
    VIMREF position{};
    for (;;) {
      const Batch batch = Fetch(inbox, position);
      EXPECT_EQ(batch.status, S(VIMSTS_SUCCESS));
      all.insert(all.end(), batch.refs.begin(), batch.refs.end());
      // The test for an empty batch ends the loop even if `more` stays set, as it would after a
      // call that fails or makes no progress.
      if (!batch.more || batch.refs.empty()) return all;
    }
  }

  // Asks for a single message, so the batch holds the first one. With an empty inbox at(0) throws
  // and the test fails there instead of reading past the vector. The reference is handed out for
  // tests that go on to remove or reopen the message.
  VIMMESSAGE OpenFirst(VIMCONTAINER inbox, VIMREF* pRef = nullptr) {
    VIMREF position{};
    const Batch batch = Fetch(inbox, position, 1);
    EXPECT_EQ(batch.refs.size(), 1u);
    VIMMESSAGE message = 0;
    EXPECT_EQ(m_vim.OpenMessage(inbox, batch.refs.at(0), 0, &message), S(VIMSTS_SUCCESS));
    if (pRef) *pRef = batch.refs.at(0);
    return message;
  }
};

TEST_F(PostOfficeInbox, TwentyFiveMessagesComeInBatchesOfTenTenAndFive) {
  // Each third message lies in "cur" with the seen flag S, the others in "new". Of the 25, eight
  // are therefore read (3, 6 and so on up to 24) and 17 unread.
  for (int i = 1; i <= 25; ++i) PutMail((i % 3 ? "new/" : "cur/") + Id(i) + (i % 3 ? "" : ":2,S"), SimpleMail("m"));
  const VIMCONTAINER inbox = Inbox(Open());
  VIMREF position{};
  std::vector<std::size_t> sizes;
  std::vector<WORD> mores, unread;
  for (;;) {
    // The same position goes into each round, which is what makes the next batch start where the
    // last one ended.
    const Batch batch = Fetch(inbox, position);
    ASSERT_EQ(batch.status, S(VIMSTS_SUCCESS));
    sizes.push_back(batch.refs.size());
    mores.push_back(batch.more);
    unread.insert(unread.end(), batch.unread.begin(), batch.unread.end());
    if (!batch.more) break;
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 5}));
  EXPECT_EQ(mores, (std::vector<WORD>{1, 1, 0}));
  // This checks the order as well as the flags: the pattern fits only if the messages of "new" and
  // "cur" come merged by id, and not one folder after the other.
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(unread[i - 1], i % 3 ? 1 : 0) << i;

  // Past the end: nothing, and no more.
  const Batch after = Fetch(inbox, position);
  EXPECT_EQ(after.status, S(VIMSTS_SUCCESS));
  EXPECT_TRUE(after.refs.empty());
  EXPECT_EQ(after.more, 0);
}

TEST_F(PostOfficeInbox, ReferencesStayTheSameFromOneSessionToTheNext) {
  for (int i = 1; i <= 3; ++i) PutMail("new/" + Id(i), SimpleMail("m"));
  const std::vector<VIMREF> first = AllRefs(Inbox(Open()));
  ASSERT_EQ(first.size(), 3u);
  // Equal references would make the comparisons below pass without proving anything.
  EXPECT_FALSE(first[0] == first[1]);
  // Ending and starting the library again drops its handles and sessions, so equal references
  // afterwards must come from the stored messages themselves.
  m_vim.Terminate();
  ASSERT_EQ(m_vim.Initialize(), S(VIMSTS_SUCCESS));
  const VIMCONTAINER inbox = Inbox(Open());
  EXPECT_EQ(AllRefs(inbox), first);

  // Reading a message (its flags change) keeps its reference.
  ASSERT_EQ(m_vim.MarkMessageAsRead(inbox, first[1]), S(VIMSTS_SUCCESS));
  EXPECT_EQ(AllRefs(inbox), first);
  // Marking as read moves the file from "new" to "cur" and adds the flag. The part of the name
  // before the colon stays, and with it the reference.
  EXPECT_TRUE(fs::exists(MaildirPath("cur/" + Id(2) + ":2,S")));
}

TEST_F(PostOfficeInbox, ABatchGoesOnAfterAMessageThatWasRemovedInBetween) {
  for (int i = 1; i <= 4; ++i) PutMail("new/" + Id(i), SimpleMail("m"));
  const VIMCONTAINER inbox = Inbox(Open());
  const std::vector<VIMREF> all = AllRefs(inbox);
  VIMREF position{};
  const Batch first = Fetch(inbox, position, 2);
  ASSERT_EQ(first.refs.size(), 2u);
  // The message removed is the last one delivered, the very one the position refers to. The next
  // batch has to go on after its place although it is no longer in the folder.
  ASSERT_EQ(m_vim.RemoveMessage(inbox, first.refs[1]), S(VIMSTS_SUCCESS));
  const Batch rest = Fetch(inbox, position, 10);
  EXPECT_EQ(rest.refs, (std::vector<VIMREF>{all[2], all[3]}));

  // A position that no enumeration gave out is an error and does not start again from the
  // beginning.
  VIMREF unknown{12345, 678};
  EXPECT_EQ(Fetch(inbox, unknown).status, S(VIMSTS_BAD_PARAM));
}

TEST_F(PostOfficeInbox, OpenedMessageGivesItsHeaders) {
  PutMail("new/" + Id(1),
          "From: =?UTF-8?Q?Luis_P=C3=A9rez?= <luis@ejemplo.es>\nTo: ana@ejemplo.es\n"
          "Subject: =?UTF-8?Q?Reuni=C3=B3n?=\nDate: Wed, 5 Mar 1997 10:30:15 +0100\nImportance: high\n"
          "Disposition-Notification-To: luis@ejemplo.es\nMessage-ID: <uno@ejemplo.es>\n\nHola.\n");
  const VIMMESSAGE message = OpenFirst(Inbox(Open()));
  VIMRECIPIENT sender{};
  char subject[256];
  // Filling the room with 'x' makes the comparison below fail unless the library writes the
  // terminator itself.
  std::memset(subject, 'x', sizeof subject);
  VIMDATE date{};
  // The 9s are values the mail cannot produce, so a word that was not written shows up.
  WORD priority = 9, readReport = 9, deliveryReport = 9;
  char conversation[64] = {};
  VIMATTRDESC attrs[] = {{VIMA_SENDER, sizeof sender, &sender},        {VIMA_SUBJECT, sizeof subject, subject},
                         {VIMA_DATE, sizeof date, &date},              {VIMA_PRIORITY, 2, &priority},
                         {VIMA_READ_REPORT, 2, &readReport},           {VIMA_DELIVERY_REPORT, 2, &deliveryReport},
                         {VIMA_CONVERSATION, sizeof conversation, conversation}};
  ASSERT_EQ(m_vim.GetMessageHeader(message, std::size(attrs), attrs), S(VIMSTS_SUCCESS));
  EXPECT_EQ(sender.dwEntityType, VIM_ENTITY_PERSON);
  EXPECT_STREQ(sender.szDisplayName, "Luis P\xE9rez");
  // The mail holds a bare Internet address; VIM shows it with the post office's gateway added
  // after " at ".
  EXPECT_STREQ(sender.address.szAddress, "luis@ejemplo.es at Internet-Mail");
  EXPECT_STREQ(subject, "Reuni\xF3n");
  // The bytes are year, month and day: 0x07CD is 1997, then 03 and 05.
  EXPECT_EQ(date.dwDate, 0x07CD0305u);
  // The bytes are hour, minute and second: 0x0A is 10, 0x1E is 30 and 0x0F is 15, the time written
  // in the mail's Date line.
  EXPECT_EQ(date.dwTime, 0x0A1E0F00u);
  EXPECT_EQ(priority, VIM_PRIORITY_HIGH);
  EXPECT_EQ(readReport, 1);
  EXPECT_EQ(deliveryReport, 0);
  // The mail names no earlier message, so its own Message-ID, without the angle brackets, stands
  // for the conversation.
  EXPECT_STREQ(conversation, "uno@ejemplo.es");

  // A text longer than its room is cut, with its terminator.
  char small[5];
  VIMATTRDESC cut{VIMA_SUBJECT, sizeof small, small};
  ASSERT_EQ(m_vim.GetMessageHeader(message, 1, &cut), S(VIMSTS_SUCCESS));
  EXPECT_STREQ(small, "Reun");

  // Nothing is written when one descriptor cannot be served.
  VIMATTRDESC wrong[] = {{VIMA_SUBJECT, sizeof subject, subject}, {VIMA_PRIORITY, 1, &priority}};
  // The buffer still holds text from the call above; cleared, it shows whether the next call
  // writes to it.
  std::memset(subject, 0, sizeof subject);
  // The faulty descriptor is the second one, with one byte for a WORD. The subject can stay empty
  // only if both are checked before the first is written.
  EXPECT_EQ(m_vim.GetMessageHeader(message, 2, wrong), S(VIMSTS_BAD_PARAM));
  EXPECT_STREQ(subject, "");
  VIMATTRDESC unknown{4242, 2, &priority};
  EXPECT_EQ(m_vim.GetMessageHeader(message, 1, &unknown), S(VIMSTS_NOT_SUPPORTED));
}

// Follows one message with a text and two attached files from opening to removal: the items and
// their files on disk, the text read in pieces, the recipients of each class, and what is left
// once the message is in the trash.
TEST_F(PostOfficeInbox, AttachedFilesAreRealPrivateFilesThatGoWithTheMessage) {
  PutMail("new/" + Id(1),
          "From: marta@ejemplo.es\nTo: ana@ejemplo.es\nCc: Luis <luis@ejemplo.es>, equipo@ejemplo.es\n"
          "Bcc: jefe@ejemplo.es\nSubject: Fotos\n"
          "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n"
          "--b\nContent-Type: text/plain; charset=utf-8\n\n\xC2\xA1Hola!\nOs mando el plan.\n"
          "--b\nContent-Type: text/plain; name=\"plan.txt\"\nContent-Disposition: attachment; filename=\"plan.txt\"\n\n"
          "08:30 salida\n"
          "--b\nContent-Type: image/png\nContent-Disposition: attachment; filename=\"../../mapa.png\"\n"
          "Content-Transfer-Encoding: base64\n\niVBORw==\n"
          "--b--\n");
  const VIMCONTAINER inbox = Inbox(Open());
  VIMREF ref{};
  const VIMMESSAGE message = OpenFirst(inbox, &ref);

  std::vector<VIMITEMRECORD> items;
  VIMREF position{};
  for (;;) {
    VIMITEMRECORD item{};
    // Room for one item per call, so the position has to carry the loop through all three.
    WORD count = 1, more = 0;
    ASSERT_EQ(m_vim.EnumerateItems(message, &position, VIM_FORWARD, &count, &item, VIM_FILTER_NONE, nullptr, &more),
              S(VIMSTS_SUCCESS));
    if (count == 0) break;
    items.push_back(item);
    if (!more) break;
  }
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].dwClass, VIM_ITEM_TEXT);
  EXPECT_EQ(items[1].dwClass, VIM_ITEM_FILE);
  EXPECT_STREQ(items[1].szName, "plan.txt");
  EXPECT_STREQ(items[1].szLabel, "text/plain");
  EXPECT_STREQ(items[2].szName, "mapa.png") << "a name never reaches outside its folder";
  EXPECT_STREQ(items[2].szLabel, "image/png");
  const fs::path plan = items[1].szFileName, map = items[2].szFileName;
  // Two steps up from the file: each message has a folder of its own inside the user's Attachments
  // folder.
  EXPECT_EQ(plan.parent_path().parent_path(), m_dir.Root() / "po" / "ana" / "Attachments");
  // The line break before a MIME boundary belongs to the boundary, so the file ends without one.
  EXPECT_EQ(ReadWholeFile(plan), "08:30 salida");
  // The base64 text "iVBORw==" stands for the four bytes 0x89, 'P', 'N' and 'G'.
  EXPECT_EQ(ReadWholeFile(map), std::string("\x89PNG", 4));
  struct stat st {};
  ASSERT_EQ(stat(plan.c_str(), &st), 0);
  // The file can be read and written by its owner alone, and its folder, tested next, entered by
  // the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(plan.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The text item, in the room given, until a read delivers nothing.
  VIMITEM text = 0;
  ASSERT_EQ(m_vim.OpenItem(message, items[0].ref, VIM_TYPE_TEXT, VIM_CHARSET_ANSI, &text), S(VIMSTS_SUCCESS));
  std::string body;
  // The text has 25 bytes, so seven at a time take at least four reads, and the pieces must join
  // without loss.
  char chunk[7];
  for (;;) {
    // The size goes in as the room and comes back as the bytes delivered, hence a new descriptor
    // for each read.
    VIMBUFFERDESC buffer{sizeof chunk, chunk, 0, 0};
    ASSERT_EQ(m_vim.ReadItem(text, &buffer), S(VIMSTS_SUCCESS));
    ASSERT_LE(buffer.dwSize, sizeof chunk);
    if (buffer.dwSize == 0) break;
    body.append(chunk, buffer.dwSize);
  }
  // Two conversions show here: the UTF-8 pair C2 A1 becomes the single byte A1, and the line feed
  // becomes CR LF.
  EXPECT_EQ(body, "\xA1Hola!\r\nOs mando el plan.");
  EXPECT_EQ(m_vim.CloseItem(text), S(VIMSTS_SUCCESS));
  VIMITEM other = 0;
  // An unknown character set or type is not supported, while a reference to an item the message
  // does not have is a bad parameter.
  EXPECT_EQ(m_vim.OpenItem(message, items[0].ref, VIM_TYPE_TEXT, 3, &other), S(VIMSTS_NOT_SUPPORTED));
  EXPECT_EQ(m_vim.OpenItem(message, items[0].ref, "VIM_RTF", VIM_CHARSET_ANSI, &other), S(VIMSTS_NOT_SUPPORTED));
  EXPECT_EQ(m_vim.OpenItem(message, {9, 0}, VIM_TYPE_TEXT, VIM_CHARSET_ANSI, &other), S(VIMSTS_BAD_PARAM));

  // Recipients of each class.
  const struct {
    WORD wClass;
    std::vector<std::string> addresses;
  } classes[] = {{VIM_RECIPIENT_TO, {"ana@ejemplo.es at Internet-Mail"}},
                 {VIM_RECIPIENT_CC, {"luis@ejemplo.es at Internet-Mail", "equipo@ejemplo.es at Internet-Mail"}},
                 {VIM_RECIPIENT_BCC, {"jefe@ejemplo.es at Internet-Mail"}}};
  for (const auto& c : classes) {
    std::vector<std::string> addresses;
    // Each class is enumerated from its own start, so the position is new for each one.
    VIMREF at{};
    for (;;) {
      VIMRECIPIENT r{};
      VIMATTRDESC attr{VIMA_RECIPIENT, sizeof r, &r};
      WORD count = 1, more = 0;
      ASSERT_EQ(m_vim.EnumerateRecipients(message, c.wClass, &at, VIM_FORWARD, 1, &attr, &count, &more),
                S(VIMSTS_SUCCESS));
      if (count == 0) break;
      addresses.push_back(r.address.szAddress);
      if (!more) break;
    }
    EXPECT_EQ(addresses, c.addresses) << c.wClass;
  }
  EXPECT_EQ(m_vim.CloseMessage(message), S(VIMSTS_SUCCESS));

  // Opening again finds the files there; removing the message takes them away.
  const VIMMESSAGE again = OpenFirst(inbox);
  // The path noted at the first opening still holds, so the same message gets the same folder and
  // file names each time it is opened.
  EXPECT_EQ(ReadWholeFile(plan), "08:30 salida");
  EXPECT_EQ(m_vim.CloseMessage(again), S(VIMSTS_SUCCESS));
  ASSERT_EQ(m_vim.RemoveMessage(inbox, ref), S(VIMSTS_SUCCESS));
  // The message's whole attachment folder goes, not just the files in it.
  EXPECT_FALSE(fs::exists(plan.parent_path()));
  EXPECT_EQ(std::distance(fs::directory_iterator(MaildirPath(".Trash/cur")), fs::directory_iterator()), 1);
  // The message still exists in the trash, but references are looked up in the inbox, so the three
  // calls that follow no longer find it.
  EXPECT_EQ(m_vim.RemoveMessage(inbox, ref), S(VIMSTS_NO_SUCH_MESSAGE));
  EXPECT_EQ(m_vim.MarkMessageAsRead(inbox, ref), S(VIMSTS_NO_SUCH_MESSAGE));
  VIMMESSAGE gone = 0;
  EXPECT_EQ(m_vim.OpenMessage(inbox, ref, 0, &gone), S(VIMSTS_NO_SUCH_MESSAGE));
}

// Puts a symbolic link in the place of an attachment file and opens the message again. The new
// file must take the link's place, and the file the link points to must keep its text.
TEST_F(PostOfficeInbox, ALinkWhereAnAttachmentGoesIsReplacedNotFollowed) {
  PutMail("new/" + Id(1),
          "From: marta@ejemplo.es\nSubject: Plan\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n"
          "--b\nContent-Type: text/plain\n\nHola\n--b\nContent-Type: text/plain\n"
          "Content-Disposition: attachment; filename=\"plan.txt\"\n\n08:30 salida\n--b--\n");
  const VIMCONTAINER inbox = Inbox(Open());
  VIMREF ref{};
  // Opening writes the attachment file and closing leaves it there, which gives the test a real
  // path to work with.
  m_vim.CloseMessage(OpenFirst(inbox, &ref));
  const fs::path folder = m_dir.Root() / "po" / "ana" / "Attachments";
  // The inbox holds one message, so the first folder found is the one that belongs to it.
  const fs::path messageFolder = *fs::directory_iterator(folder);
  const fs::path file = messageFolder / "1-plan.txt";
  ASSERT_TRUE(fs::exists(file));
  fs::remove(file);
  m_dir.Write("victim.txt", "keep me");
  fs::create_symlink(m_dir.Path("victim.txt"), file);

  // The second opening writes the attachment again, this time with the link in the way.
  m_vim.CloseMessage(OpenFirst(inbox));
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(ReadWholeFile(file), "08:30 salida");
  // Had the text been written through the link, this file would now hold "08:30 salida".
  EXPECT_EQ(m_dir.Read("victim.txt"), "keep me");
}

TEST_F(PostOfficeInbox, TheTraceShowsEveryEnumeration) {
  for (int i = 1; i <= 12; ++i) PutMail("new/" + Id(i), SimpleMail("m"));
  // The variable is set before the first enumeration, so that both batches reach the trace.
  m_env.Set("KD_VIM32_TRACE", m_dir.Path("trace.txt"));
  AllRefs(Inbox(Open()));
  // Twelve messages in rooms of ten give 10 with more to come, then 2. The whole file is compared,
  // so a line from any other call would fail the test.
  EXPECT_EQ(m_dir.Read("trace.txt"),
            "VIMEnumerateMessages asked=10 delivered=10 more=1 status=0\n"
            "VIMEnumerateMessages asked=10 delivered=2 more=0 status=0\n");
  struct stat st {};
  ASSERT_EQ(stat(m_dir.Path("trace.txt").c_str(), &st), 0);
  // Like the attachment files, the trace is open to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
