// The directory dialog, alone and as the setup dialog's browse button opens
// it: what it shows, the folder it gives, and what Cancel leaves.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/dir_dlg.h"
#include "ui_setup_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the folder dialog with scripts, both from the setup dialog's browse button and on its
// own, and checks what it shows and which path it gives back. Folder lines are found by name with
// their leading spaces cut, and -1 means no such line. The browse tests give two scripts: the
// setup dialog's starts first, and its click on the button runs the second to its end before the
// next check. The standalone tests set up a presenter before they call DoModal.
int LineOf(const CDialogDriver& d, const std::string& name) {
  const std::vector<std::string> lines = d.Items(lst2);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].substr(lines[i].find_first_not_of(' ')) == name) return static_cast<int>(i);
  return -1;
}

// The setup dialog for the VIM system, whose post office is "po".
class Browse : public MailSetup {
 protected:
  void SetUp() override {
    // The base creates the folders and mail.inf, and has to be called here because this override
    // replaces it.
    MailSetup::SetUp();
    WriteSyncIni("Activate=1\r\nSystem=Oficina VIM\r\nInterface=vim32\r\nPostOffice=" + PostOffice() + "\r\n");
  }
};

TEST_F(Browse, ShowsOnlyTheFoldersStartingInThePostOfficeAndGivesTheChosenOneWithItsCase) {
  const fs::path cwd = fs::current_path();
  Run({[&](CDialogDriver& d) {
         ASSERT_TRUE(d.Click(IDC_BROWSE));
         EXPECT_EQ(d.Text(IDC_POST_OFFICE), PostOffice() + "/Oficina");
         d.Cancel();
       },
       [&](CDialogDriver& d) {
         EXPECT_EQ(d.Caption(), "Elegir directorio");
         for (int id : {stc2, stc3, edt1, lst1, cmb1, pshHelp, chx1}) EXPECT_FALSE(d.Visible(id)) << id;
         for (int id : {lst2, cmb2, IDOK, IDCANCEL, psh14}) EXPECT_TRUE(d.Visible(id)) << id;
         // The box is hidden but holds a placeholder as the file name; the path given back is the
         // chosen folder with the placeholder cut off.
         EXPECT_EQ(d.Text(edt1), DIR_PLACEHOLDER);
         EXPECT_EQ(d.FocusId(), lst2);
         EXPECT_EQ(d.State(lst2).selected, 0) << "the first paint selects the first line";
         EXPECT_EQ(d.Items(lst2).back().substr(d.Items(lst2).back().find_first_not_of(' ')), "Oficina");
         ASSERT_TRUE(d.Open(lst2, LineOf(d, "Oficina")));
         d.Click(IDOK);
       }});
  // A file dialog can move the process to the folder being browsed, which would break relative
  // paths elsewhere.
  EXPECT_EQ(fs::current_path(), cwd) << "the process stays in its folder";
  EXPECT_EQ(m_presenter.DialogsShown(), (std::vector<std::string>{"Cambiar la actuación de Kelvane", "Elegir directorio"}));
}

TEST_F(Browse, CancelLeavesThePostOfficeAsItWas) {
  Run({[&](CDialogDriver& d) {
         ASSERT_TRUE(d.Click(IDC_BROWSE));
         EXPECT_EQ(d.Text(IDC_POST_OFFICE), PostOffice());
         d.Cancel();
       },
       [&](CDialogDriver& d) {
         ASSERT_TRUE(d.Open(lst2, LineOf(d, "Oficina")));
         d.Click(IDCANCEL);
       }});
}

TEST(DirectoryDialog, TheRootGivesTheRootItself) {
  os_ui::CScriptedPresenter presenter;
  presenter.OnDialog([](CDialogDriver& d) {
    ASSERT_TRUE(d.Open(lst2, 0));
    d.Click(IDOK);
  });
  CDirDlg dialog(nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), "/") << "cutting the placeholder leaves the separator of the root";
}

TEST(DirectoryDialog, IsAFileDialogWithTheClassicTemplateOfTheConduit) {
  // OFN_EXPLORER is asked for here and must be gone from the flags below, since an old-style
  // template with lst2 and cmb2 does not fit an Explorer dialog.
  CDirDlg dialog(nullptr, "Oficina postal", OFN_SHOWHELP | OFN_EXPLORER);
  EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CDirDlg");
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CFileDialog)));
  EXPECT_EQ(dialog.m_ofn.Flags, static_cast<DWORD>(OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE));
  EXPECT_EQ(dialog.m_ofn.lpTemplateName, MAKEINTRESOURCEA(IDD_CHOOSE_DIRECTORY));
  EXPECT_EQ(dialog.m_ofn.lpstrDefExt, nullptr);
  EXPECT_EQ(dialog.m_ofn.lpstrFilter, nullptr);

  os_ui::CScriptedPresenter presenter;
  presenter.OnDialog([](CDialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Oficina postal");
    EXPECT_TRUE(d.Visible(pshHelp)) << "shown with the help flag";
    d.Cancel();
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPathName(), "");
}

}  // namespace
