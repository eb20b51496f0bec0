// Mail syncs through VIM as a person runs them: syncmgr loads the built
// Mevo20, which loads the VIM library of the build ("vim32.dll") over a
// copy of the sample post office, against a handheld file, over several
// runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "mailbox/mail_message.h"
#include "mailbox/mime.h"
#include "vim_world.h"

namespace {

using namespace mail_e2e;

enum : std::uint16_t { HH_LOW = 0x0800, HH_PRIORITY_MASK = 0x0C00 };

// The messages of a Maildir folder, parsed, in the order of their files.
std::vector<mailbox::MailMessage> Parsed(const std::map<std::string, std::string>& files) {
  std::vector<mailbox::MailMessage> messages;
  for (const auto& [name, text] : files) {
    auto parsed = mailbox::ParseMime(text);
    EXPECT_TRUE(parsed) << name;
    if (parsed) messages.push_back(std::move(*parsed));
  }
  return messages;
}

std::vector<std::string> Addresses(const std::vector<mailbox::MailAddress>& list) {
  std::vector<std::string> shown;
  for (const mailbox::MailAddress& a : list)
    shown.push_back(a.name.empty() ? a.address : a.name + " <" + a.address + ">");
  return shown;
}

const mailbox::MailMessage* WithSubject(const std::vector<mailbox::MailMessage>& messages, const std::string& subject) {
  for (const mailbox::MailMessage& m : messages)
    if (m.subject == subject) return &m;
  return nullptr;
}

std::string Message(const std::string& subject, const std::string& date, const std::string& headers = "") {
  return "From: Luis <luis@ejemplo.es>\nTo: ana@ejemplo.es\nSubject: " + subject + "\nDate: " + date + "\n" + headers +
         "\nTexto de " + subject + ".\n";
}

TEST_F(VimMailSync, MailFlowsBothWaysOverSeveralRuns) {
  const std::string longSubject = AddDemoOutbox();
  AddRecord(CAT_OUTBOX, Outgoing(HH_LOW, "Cuando puedas", "maria.gomez@ejemplo.es"));

  // Run 1: the outbox goes to the desktop, the desktop inbox to the handheld.
  // "pepe" is neither an address nor known to the post office: refused at
  // every run, the record stays on the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
  EXPECT_EQ(Subjects(CAT_OUTBOX), std::vector<std::string>{"Hola Pepe"});
  const auto sent = Parsed(Desktop(".Outbox"));
  ASSERT_EQ(sent.size(), 3u);
  const mailbox::MailMessage* hola = WithSubject(sent, "Hola");
  ASSERT_NE(hola, nullptr) << "the priority travels as a word, not in the subject";
  EXPECT_EQ(hola->from.address, "ana@ejemplo.es");
  // The address books name both: Luis through the Internet gateway, Marta as
  // a user of the post office.
  EXPECT_EQ(Addresses(hola->to), std::vector<std::string>{"Luis P\xC3\xA9rez <luis@ejemplo.es>"});
  EXPECT_EQ(Addresses(hola->cc), std::vector<std::string>{"Marta Ruiz <marta@ejemplo.es>"});
  EXPECT_EQ(hola->importance, mailbox::MailImportance::High);
  EXPECT_EQ(hola->body, "Nos vemos a las diez.\nAna, desde el Tavix\n");
  const mailbox::MailMessage* unknown = WithSubject(sent, longSubject.substr(0, 256));
  ASSERT_NE(unknown, nullptr) << "a subject cut to 256 characters";
  EXPECT_EQ(Addresses(unknown->to), std::vector<std::string>{"desconocido@otro.es"})
      << "through the Internet gateway (the Gateway setting is empty)";
  EXPECT_EQ(unknown->importance, mailbox::MailImportance::Normal);
  EXPECT_EQ(unknown->body, "Texto\n") << "no signature asked for";
  const mailbox::MailMessage* later = WithSubject(sent, "Cuando puedas");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->importance, mailbox::MailImportance::Low);

