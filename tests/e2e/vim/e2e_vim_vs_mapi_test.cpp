// The same desktop mail reaches the handheld through VIM as through Simple
// MAPI: one sync of the demonstration's sample Maildir each way, and the two
// handheld files compared record by record. Only what the two mail systems
// hand over differently may differ, and it is named here:
//  - the note before the text of a message with attached files: Simple MAPI
//    counts the files (string 5024), VIM lists them (string 5011);
//  - the priority: VIM gives each message's own, Simple MAPI gives normal;
//  - the subject: VIM's subject field holds 255 characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vim_world.h"

namespace {

using namespace mail_e2e;

enum : std::uint16_t { HH_PRIORITY_MASK = 0x0C00 };

const std::string kCountNote = "* Hay archivos 2 adjuntos a este mensaje en el Desktop.\n\n";
const std::string kListNote =
    "* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:\n\titinerario.txt (text/plain)\n"
    "\tmapa.png (image/png)\n\n";

TEST(MailThroughVimAndSimpleMapi, ReachesTheHandheldAlikeButForWhatEachSystemGives) {
  ASSERT_FALSE(BuildDir().empty()) << "KD_BUILD_DIR names the build folder (set by CTest)";
  CMailWorld mapi;
  mapi.Prepare();
  EXPECT_EQ(mapi.Sync(), "19\t\n" + kRunOk);
  CVimWorld vim;
  vim.PrepareVim();
  EXPECT_EQ(vim.Sync(), "19\t\n" + kRunOk);

  const std::vector<HhRecord> byMapi = mapi.AllRecords(), byVim = vim.AllRecords();
  ASSERT_EQ(byVim.size(), byMapi.size());
  ASSERT_EQ(byVim.size(), 5u);
  int notes = 0, priorities = 0, subjects = 0;
  for (std::size_t i = 0; i < byVim.size(); ++i) {
    const HhRecord& m = byMapi[i];
    const HhRecord& v = byVim[i];
    const std::string name = "record " + std::to_string(i) + " (" + m.texts[0] + ")";
    EXPECT_EQ(v.category, m.category) << name;
    EXPECT_EQ(v.bytes.substr(0, 4), m.bytes.substr(0, 4)) << name << ": date, hour and minute";
    EXPECT_EQ(v.flags & ~HH_PRIORITY_MASK, m.flags & ~HH_PRIORITY_MASK) << name;
    for (std::size_t t = 1; t < 7; ++t) EXPECT_EQ(v.texts[t], m.texts[t]) << name << ", text " << t;

    if ((v.flags & HH_PRIORITY_MASK) != (m.flags & HH_PRIORITY_MASK)) {
      ++priorities;
      EXPECT_EQ(m.flags & HH_PRIORITY_MASK, HH_NORMAL) << name;
    }
    if (v.texts[0] != m.texts[0]) {
      ++subjects;
      EXPECT_EQ(v.texts[0].size(), 255u) << name;
      EXPECT_EQ(v.texts[0], m.texts[0].substr(0, 255)) << name;
    }
    std::string mapiBody = m.texts[7], vimBody = v.texts[7];
    if (mapiBody.rfind(kCountNote, 0) == 0) {
      ++notes;
      EXPECT_EQ(vimBody.substr(0, kListNote.size()), kListNote) << name;
      mapiBody.erase(0, kCountNote.size());
      vimBody.erase(0, std::min(kListNote.size(), vimBody.size()));
    }
    EXPECT_EQ(vimBody, mapiBody) << name;
  }
  // Each difference the sample holds showed where it should: the message
  // with two files, the urgent one, the one with a long subject.
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(priorities, 1);
  EXPECT_EQ(subjects, 1);
}

}  // namespace
