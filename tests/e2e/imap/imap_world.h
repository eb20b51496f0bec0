// The world of a mail sync over IMAP: the user folder and the handheld of
// every mail world, a private Dovecot holding Ana's account (the sample
// Maildir's messages delivered into its INBOX, the first one read), an SMTP
// sink for sent mail, and a profile that names both.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "../mapi/mail_world.h"
#include "mailbox/mime.h"
#include "test_support/mail_servers.h"

namespace mail_e2e {

// The files of a sample Maildir (new/ and cur/) in the order of their names,
// which is the order of their arrival.
inline std::vector<fs::path> MaildirFiles(const fs::path& maildir) {
  std::vector<fs::path> files;
  for (const char* sub : {"new", "cur"})
    for (const auto& entry : fs::directory_iterator(maildir / sub)) files.push_back(entry.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  return files;
}

class CImapWorld : public CMailWorld {
 public:
  // The account gets the messages of the sample Maildir, in their order and
  // with their read marks.
  void PrepareImap() {
    PrepareUserAndHandheld();
    WriteProfile();
    WriteSettings("mapi32", "Ana", CDovecot::kPassword);
    for (const fs::path& file : MaildirFiles(kExampleMaildir / "Maildir")) {
      ASSERT_TRUE(m_server.Deliver(ReadWholeFile(file)));
      if (file.filename().string().ends_with(":2,S")) MarkSeen(static_cast<unsigned>(m_server.Messages("INBOX").size()));
    }
  }

  // The profile of the account: the server's own certificate as the
  // authority, the SMTP sink (which has no TLS) for sent mail.
  void WriteProfile(const std::string& extra = "") const {
    fs::create_directories(m_dir.Root() / "desktop");
    m_dir.Write("desktop/mapi32.ini",
                "[Profiles]\nDefault=Ana\n[Profile:Ana]\n"
                "Imap=imaps://ana@127.0.0.1:" + std::to_string(m_server.ImapsPort()) + "/\n"
                "CaFile=" + m_server.CaFile() + "\n"
                "Smtp=submission://127.0.0.1:" + std::to_string(m_sink.Port()) + "/\n"
                "PlainTextLogin=1\n"
                "ImapCache=cache\n"
                "SenderName=Ana García\nSenderAddress=ana@ejemplo.es\n" + extra +
                "[Contacts:Ana]\nLuis Pérez=luis@ejemplo.es\nMarta Ruiz=marta@ejemplo.es\n");
  }

  void MarkSeen(unsigned uid) const {
    EXPECT_EQ(m_server.Doveadm("flags add -u ana '\\Seen' mailbox INBOX uid " + std::to_string(uid)).status, 0);
  }

  // The subjects of a folder of the account (UTF-8), by UID, with "*"
  // before the read ones.
  std::vector<std::string> Folder(const std::string& folder) const {
    std::vector<std::string> subjects;
    for (const auto& [uid, text] : m_server.Messages(folder)) {
      const std::size_t flagsEnd = text.find('\n');
      const auto parsed = mailbox::ParseMime(text.substr(flagsEnd + 1));
      subjects.push_back((Contains(text.substr(0, flagsEnd), "\\Seen") ? "*" : "") + (parsed ? parsed->subject : "?"));
    }
    return subjects;
  }

  CDovecot m_server;
  CSmtpSink m_sink;
};

class ImapMailSync : public ::testing::Test, public CImapWorld {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuildDir().empty()) << "KD_BUILD_DIR names the build folder (set by CTest)";
    ASSERT_TRUE(m_server.Running()) << m_server.Why();
    ASSERT_TRUE(m_sink.Running()) << m_sink.Why();
    PrepareImap();
  }
};

}  // namespace mail_e2e