  auto inbox = Records(CAT_INBOX);
  ASSERT_NO_FATAL_FAILURE(ExpectSampleInbox(inbox));
  EXPECT_EQ(inbox[1].flags & HH_PRIORITY_MASK, HH_NORMAL);
  const std::string listed =
      "* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:\n\titinerario.txt (text/plain)\n"
      "\tmapa.png (image/png)\n\n\xA1Hola a los dos!\n\nOs mando el itinerario del s\xE1";
  EXPECT_EQ(inbox[2].Body().substr(0, listed.size()), listed);
  EXPECT_EQ(inbox[3].Subject(), "URGENTE: cambio de sala para hoy");
  EXPECT_EQ(inbox[3].flags & HH_PRIORITY_MASK, HH_HIGH) << "VIM's priority word arrives";
  EXPECT_EQ(inbox[4].Subject().size(), 255u) << "VIM's subject field holds 255 characters and a terminator";
  // The attached files are real files in Ana's folder of the post office.
  std::vector<std::string> attached;
  for (const auto& entry : fs::recursive_directory_iterator(AnaFolder() / "Attachments"))
    if (entry.is_regular_file()) attached.push_back(entry.path().filename().string());
  std::sort(attached.begin(), attached.end());
  EXPECT_EQ(attached, (std::vector<std::string>{"1-itinerario.txt", "2-mapa.png"}));
  EXPECT_EQ(Desktop("").size(), 5u);
  ExpectSampleStillUnread();

  // The handheld user reads one, files one and deletes one; on the desktop
  // one message goes away and a new one of low priority arrives.
  ReadFileAndDeleteOnTheHandheld(inbox);
  ArchiveDesktopMail();
  NewDesktopMail("Importance: low\n");

  // Run 2: the handheld's changes reach the desktop, the desktop's the handheld.
  EXPECT_EQ(Sync(), "19\t\n" + kPepeRefused + kRunOk);
  inbox = Records(CAT_INBOX);
  EXPECT_EQ(Subjects(CAT_INBOX),
            (std::vector<std::string>{"Factura de febrero", "Reuni\xF3n del lunes", "Nueva cita"}));
  ASSERT_EQ(inbox.size(), 3u);
  EXPECT_EQ(inbox[2].flags & HH_PRIORITY_MASK, HH_LOW);
  EXPECT_EQ(Subjects(CAT_FILED), std::vector<std::string>{"Fotos y plan de la excursi\xF3n"});
  ExpectDesktopAfterTheChanges();
  EXPECT_TRUE(fs::is_empty(AnaFolder() / "Attachments")) << "the attached files went with their message";

  // Run 3: nothing changed, nothing moves.
  ExpectQuietRun(3u);
}

TEST_F(VimMailSync, TwentyFiveMessagesComeInBatchesOfTenTenAndFive) {
  fs::remove_all(m_dir.Root() / m_maildir);
  for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(m_dir.Root() / m_maildir / sub);
  std::vector<std::string> subjects;
  for (int i = 1; i <= 25; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/new/17420%05d.M%06dP1Q%d.escritorio", i, i, i);
    subjects.push_back("Mensaje " + std::to_string(100 + i));
    m_dir.Write(m_maildir + name, Message(subjects.back(), "Mon, 10 Mar 2025 09:00:00 +0100"));
  }
  const std::string trace = "KD_VIM32_TRACE=" + Quote(m_dir.Path("trace.txt"));
  const std::string batches =
      "VIMEnumerateMessages asked=10 delivered=10 more=1 status=0\n"
      "VIMEnumerateMessages asked=10 delivered=10 more=1 status=0\n"
      "VIMEnumerateMessages asked=10 delivered=5 more=0 status=0\n";
  for (int run = 1; run <= 2; ++run) {
    m_dir.Write("trace.txt", "");
    EXPECT_EQ(Sync("", trace), "19\t\n" + kRunOk) << run;
    EXPECT_EQ(m_dir.Read("trace.txt"), batches) << run << ": the 26th message is never asked for";
    EXPECT_EQ(Subjects(CAT_INBOX), subjects) << run << ": every message once";
  }
}

