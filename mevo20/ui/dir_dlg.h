// CDirDlg: a folder chooser made of the file-open dialog (template 6002):
// its file parts are out of sight and hidden, a placeholder file name lets
// OK through without a file, and the placeholder is cut off the result.
#pragma once
#include "classlib/file_dialog.h"

// The file name the dialog fills in and cuts off again.
constexpr const char* DIR_PLACEHOLDER = "Junk";

class CDirDlg : public CFileDialog {
  DECLARE_DYNAMIC(CDirDlg)

 public:
  // No default extension, file name or filter; the classic template 6002 of
  // the conduit's own resources; a null title keeps the template's caption.
  explicit CDirDlg(CWnd* pParentWnd, LPCSTR lpszTitle = nullptr, DWORD dwExtraFlags = 0);

  // After IDOK, GetPathName() names the chosen folder, without a trailing
  // separator unless the folder is the root "/".
  int DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;

 private:
  BOOL m_bFirstPaintPending = FALSE;
};
