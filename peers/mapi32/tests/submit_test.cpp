// Real sending: with Submit= in the profile, sent mail is handed to the
// local mail submission program (here one of the test's own that records
// what it gets) and filed in the sent folder; a refused message stays in the
// outbox and the send fails.
#include <sys/stat.h>

#include <fstream>

#include "mapi_fixture.h"

namespace {
namespace fs = std::filesystem;

class Submission : public MapiTest {
 protected:
  // Ana's profile with the Submit line; the program records its arguments
  // (one a line) and the message it reads, then exits with the status.
  void UseSubmit(const std::string& submit, int exitStatus = 0) {
    m_dir.Write("submit", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + m_dir.Path("args") + "\"\ncat > \"" +
                              m_dir.Path("message") + "\"\nexit " + std::to_string(exitStatus) + "\n");
    chmod(m_dir.Path("submit").c_str(), 0700);
    std::string profiles = m_dir.Read("mapi32.ini");
    const std::string section = "[Profile:Ana]\n";
    profiles.insert(profiles.find(section) + section.size(), "Submit=" + submit + "\n");
    m_dir.Write("mapi32.ini", profiles);
  }

  ULONG SendHola() {
    const LHANDLE session = LogOn();
    MapiRecipDesc to{};
    to.ulRecipClass = MAPI_TO;
    to.lpszAddress = const_cast<LPSTR>("SMTP:luis@ejemplo.es");
    MapiMessage message{};
    message.lpszSubject = const_cast<LPSTR>("Hola");
    message.lpszNoteText = const_cast<LPSTR>("Nos vemos.\r\n");
    message.nRecipCount = 1;
    message.lpRecips = &to;
    const ULONG status = m_mapi.SendMail(session, 0, &message, 0, 0);
    m_mapi.Logoff(session, 0, 0, 0);
    return status;
  }

  std::size_t Count(const std::string& folder) const {
    std::size_t n = 0;
    for (const char* sub : {"new", "cur"}) {
      std::error_code ec;
      for (fs::directory_iterator it(MaildirPath(folder + "/" + sub), ec), end; !ec && it != end; it.increment(ec)) ++n;
    }
    return n;
  }
};

TEST_F(Submission, TheProgramGetsTheMessageAndItsExitStatusDecides) {
  struct Case {
    const char* name;
    std::string submit;  // with "%" for the program's path
    int exitStatus;
    ULONG result;
    const char* args;  // what the program got, one a line; null: it never ran
  } cases[] = {
      {"taken", "% -t -i", 0, SUCCESS_SUCCESS, "-t\n-i\n"},
      {"refused", "% -t -i", 75, MAPI_E_FAILURE, "-t\n-i\n"},
      // No shell sees the words: quotes group, nothing else is special.
      {"words as they stand", "% -f \"Ana Garc\xC3\xAD" "a\" $HOME ; | `id` '*'", 0, SUCCESS_SUCCESS,
       "-f\nAna Garc\xC3\xAD" "a\n$HOME\n;\n|\n`id`\n'*'\n"},
      {"no such program", "/no/such/submit -t", 0, MAPI_E_FAILURE, nullptr},
      {"not a full path", "submit -t", 0, MAPI_E_FAILURE, nullptr},
  };
  for (const Case& c : cases) {
    fs::remove_all(MaildirPath(".Outbox"));
    fs::remove_all(MaildirPath(".Sent"));
    fs::remove(m_dir.Path("args"));
    fs::remove(m_dir.Path("message"));
    std::string submit = c.submit;
    if (const auto at = submit.find('%'); at != std::string::npos) submit.replace(at, 1, m_dir.Path("submit"));
    UseSubmit(submit, c.exitStatus);
    // Even with the program in the current folder, a bare name never runs it.
    const fs::path before = fs::current_path();
    fs::current_path(m_dir.Root());
    EXPECT_EQ(SendHola(), c.result) << c.name;
    fs::current_path(before);

    const bool bTaken = c.result == SUCCESS_SUCCESS;
    EXPECT_EQ(Count(".Sent"), bTaken ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(".Outbox"), bTaken ? 0u : 1u) << c.name;
    EXPECT_EQ(fs::exists(m_dir.Path("args")), c.args != nullptr) << c.name;
    if (!c.args) continue;
    EXPECT_EQ(m_dir.Read("args"), c.args) << c.name;
    const std::string message = m_dir.Read("message");
    EXPECT_NE(message.find("\nSubject: Hola\n"), std::string::npos) << c.name << "\n" << message;
    EXPECT_NE(message.find("luis@ejemplo.es"), std::string::npos) << c.name;
    EXPECT_NE(message.find("\n\nNos vemos.\n"), std::string::npos) << c.name;
  }
}

TEST_F(Submission, WithoutASubmitLineSentMailWaitsInTheOutbox) {
  EXPECT_EQ(SendHola(), S(SUCCESS_SUCCESS));
  EXPECT_EQ(Count(".Outbox"), 1u);
  EXPECT_FALSE(fs::exists(MaildirPath(".Sent")));
}

}  // namespace
