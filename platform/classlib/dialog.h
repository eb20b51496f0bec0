// CDialog: a modal dialog made from a dialog template. DoModal makes the
// controls, calls OnInitDialog, shows the dialog through the presenter of the
// process (a window, a terminal form, or a test's script) and hands the
// person's actions to OnCommand until EndDialog; then OnDestroy runs and the
// controls go. Data exchange (DoDataExchange, UpdateData) moves values
// between member variables and controls.
//
// On Windows the system shows the dialog, from the template made into its
// in-memory form (classlib/windows/dialog_block.h), and the notifications
// of its controls are the commands; a presenter a test installs takes its
// place.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "classlib/api.h"
#include "classlib/dialog_template.h"
#include "classlib/string_table.h"
#include "classlib/wnd.h"

class CDataExchange;

// One line of a dialog's command map: the control, the notification, and the
// member function that handles it.
template <class T>
struct CCommandEntry {
  UINT nID;
  UINT nCode;
  void (T::*pfnHandler)();
};

class KD_CLASSLIB_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  // The template is the one of the module whose code constructs the dialog,
  // as a dialog resource is its module's.
  KD_MODULE_LOCAL explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
      : CDialog(nIDTemplate, pParentWnd, CStringTable::ModuleOf(&kd::g_moduleAnchor)) {}
  CDialog(UINT nIDTemplate, CWnd* pParentWnd, HMODULE hResources);
  ~CDialog() override;

  // The value given to EndDialog; -1 when the dialog could not be shown
  // (no template, or nothing that can show it).
  virtual int DoModal();
  void EndDialog(int nResult);

  // The control with this id while the dialog runs; null otherwise.
  CWnd* GetDlgItem(int nID) const;
  // Moves the member values into the controls (FALSE) or back, checking
  // them (TRUE); FALSE when a check failed (the person was told).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  void SetDlgItemText(int nID, LPCSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  // Gives the control the focus.
  void GotoDlgCtrl(CWnd* pWndCtrl);
  // Shows the dialog centred over its parent (over the screen without one).
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  void BeginWaitCursor();
  void EndWaitCursor();

 protected:
  // Runs before OnInitDialog, once the controls exist: where a dialog of the
  // library fills its own controls before the derived class sees them.
  virtual void PreInitDialog();
  // Pushes the members into the controls; TRUE gives the focus to the first
  // control that takes it, FALSE keeps the focus where the code put it.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Takes the values back (staying open when a check fails) and ends with IDOK.
  virtual void OnOK();
  virtual void OnCancel();
  // IDOK and IDCANCEL; TRUE when the command was handled.
  virtual BOOL OnCommand(UINT nID, UINT nCode);
  virtual void OnPaint();
  virtual void OnDestroy();
  // The template DoModal shows: the one numbered at construction.
  virtual const CDialogTemplate* GetTemplate() const;
  // The module whose templates the dialog's number names.
  HMODULE ResourceModule() const { return m_hResources; }
#if defined(_WIN32)
  // Ties the dialog to a window the system made from a template of its own
  // (the system's file dialog): the controls come from this template, each
  // with the system's control of its id; Detach lets them go.
  void AttachSystemDialog(HWND hDlg, const CDialogTemplate& controls);
  void DetachSystemDialog();
#endif

  // Runs the handler of the first entry of the map for this command.
  template <class T, std::size_t N>
  static BOOL DispatchCommand(T* pThis, const CCommandEntry<T> (&map)[N], UINT nID, UINT nCode) {
    for (const CCommandEntry<T>& entry : map) {
      if (entry.nID != nID || entry.nCode != nCode) continue;
      (pThis->*entry.pfnHandler)();
      return TRUE;
    }
    return FALSE;
  }

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  HMODULE m_hResources;
  class CSession;
  friend class CSession;
  class CSystemDialog;
  friend class CSystemDialog;
  friend class CWnd;

  // The control whose system window this is; null for none of them.
  CWnd* ControlOf(HWND hWnd) const;
  // DoModal on Windows without an installed presenter.
  int RunSystemDialog(const CDialogTemplate& dialogTemplate);

  void CreateControls(const CDialogTemplate& dialogTemplate);
  void FocusFirstTabStop();
  bool AutoCenter(const CDialogTemplate& dialogTemplate) const;

  std::vector<std::unique_ptr<CWnd>> m_controls;  // in tab order, while the dialog runs
  bool m_bEnded = false;
  bool m_bCentered = false;
  int m_nModalResult = -1;
  int m_nFocusId = 0;
  unsigned long m_nRevision = 0;
};

// The wait cursor for as long as the object lives.
class KD_CLASSLIB_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
