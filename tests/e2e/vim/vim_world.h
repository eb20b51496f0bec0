// The world of a mail sync through VIM: the user folder and the handheld of
// every mail world, and a post office (a copy of the sample one) holding
// Ana's Maildir (a copy of the sample Maildir) behind the VIM library of the
// build.
#pragma once
#include <string>

#include "../mapi/mail_world.h"

namespace mail_e2e {

inline const fs::path kExamplePostOffice = SourceDir() / "examples" / "postoffice";

class CVimWorld : public CMailWorld {
 public:
  void PrepareVim() {
    PrepareUserAndHandheld();
    fs::copy(kExamplePostOffice, m_dir.Root() / "po", fs::copy_options::recursive);
    fs::create_directories(m_dir.Root() / "po" / "ana");
    fs::copy(kExampleMaildir / "Maildir", m_dir.Root() / "po" / "ana" / "Maildir", fs::copy_options::recursive);
    m_maildir = "po/ana/Maildir";
    WriteVimSettings("vim", "secreto", "");
  }

  void WriteVimSettings(const char* interface, const char* password, const char* gateway) const {
    m_dir.Write("U/sync.ini", std::string("[Mail]\r\nActivate=1\r\nSystem=cc:Post\r\nInterface=") + interface +
                                  "\r\nUserAccount=ana@ejemplo.es\r\nPostOffice=" + m_dir.Path("po") +
                                  "\r\nGateway=" + gateway + "\r\nPassword=" + ScramblePassword(password).str() +
                                  "\r\n");
  }

  // Ana's folder in the post office.
  fs::path AnaFolder() const { return m_dir.Root() / "po" / "ana"; }
};

class VimMailSync : public ::testing::Test, public CVimWorld {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuildDir().empty()) << "KD_BUILD_DIR names the build folder (set by CTest)";
    PrepareVim();
  }
};

}  // namespace mail_e2e
