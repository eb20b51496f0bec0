// The directory dialog as the system's own file dialog with template 6002:
// its file parts hidden, a folder opened in its folder list by a person, and
// that folder given back, the process left in its own folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/system_dialogs.h"
#include "test_support/temp_dir.h"
#include "ui/dir_dlg.h"

namespace {

namespace fs = std::filesystem;

// Opens the real system dialog and lets a scripted person work it while DoModal blocks. The
// person's callback notes what it sees, opens a folder and presses a button; the checks on those
// notes follow once the dialog has returned. The helpers read a list box as wide strings and fold
// case, so that a folder is found however the list spells it.
std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

// LB_GETTEXTLEN leaves out the terminator, hence the extra character; the length LB_GETTEXT
// returns then cuts it off again.
std::vector<std::wstring> Lines(HWND list) {
  std::vector<std::wstring> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
    line.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()))));
    lines.push_back(line);
  }
  return lines;
}

// The flags start as the opposite of what is expected, so a callback that never ran cannot pass.
struct CSeen {
  bool filesVisible = true;
  bool nameVisible = true;
  bool foldersVisible = false;
  std::wstring name;
  std::vector<std::wstring> folders;
};

TEST(DirDlgOnWindows, GivesTheFolderAPersonOpenedInTheSystemsFileDialog) {
  TestDir dir;
  fs::create_directories(dir.Root() / "po" / "Oficina");
  std::string start = dir.Path("po");
  std::replace(start.begin(), start.end(), '/', '\\');
  // Taken before the dialog opens, because a system file dialog can change the current folder
  // while folders are browsed.
  const fs::path cwd = fs::current_path();

  CDirDlg dialog(nullptr);
  // Only the pointer is kept, so the string has to outlive DoModal.
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  CSeen seen;
  int result = 0;
  {
    CDialogPerson person(L"Elegir directorio", [&](HWND hDlg) {
      seen.filesVisible = IsWindowVisible(GetDlgItem(hDlg, lst1)) != FALSE;
      seen.nameVisible = IsWindowVisible(GetDlgItem(hDlg, edt1)) != FALSE;
      seen.foldersVisible = IsWindowVisible(GetDlgItem(hDlg, lst2)) != FALSE;
      seen.name = DialogItemText(hDlg, edt1);
      const HWND folders = GetDlgItem(hDlg, lst2);
      seen.folders = Lines(folders);
      const auto line = std::find_if(seen.folders.begin(), seen.folders.end(),
                                     [](const std::wstring& l) { return Lower(l).find(L"oficina") != std::wstring::npos; });
      if (line != seen.folders.end()) {
        SendMessageW(folders, LB_SETCURSEL, static_cast<WPARAM>(line - seen.folders.begin()), 0);
        // LB_SETCURSEL sends the parent no notification, so the double click that opens the folder
        // is sent by hand.
        SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(lst2, LBN_DBLCLK), reinterpret_cast<LPARAM>(folders));
      }
      ClickButton(hDlg, IDOK);
    });
    result = dialog.DoModal();
    ASSERT_TRUE(person.Found()) << "no dialog window came up";
  }
  EXPECT_FALSE(seen.filesVisible);
  EXPECT_FALSE(seen.nameVisible);
  EXPECT_TRUE(seen.foldersVisible);
  EXPECT_EQ(seen.name, L"Junk");
  ASSERT_EQ(result, IDOK);
  const std::string chosen(dialog.GetPathName());
  std::error_code error;
  // Compares the folders themselves, not their spelling, and the error argument turns a bad path
  // into a failed check instead of an exception.
  EXPECT_TRUE(fs::equivalent(chosen, dir.Root() / "po" / "Oficina", error)) << chosen;
  EXPECT_EQ(fs::current_path(), cwd) << "the process stays in its folder";
}

TEST(DirDlgOnWindows, CancelGivesIdCancel) {
  CDirDlg dialog(nullptr);
  int result = 0;
  {
    CDialogPerson person(L"Elegir directorio", [](HWND hDlg) { ClickButton(hDlg, IDCANCEL); });
    result = dialog.DoModal();
    ASSERT_TRUE(person.Found()) << "no dialog window came up";
  }
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
