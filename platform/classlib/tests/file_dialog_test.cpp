// The classic file-open dialog over a scratch folder tree, driven as a person
// would: the folder list, opening folders, and the path OK gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/file_dialog.h"
#include "os/internal/scripted_presenter.h"
#include "test_support/current_dir.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using os_ui::CDialogDriver;
using os_ui::CScriptedPresenter;

// The folder list's lines without their indentation.
std::vector<std::string> Lines(const CDialogDriver& d) {
  std::vector<std::string> lines = d.Items(lst2);
  // The indentation differs by level, so it is cut at the first character that is not a space. A
  // line of spaces only would become empty, as npos erases the whole string.
  for (std::string& line : lines) line.erase(0, line.find_first_not_of(' '));
  return lines;
}

// Gives the line's index from the top, with the root at 0, or -1 if no line has that name. With
// repeated names the first one wins.
int LineOf(const CDialogDriver& d, const std::string& name) {
  const std::vector<std::string> lines = Lines(d);
  const auto it = std::find(lines.begin(), lines.end(), name);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// The open folder's path from the root, as the folder list shows it.
std::vector<std::string> PathLines(const fs::path& folder) {
  // relative_path leaves the root out, so "/" is put in by hand: /a/po gives "/", "a", "po".
  std::vector<std::string> lines{"/"};
  for (const fs::path& part : folder.relative_path()) lines.push_back(part.string());
  return lines;
}

// A tree "po" with two subfolders, a hidden one and two files.
class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // create_directories makes the parents too, so "po" exists before the files are written.
    // "otra" lies beside it and shows up only when the folder above is open.
    for (const char* folder : {"po/Oficina", "po/zeta", "po/.oculta", "otra"}) fs::create_directories(m_dir.Root() / folder);
    m_dir.Write("po/carta.txt", "x");
    m_dir.Write("po/nota.doc", "x");
  }
  std::string Po() const { return m_dir.Path("po"); }

  TestDir m_dir;
  CScriptedPresenter presenter;
};

TEST_F(FileDialog, ListsThePathFromTheRootThenTheSubfoldersOfTheOpenFolder) {
  presenter.OnDialog([&](CDialogDriver& d) {
    // The number of path lines depends on where the scratch folder lies, so the expected list is
    // built from the real path and no fixed line number is used.
    std::vector<std::string> expected = PathLines(Po());
    expected.insert(expected.end(), {"Oficina", "zeta"});
    EXPECT_EQ(Lines(d), expected) << "no files, no hidden folders; sorted whatever the case";
    EXPECT_EQ(d.Selection(lst2).find_first_not_of(' '), 2 * (expected.size() - 3)) << "indented by level";
    EXPECT_EQ(d.State(lst2).selected, static_cast<int>(expected.size()) - 3) << "the open folder is selected";
    EXPECT_EQ(d.Text(stc1), Po());
    EXPECT_EQ(d.Items(lst1), (std::vector<std::string>{"carta.txt", "nota.doc"}));
    EXPECT_EQ(d.Items(cmb2), (std::vector<std::string>{"/"}));
    EXPECT_EQ(d.Text(edt1), "Junk");
    EXPECT_FALSE(d.Visible(pshHelp)) << "shown only with OFN_SHOWHELP";
    EXPECT_FALSE(d.Visible(chx1)) << "hidden by OFN_HIDEREADONLY";
    EXPECT_FALSE(d.Enabled(psh14)) << "no network drives to connect here";
    d.Cancel();
  });
  CFileDialog dialog(TRUE, nullptr, "Junk", OFN_HIDEREADONLY);
  // Kept in a named string because lpstrInitialDir is a bare pointer. Taking c_str() from the
  // temporary that Po() returns would leave it dangling before DoModal reads it.
  const std::string po = Po();
  dialog.m_ofn.lpstrInitialDir = po.c_str();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPathName().str(), "Junk") << "Cancel leaves the name as it was";
}

TEST_F(FileDialog, OpeningAFolderLineOpensItAndOkJoinsTheFileName) {
  presenter.OnDialog([&](CDialogDriver& d) {
    ASSERT_TRUE(d.Open(lst2, LineOf(d, "Oficina")));
    // The opened folder has no subfolders, so its own line is the last.
    EXPECT_EQ(Lines(d).back(), "Oficina");
    EXPECT_EQ(d.Text(stc1), Po() + "/Oficina");
    EXPECT_TRUE(d.Items(lst1).empty());
    d.Click(IDOK);
  });
  CFileDialog dialog(TRUE, nullptr, "Junk", 0);
  const std::string po = Po();
  dialog.m_ofn.lpstrInitialDir = po.c_str();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName().str(), Po() + "/Oficina/Junk");
  EXPECT_EQ(dialog.GetFileName(), "Junk");
}