TEST_F(VimMailSync, PackedDatesAtBothEndsOfTheRange) {
  fs::remove_all(m_dir.Root() / m_maildir);
  for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(m_dir.Root() / m_maildir / sub);
  m_dir.Write(m_maildir + "/new/1.M1P1Q1.escritorio", Message("Primero", "Thu, 1 Jan 1970 00:00:01 +0000"));
  m_dir.Write(m_maildir + "/new/2.M2P1Q2.escritorio", Message("Ultimo", "Tue, 19 Jan 2038 03:14:07 +0000"));
  EXPECT_EQ(Sync(), "19\t\n" + kRunOk);

  const std::string store = Syncmgr({"dump-store", m_dir.Path("U/mail/mail.dat")}).output;
  EXPECT_TRUE(Contains(store, " 1 (1970-01-01 01:00:01 local)")) << store;
  EXPECT_TRUE(Contains(store, " 2147483647 (2038-01-19 04:14:07 local)")) << store;

  // On the handheld: date word, hour, minute (its dates end with 2031).
  std::vector<std::string> heads;
  const Outcome list = Syncmgr({"list", Handheld(), "MailDB"});
  for (const HhRecord& r : Records(CAT_INBOX)) {
    const Outcome got = Syncmgr({"get", Handheld(), "MailDB", r.id});
    heads.push_back(got.output.substr(0, 8));
  }
  EXPECT_EQ(heads, (std::vector<std::string>{"84210100", "fe33040e"})) << list.output;
}

TEST_F(VimMailSync, FailedOpenEndsTheRunBeforeAnyMail) {
  AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, "Hola", "luis@ejemplo.es"));
  struct Case {
    const char* interface;
    const char* password;
    std::string log;
  } cases[] = {
      {"VIM", "Secreto", "19\t\n" + kHeader + kLogonFailed + kRunFailed},
      {"vim32", "", "19\t\n" + kHeader + kLogonFailed + kUserMissing + kRunFailed},
  };
  for (const Case& c : cases) {
    WriteVimSettings(c.interface, c.password, "");
    ExpectRunWithoutMail(c.log, std::string(c.interface) + "/" + c.password);
  }
  EXPECT_EQ(Desktop(".Outbox").size(), 0u);
}

TEST_F(VimMailSync, TheGatewaySettingAddressesInternetMail) {
  struct Case {
    const char* gateway;
    bool sent;
  } cases[] = {{"Paloma", false}, {"internet-mail", true}, {"", true}};
  for (const Case& c : cases) {
    WriteVimSettings("vim", "secreto", c.gateway);
    AddRecord(CAT_OUTBOX, Outgoing(HH_NORMAL, std::string("Por ") + c.gateway, "carmen.alonso@ejemplo.es"));
    const std::string log = Sync();
    // A gateway the post office does not know refuses the mail, which stays.
    EXPECT_EQ(Contains(log, kNotSent), !c.sent) << c.gateway << "\n" << log;
    EXPECT_EQ(Records(CAT_OUTBOX).size(), c.sent ? 0u : 1u) << c.gateway;
    if (!c.sent) {
      ASSERT_EQ(Syncmgr({"delete", Handheld(), "MailDB", Records(CAT_OUTBOX)[0].id}).status, 0);
    }
  }
  const auto sent = Parsed(Desktop(".Outbox"));
  ASSERT_EQ(sent.size(), 2u);
  for (const mailbox::MailMessage& m : sent)
    EXPECT_EQ(Addresses(m.to), std::vector<std::string>{"Carmen Alonso <carmen.alonso@ejemplo.es>"}) << m.subject;
}

TEST_F(VimMailSync, MissingLibraryOrEntryPointEndsTheRun) {
  ExpectMissingLibraryThenFunction("vim32-without-enumerate", kNotFound);
}

}  // namespace
