// CFileDialog: the classic file-open dialog. A list of folders shows the
// open folder's path from the root down, then its subfolders; opening a line
// (double click, Enter) opens that folder, and opening the open folder itself
// confirms, as OK does. OK gives the open folder joined with the file name
// of the name field. The dialog never changes the process's current folder.
//
// With OFN_ENABLETEMPLATE the dialog shows the caller's template
// (m_ofn.lpTemplateName), which must carry the standard control ids;
// otherwise the library's own. On this host the only drive is the root "/",
// and there are no network drives to connect. On Windows it is the system's
// file dialog (without an installed presenter), with the same template.
#pragma once
#include <vector>

#include "classlib/api.h"
#include "classlib/dialog.h"
#include "os/win32.h"

class KD_CLASSLIB_API CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // The filter is pairs "description|pattern" separated by '|' and ended by
  // "||" ("Textos (*.txt)|*.txt||"); several patterns go with ';'.
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  int DoModal() override;
  // After IDOK: the full path chosen (m_ofn.lpstrFile), and its file name.
  CString GetPathName() const;
  CString GetFileName() const;

  OPENFILENAMEA m_ofn;

 protected:
  // The dialog's own set-up, before OnInitDialog of a derived class: the
  // name field, the drives, the file types and the initial folder.
  void PreInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT nID, UINT nCode) override;
  const CDialogTemplate* GetTemplate() const override;

 private:
  // By value: the folder may be one of m_folders, which this replaces.
  void OpenFolder(CString folder);
  void FillFiles();
  CString InitialFolder() const;
  std::vector<CString> Patterns() const;
  // Tells the person why OK did not close the dialog.
  void Refuse(const char* text);
#if defined(_WIN32)
  // The system's own file dialog, in its classic form, with the caller's
  // template made into its in-memory form; the hook hands its set-up and
  // paints to the dialog's code, while the system lists the folders and
  // files itself.
  int RunSystemFileDialog();
  static UINT_PTR CALLBACK SystemHook(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
#endif

  char m_szFileName[MAX_PATH * 4];
  CString m_strFilter;             // the filter with every '|' turned into a terminator
  CString m_strFolder;             // the open folder
  std::vector<CString> m_folders;  // the folder of each line of the folder list
  int m_nOpenLine = -1;            // the line of the open folder
};