TEST_F(FileDialog, OpeningTheOpenFolderConfirmsAndAFolderAboveIsOpenedByItsLine) {
  presenter.OnDialog([&](CDialogDriver& d) {
    // The line just above "po" is the folder that holds it. The lines down to that folder stay the
    // same when it is opened, so the same index works for both calls: the first opens the folder,
    // the second finds it already open and acts as OK.
    const int parent = LineOf(d, "po") - 1;
    ASSERT_TRUE(d.Open(lst2, parent));
    EXPECT_EQ(d.Text(stc1), m_dir.Root().string());
    EXPECT_GE(LineOf(d, "otra"), 0);
    ASSERT_TRUE(d.Open(lst2, parent));
    EXPECT_TRUE(d.Ended());
  });
  CFileDialog dialog(TRUE, nullptr, "Junk", 0);
  const std::string po = Po();
  dialog.m_ofn.lpstrInitialDir = po.c_str();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName().str(), m_dir.Path("Junk"));
}

TEST_F(FileDialog, TheRootJoinsWithoutADoubledSeparator) {
  presenter.OnDialog([&](CDialogDriver& d) {
    ASSERT_TRUE(d.Open(lst2, 0));
    EXPECT_EQ(Lines(d).front(), "/");
    EXPECT_EQ(d.State(lst2).selected, 0);
    d.Click(IDOK);
  });
  CFileDialog dialog(TRUE, nullptr, "Junk", 0);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName().str(), "/Junk");
  // The name starts at index 1 of "/Junk", right after the single separator.
  EXPECT_EQ(dialog.m_ofn.nFileOffset, 1);
}

TEST_F(FileDialog, StartsInTheCurrentFolderWhenTheInitialOneIsMissingAndNeverChangesIt) {
  // The current folder belongs to the whole process, so the guard is made before the test changes
  // it.
  CurrentDirGuard guard;
  fs::current_path(Po());
  presenter.OnDialog([&](CDialogDriver& d) {
    EXPECT_EQ(d.Text(stc1), Po());
    ASSERT_TRUE(d.Open(lst2, LineOf(d, "zeta")));
    d.Click(IDOK);
  });
  CFileDialog dialog(TRUE, nullptr, "Junk", 0);
  const std::string missing = m_dir.Path("no-existe");
  dialog.m_ofn.lpstrInitialDir = missing.c_str();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName().str(), Po() + "/zeta/Junk");
  // The person went into "zeta", yet the process is still in "po": the dialog keeps its open
  // folder to itself.
  EXPECT_EQ(fs::current_path(), fs::path(Po()));
}

TEST_F(FileDialog, TheFilterChoosesTheFilesShownAndAFileCanBePicked) {
  presenter.OnDialog([&](CDialogDriver& d) {
    EXPECT_EQ(d.Items(cmb1), (std::vector<std::string>{"Textos", "Todos"}));
    EXPECT_EQ(d.Items(lst1), (std::vector<std::string>{"carta.txt"}));
    ASSERT_TRUE(d.Choose(cmb1, "Todos"));
    EXPECT_EQ(d.Items(lst1), (std::vector<std::string>{"carta.txt", "nota.doc"}));
    // Index 1 is nota.doc, which is listed only since the filter changed. Opening a file line ends
    // the dialog as OK does.
    ASSERT_TRUE(d.Open(lst1, 1));
  });
  // The filter is made of pairs, a shown name and its patterns, divided by "|" and closed by "||";
  // ";" separates patterns within a pair. The first pair applies at the start, so only the .txt
  // file is listed then.
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Textos|*.txt|Todos|*.txt;*.doc||");
  const std::string po = Po();
  dialog.m_ofn.lpstrInitialDir = po.c_str();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName().str(), Po() + "/nota.doc");
  // The offset of the first letter after the dot: past the folder come "/" (1), "nota" (4) and "."
  // (1), which makes 6.
  EXPECT_EQ(dialog.m_ofn.nFileExtension, Po().size() + 6);
}

TEST_F(FileDialog, AMissingFileIsRefusedWhenItMustExist) {
  presenter.OnDialog([&](CDialogDriver& d) {
    // The first name is refused with a message and the dialog stays open, so the same script can
    // type a second one. Exactly one message box shows that the existing file was accepted without
    // complaint.
    d.Type(edt1, "falta.txt");
    d.Click(IDOK);
    EXPECT_FALSE(d.Ended());
    d.Type(edt1, "carta.txt");
    d.Click(IDOK);
  });
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
  const std::string po = Po();
  dialog.m_ofn.lpstrInitialDir = po.c_str();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(presenter.MessageBoxes().size(), 1u);
  EXPECT_EQ(presenter.MessageBoxes()[0].box.text, Po() + "/falta.txt\nNo se encuentra el archivo.");
  EXPECT_EQ(presenter.MessageBoxes()[0].box.caption, "Abrir");
}

}  // namespace
