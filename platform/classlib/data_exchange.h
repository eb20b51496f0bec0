// Dialog data exchange: each DDX_ function moves one member to its control
// or back, and each DDV_ function checks the member just exchanged. Towards
// the controls a check sets the control's limit; back from them a value that
// breaks it is shown to the person in a message box, the focus goes to the
// control and the exchange stops (UpdateData gives FALSE).
#pragma once
#include "classlib/api.h"
#include "classlib/cstring.h"
#include "os/win32/win_types.h"

class CDialog;
class CWnd;

class KD_CLASSLIB_API CDataExchange {
 public:
  CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

  // The control of the exchange that follows (null when the dialog has none).
  CWnd* PrepareCtrl(int nIDC);
  CWnd* PrepareEditCtrl(int nIDC);
  // Gives the focus to the last control exchanged and stops the exchange.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;  // TRUE: from the controls to the members
  CDialog* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// Edit text, or any window's text.
KD_CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Check box state (0 or 1).
KD_CLASSLIB_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A combo box's text. Towards a drop-down list the first item that begins
// with the text is selected, letter case aside (the selection stays when none
// does).
KD_CLASSLIB_API void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// At most nChars characters.
KD_CLASSLIB_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
