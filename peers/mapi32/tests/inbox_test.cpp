/*
 * Drives the inbox calls of the loaded library (find, read, delete, free) against a real Maildir
 * and compares the results with the files on disk. The Inbox fixture stores three messages and
 * logs on to Ana's profile; the tests name messages by id, which is the file name without its
 * ":2," flag suffix. Several tests change the folder directly between calls, as another mail
 * program would. Messages that were read must be given back with FreeBuffer, and attachment files
 * are deleted separately.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "mapi_fixture.h"
#include "os/internal/mapi_limits.h"
#include "test_support/files.h"

namespace {
namespace fs = std::filesystem;

// Each header here feeds an expectation. Received and Date lie two minutes apart to show which one
// is used, and the References id differs from the message's own. The encoded subject holds a euro
// sign, which code page 1252 has, and a Greek omega, which it lacks.
const char kMeeting[] =
    "Received: by mx.ejemplo.es; Wed, 5 Mar 2025 10:31:12 +0100\n"
    "From: =?UTF-8?Q?Luis_P=C3=A9rez?= <luis@ejemplo.es>\n"
    "To: =?UTF-8?Q?Ana_Garc=C3=ADa?= <ana@ejemplo.es>\n"
    "Cc: marta@ejemplo.es\n"
    "Bcc: Pepe <pepe@otro.es>\n"
    "Subject: =?UTF-8?Q?Reuni=C3=B3n_=E2=82=AC_=CE=A9?=\n"
    "Date: Wed, 5 Mar 2025 10:29:40 +0100\n"
    "Message-ID: <reunion-1@ejemplo.es>\n"
    "References: <hilo-0@ejemplo.es>\n"
    "Disposition-Notification-To: luis@ejemplo.es\n"
    "Content-Type: text/plain; charset=utf-8\n"
    "Content-Transfer-Encoding: 8bit\n"
    "\n"
    "Hola Ana:\n"
    "\xC2\xBFNos vemos el lunes?\n";

// The second file name tries to climb out of its folder, and its base64 content decodes to the
// bytes 00 FF 10, so any handling as a C string would lose it at the first byte.
const char kTwoFiles[] =
    "From: marta@ejemplo.es\n"
    "To: ana@ejemplo.es\n"
    "Subject: Fotos\n"
    "Date: Thu, 6 Mar 2025 09:00:00 +0100\n"
    "Content-Type: multipart/mixed; boundary=b\n"
    "\n"
    "--b\n"
    "Content-Type: text/plain\n"
    "\n"
    "Van dos.\n"
    "--b\n"
    "Content-Type: text/plain\n"
    "Content-Disposition: attachment; filename=\"lista de la compra.txt\"\n"
    "\n"
    "pan\n"
    "--b\n"
    "Content-Type: application/octet-stream\n"
    "Content-Disposition: attachment; filename=\"../../foto.jpg\"\n"
    "Content-Transfer-Encoding: base64\n"
    "\n"
    "AP8Q\n"
    "--b--\n";

// Has neither Date nor Received, so its date has to come from the file itself.
const char kPlain[] = "From: luis@ejemplo.es\nSubject: Sin fecha\n\nnada\n";

// Logged on to an inbox of three messages: M1 unread in new/, M2 already seen in cur/, and M3
// unread in new/. The numbers that start their names rise in that order, which is the order the
// walk must follow.
class Inbox : public MapiTest {
 protected:
  // The base SetUp has to run first: it writes the profile file that LogOn needs and makes the
  // folders the mails go into.
  void SetUp() override {
    MapiTest::SetUp();
    PutMail("new/1741167072.M1P1Q1.mx", kMeeting);
    PutMail("cur/1741230000.M2P1Q1.mx:2,S", kTwoFiles);
    PutMail("new/1741300000.M3P1Q1.mx", kPlain);
    m_session = LogOn();
  }
  // Runs before the fixture's members are destroyed, so the session ends while the library is
  // still loaded and the scratch folder exists.
  void TearDown() override { m_mapi.Logoff(m_session, 0, 0, 0); }

  // The seed and id may be the same buffer; the tests walk the inbox that way.
  ULONG Next(const char* seed, char* id, FLAGS flags = MAPI_LONG_MSGID) {
    return m_mapi.FindNext(m_session, 0, nullptr, const_cast<LPSTR>(seed), flags, 0, id);
  }
  // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. Callers
  // therefore check for null themselves, and they own the message until they call FreeBuffer.
  lpMapiMessage Read(const char* id, FLAGS flags) {
    lpMapiMessage message = nullptr;
    EXPECT_EQ(m_mapi.ReadMail(m_session, 0, const_cast<LPSTR>(id), flags, 0, &message), S(SUCCESS_SUCCESS)) << id;
    return message;
  }

  LHANDLE m_session = 0;
};

TEST_F(Inbox, FindNextWalksTheInboxInIdOrder) {
  // Starts with leftover text to show that the seed, not the old content of the output buffer,
  // decides where the walk begins.
  char id[KD_MAPI_LONG_MSGID_SIZE] = "x";
  ASSERT_EQ(Next("", id), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741167072.M1P1Q1.mx");
  ASSERT_EQ(Next(id, id), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741230000.M2P1Q1.mx");
  ASSERT_EQ(Next(id, id), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741300000.M3P1Q1.mx");
  EXPECT_EQ(Next(id, id), S(MAPI_E_NO_MESSAGES));

  // A null seed starts from the beginning, just as an empty one does.
  ASSERT_EQ(Next(nullptr, id), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741167072.M1P1Q1.mx");
  // A seed must be a whole id; the first digits of one are refused rather than matched to the
  // nearest message.
  EXPECT_EQ(Next("1741167072", id), S(MAPI_E_INVALID_MESSAGE));
  ASSERT_EQ(Next("1741167072.M1P1Q1.mx", id, MAPI_LONG_MSGID | MAPI_UNREAD_ONLY), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741300000.M3P1Q1.mx");  // the seen one is passed over
  // With a null seed and no type this would return M1, so it is the message type that leaves
  // nothing to find.
  EXPECT_EQ(m_mapi.FindNext(m_session, 0, const_cast<LPSTR>("IPC.Informe"), nullptr, MAPI_LONG_MSGID, 0, id),
            S(MAPI_E_NO_MESSAGES));
}

TEST_F(Inbox, FindNextOnAnEmptyInboxHasNoMessages) {
  LHANDLE other = 0;
  // Luis has a Maildir of his own, made by this logon, so the messages in Ana's store must not
  // show up in his session.
  ASSERT_EQ(m_mapi.Logon(0, const_cast<LPSTR>("Luis"), nullptr, 0x1012, 0, &other), S(SUCCESS_SUCCESS));
  char id[KD_MAPI_LONG_MSGID_SIZE] = "";
  EXPECT_EQ(m_mapi.FindNext(other, 0, nullptr, id, MAPI_LONG_MSGID, 0, id), S(MAPI_E_NO_MESSAGES));
  m_mapi.Logoff(other, 0, 0, 0);
}

TEST_F(Inbox, FindNextNeverWritesPastTheCallersBuffer) {
  const std::string longId = "1741400000.M4P1Q1." + std::string(60, 'h');  // 78 bytes: too long for 64
  const std::string longest(254, '9');                                     // the longest file name there is
  // Both names sort after M3: "17414" follows "17413", and the nines come last. Asking for what
  // follows M3 therefore meets longId first and the 254-byte name next.
  PutMail("new/" + longId, kPlain);
  PutMail("new/" + longest, kPlain);
  struct Case {
    FLAGS flags;
    std::size_t room;
    ULONG expected;
  } cases[] = {{0, KD_MAPI_SHORT_MSGID_SIZE, MAPI_E_FAILURE}, {MAPI_LONG_MSGID, KD_MAPI_LONG_MSGID_SIZE, SUCCESS_SUCCESS}};
  for (const Case& c : cases) {
    // The 16 '#' past the room offered act as a guard; a single byte written too far would change
    // them. The short buffer cannot hold the 78-byte id, and the call must then fail instead of
    // cutting it.
    std::string buffer(c.room + 16, '#');
    EXPECT_EQ(Next("1741300000.M3P1Q1.mx", buffer.data(), c.flags), c.expected) << c.flags;
    EXPECT_EQ(buffer.substr(c.room), std::string(16, '#')) << c.flags;
    if (c.expected == SUCCESS_SUCCESS) {
      EXPECT_STREQ(buffer.c_str(), longId.c_str());
      // Here the id just returned is the seed, and the longest name has to fit together with its
      // terminating null.
      ASSERT_EQ(Next(longId.c_str(), buffer.data(), c.flags), S(SUCCESS_SUCCESS));
      EXPECT_STREQ(buffer.c_str(), longest.c_str());
      EXPECT_EQ(buffer.substr(c.room), std::string(16, '#'));
    }
  }
}

TEST_F(Inbox, ReadWithPeekHandsOutTheMessageAndLeavesItUnread) {
  lpMapiMessage m = Read("1741167072.M1P1Q1.mx", MAPI_PEEK);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Str(m->lpszSubject), "Reuni\xF3n \x80 ?");  // outside code page 1252: '?'
  // The stored body has bare line feeds; the caller gets CR LF, and the two UTF-8 bytes C2 BF
  // become the single byte BF.
  EXPECT_EQ(Str(m->lpszNoteText), "Hola Ana:\r\n\xBFNos vemos el lunes?\r\n");
  EXPECT_EQ(m->lpszMessageType, nullptr);
  // Taken from Received (10:31), not from Date (10:29).
  EXPECT_EQ(Str(m->lpszDateReceived), "2025/03/05 10:31");
  // The id in References, without its angle brackets, stands for the conversation; the message's
  // own id would be reunion-1.
  EXPECT_EQ(Str(m->lpszConversationID), "hilo-0@ejemplo.es");
  // Compared as a whole, so a stray extra flag fails too. The receipt flag comes from
  // Disposition-Notification-To.
  EXPECT_EQ(m->flFlags, static_cast<FLAGS>(MAPI_UNREAD | MAPI_RECEIPT_REQUESTED));
  ASSERT_NE(m->lpOriginator, nullptr);
  EXPECT_EQ(m->lpOriginator->ulRecipClass, static_cast<ULONG>(MAPI_ORIG));
  EXPECT_EQ(Str(m->lpOriginator->lpszName), "Luis P\xE9rez");
  EXPECT_EQ(Str(m->lpOriginator->lpszAddress), "SMTP:luis@ejemplo.es");
  // Recipients come in the order To, Cc, Bcc. Marta's header has no display name, so her address
  // serves as the name, without the "SMTP:" that the address field carries. The literal "Garc\xED"
  // "a" is split because the letter a would otherwise be read as part of the hex escape.
  struct Recipient {
    ULONG recipClass;
    const char* name;
    const char* address;
  } expected[] = {{MAPI_TO, "Ana Garc\xED" "a", "SMTP:ana@ejemplo.es"},
                  {MAPI_CC, "marta@ejemplo.es", "SMTP:marta@ejemplo.es"},
                  {MAPI_BCC, "Pepe", "SMTP:pepe@otro.es"}};
  ASSERT_EQ(m->nRecipCount, std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(m->lpRecips[i].ulRecipClass, expected[i].recipClass) << i;
    EXPECT_EQ(Str(m->lpRecips[i].lpszName), expected[i].name) << i;
    EXPECT_EQ(Str(m->lpRecips[i].lpszAddress), expected[i].address) << i;
  }
  EXPECT_EQ(m->nFileCount, 0u);
  EXPECT_EQ(m_mapi.FreeBuffer(m), S(SUCCESS_SUCCESS));
  // Still in new/, which is how a Maildir shows that peeking did not mark it.
  EXPECT_TRUE(fs::exists(MaildirPath("new/1741167072.M1P1Q1.mx")));
}

TEST_F(Inbox, ReadWithoutPeekMarksTheMessageRead) {
  struct Case {
    FLAGS flags;
    bool noteText;
  } cases[] = {{MAPI_ENVELOPE_ONLY, false}, {0, true}};
  for (const Case& c : cases) {
    // Each round needs an unread message again: the file is put back into new/ and the seen copy
    // left by the round before is removed. In the first round there is no such copy, and remove
    // just returns false.
    PutMail("new/1741167072.M1P1Q1.mx", kMeeting);
    fs::remove(MaildirPath("cur/1741167072.M1P1Q1.mx:2,S"));
    lpMapiMessage m = Read("1741167072.M1P1Q1.mx", c.flags);
    ASSERT_NE(m, nullptr);
    // Asking for the envelope alone leaves out the text but still marks the message read.
    EXPECT_EQ(m->lpszNoteText != nullptr, c.noteText) << c.flags;
    EXPECT_EQ(Str(m->lpszSubject), "Reuni\xF3n \x80 ?") << c.flags;
    EXPECT_TRUE(m->flFlags & MAPI_UNREAD) << c.flags;  // as it was before this read
    m_mapi.FreeBuffer(m);
    EXPECT_FALSE(fs::exists(MaildirPath("new/1741167072.M1P1Q1.mx"))) << c.flags;
    EXPECT_TRUE(fs::exists(MaildirPath("cur/1741167072.M1P1Q1.mx:2,S"))) << c.flags;

    // A second read shows the new state through the flags as well as through the file name.
    m = Read("1741167072.M1P1Q1.mx", MAPI_PEEK);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->flFlags & MAPI_UNREAD) << c.flags;
    m_mapi.FreeBuffer(m);
  }
}

TEST_F(Inbox, AttachmentsArriveAsTemporaryFilesThatTheCallerDeletes) {
  lpMapiMessage m = Read("1741230000.M2P1Q1.mx", MAPI_PEEK);
  ASSERT_NE(m, nullptr);
  // The line break before a MIME boundary belongs to the boundary, so neither this text nor "pan"
  // below ends in one.
  EXPECT_EQ(Str(m->lpszNoteText), "Van dos.");
  EXPECT_FALSE(m->flFlags & MAPI_UNREAD);
  ASSERT_EQ(m->nFileCount, 2u);
  // The content is a std::string with an explicit length because the second file starts with a
  // null byte.
  struct File {
    const char* name;
    std::string content;
  } expected[] = {{"lista de la compra.txt", "pan"}, {"foto.jpg", std::string("\x00\xFF\x10", 3)}};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < 2; ++i) {
    const MapiFileDesc& f = m->lpFiles[i];
    EXPECT_EQ(Str(f.lpszFileName), expected[i].name) << i;
    ASSERT_NE(f.lpszPathName, nullptr);
    // Copied, because the path text goes away with FreeBuffer and the files are looked at after
    // that.
    paths.push_back(f.lpszPathName);
    // The fixture points TMPDIR at this folder; "../../foto.jpg" must land in it like the other
    // file, under a plain name.
    EXPECT_EQ(fs::path(f.lpszPathName).parent_path(), m_dir.Root() / "tmp") << f.lpszPathName;
    EXPECT_EQ(ReadWholeFile(f.lpszPathName), expected[i].content) << i;
    EXPECT_EQ(fs::status(f.lpszPathName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_EQ(m_mapi.FreeBuffer(m), S(SUCCESS_SUCCESS));
  for (const std::string& path : paths) {
    EXPECT_TRUE(fs::exists(path)) << path;  // freeing the memory leaves the files to the caller
    fs::remove(path);
  }

  // Either flag keeps the attachments from being listed at all.
  struct Case {
    FLAGS flags;
    ULONG files;
  } cases[] = {{MAPI_PEEK | MAPI_SUPPRESS_ATTACH, 0}, {MAPI_PEEK | MAPI_ENVELOPE_ONLY, 0}};
  for (const Case& c : cases) {
    m = Read("1741230000.M2P1Q1.mx", c.flags);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nFileCount, c.files) << c.flags;
    EXPECT_EQ(m->lpFiles, nullptr) << c.flags;
    m_mapi.FreeBuffer(m);
  }
  // The first read's files were deleted by hand above, so an empty folder means that the two later
  // reads wrote none.
  EXPECT_TRUE(fs::is_empty(m_dir.Root() / "tmp"));
}

TEST_F(Inbox, TheDateReceivedFallsBackToTheDeliveryTime) {
  const fs::path file = MaildirPath("new/1741300000.M3P1Q1.mx");
  // Ten minutes before midnight in UTC is already the next day in Madrid, an hour ahead in March.
  // A result left in UTC would therefore differ in the date as well as the hour.
  const timespec times[2] = {{1741305000, 0}, {1741305000, 0}};  // 2025-03-06 23:50 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  lpMapiMessage m = Read("1741300000.M3P1Q1.mx", MAPI_PEEK);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Str(m->lpszDateReceived), "2025/03/07 00:50");
  m_mapi.FreeBuffer(m);
}

TEST_F(Inbox, AFileThatHoldsNoMessageStillReadsAndNeverBlocksTheInbox) {
  // No bytes, bytes that are not text, and text without a header: each must read as a message with
  // an empty subject and no recipients, not as an error.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"binary", std::string("\x00\x01\xFF", 3)}, {"text", "solo texto"}};
  for (const Case& c : cases) {
    PutMail("new/1741400000.M9P1Q1.mx", c.bytes);
    lpMapiMessage m = Read("1741400000.M9P1Q1.mx", MAPI_PEEK);
    ASSERT_NE(m, nullptr) << c.what;
    EXPECT_EQ(Str(m->lpszSubject), "") << c.what;
    EXPECT_EQ(m->nRecipCount, 0u) << c.what;
    m_mapi.FreeBuffer(m);
  }
}

TEST_F(Inbox, ReadRefusesWhatItCannotFind) {
  lpMapiMessage m = nullptr;
  // The last id would reach an existing file if it were joined to a subfolder's path; ids are
  // names of messages and not paths, so it is refused like the other two.
  for (const char* id : {"", "1741167072", "../new/1741167072.M1P1Q1.mx"})
    EXPECT_EQ(m_mapi.ReadMail(m_session, 0, const_cast<LPSTR>(id), MAPI_PEEK, 0, &m), S(MAPI_E_INVALID_MESSAGE)) << id;
  EXPECT_EQ(m_mapi.ReadMail(m_session, 0, nullptr, MAPI_PEEK, 0, &m), S(MAPI_E_INVALID_MESSAGE));
  EXPECT_EQ(m_mapi.ReadMail(m_session + 100, 0, const_cast<LPSTR>("1741167072.M1P1Q1.mx"), 0, 0, &m),
            S(MAPI_E_INVALID_SESSION));
  // None of the failed reads may have set the output pointer.
  EXPECT_EQ(m, nullptr);
  // FreeBuffer refuses memory that the library did not hand out, while null counts as nothing to
  // free and succeeds.
  int notOurs = 0;
  EXPECT_EQ(m_mapi.FreeBuffer(&notOurs), S(MAPI_E_FAILURE));
  EXPECT_EQ(m_mapi.FreeBuffer(nullptr), S(SUCCESS_SUCCESS));
}

// The session walks one listing of the inbox; what another program did to
// the folder meanwhile is met when a message is read or deleted.
TEST_F(Inbox, AWalkMeetsWhatChangedBehindItsBack) {
  char id[KD_MAPI_LONG_MSGID_SIZE];
  // The walk begins before the folder changes, so the steps below work against a listing that has
  // gone stale.
  ASSERT_EQ(Next("", id), S(SUCCESS_SUCCESS));
  // What another program does when it flags a message: the file moves to cur/ and gains a suffix,
  // but its id stays the same.
  fs::rename(MaildirPath("new/1741300000.M3P1Q1.mx"), MaildirPath("cur/1741300000.M3P1Q1.mx:2,F"));
  fs::remove(MaildirPath("cur/1741230000.M2P1Q1.mx:2,S"));
  lpMapiMessage m = nullptr;
  EXPECT_EQ(m_mapi.ReadMail(m_session, 0, const_cast<LPSTR>("1741230000.M2P1Q1.mx"), MAPI_PEEK, 0, &m),
            S(MAPI_E_INVALID_MESSAGE));
  EXPECT_EQ(m_mapi.DeleteMail(m_session, 0, const_cast<LPSTR>("1741230000.M2P1Q1.mx"), 0, 0),
            S(MAPI_E_INVALID_MESSAGE));
  // Found by its id despite the new name. Reading without peek adds S to the F already there,
  // giving ":2,FS"; the other program's flag must not be lost.
  m = Read("1741300000.M3P1Q1.mx", 0);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->lpszSubject, "Sin fecha");
  m_mapi.FreeBuffer(m);
  EXPECT_TRUE(fs::exists(MaildirPath("cur/1741300000.M3P1Q1.mx:2,FS")));
  // M2 came next after M1 when the walk began; now that it is gone, the walk goes straight on to
  // M3.
  ASSERT_EQ(Next("1741167072.M1P1Q1.mx", id), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741300000.M3P1Q1.mx");
  EXPECT_EQ(Next(id, id), S(MAPI_E_NO_MESSAGES));
}

TEST_F(Inbox, DeleteMovesTheMessageToTheTrash) {
  EXPECT_EQ(m_mapi.DeleteMail(m_session, 0, const_cast<LPSTR>("1741230000.M2P1Q1.mx"), 0, 0), S(SUCCESS_SUCCESS));
  // The move keeps the bytes and the seen flag.
  EXPECT_EQ(ReadWholeFile(MaildirPath(".Trash/cur/1741230000.M2P1Q1.mx:2,S").c_str()), kTwoFiles);
  EXPECT_EQ(m_mapi.DeleteMail(m_session, 0, const_cast<LPSTR>("1741167072.M1P1Q1.mx"), 0, 0), S(SUCCESS_SUCCESS));
  // An unread message goes from new/ to the trash's cur/, where its name gets the ":2," suffix
  // with no flags, so it remains unread there.
  EXPECT_EQ(ReadWholeFile(MaildirPath(".Trash/cur/1741167072.M1P1Q1.mx:2,").c_str()), kMeeting);
  // The id now names a message in the trash, and deleting looks only in the inbox.
  EXPECT_EQ(m_mapi.DeleteMail(m_session, 0, const_cast<LPSTR>("1741230000.M2P1Q1.mx"), 0, 0),
            S(MAPI_E_INVALID_MESSAGE));

  char id[KD_MAPI_LONG_MSGID_SIZE];
  // Unlike the files changed from outside, the session's own deletions show at once: M3 is all
  // that is left to walk.
  ASSERT_EQ(Next("", id), S(SUCCESS_SUCCESS));
  EXPECT_STREQ(id, "1741300000.M3P1Q1.mx");
  EXPECT_EQ(Next(id, id), S(MAPI_E_NO_MESSAGES));
}

}  // namespace
