/*
 * Carries values between a dialog's members and its controls, in the direction m_bSaveAndValidate
 * gives. Each DDX_ function records its control's id in the CDataExchange, and DDV_MaxChars reads
 * it from there, so a check has to come right after the exchange of its value. A failed check
 * leaves through Fail as a CUserException, which CDialog::UpdateData turns into FALSE; members
 * already exchanged keep their new values.
 */
#include "classlib/data_exchange.h"

#include "classlib/cp1252_literal.h"
#include "classlib/dialog.h"
#include "classlib/exceptions.h"

namespace {

// Shown when a text is longer than its field takes.
constexpr const char* kTooManyCharacters = CP1252("Escriba como máximo %d caracteres.");

}  // namespace

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

CWnd* CDataExchange::PrepareCtrl(int nIDC) {
  // Recorded before the lookup, so an id without a control also replaces the previous one and a
  // check that follows cannot act on the wrong control.
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  return m_pDlgWnd->GetDlgItem(nIDC);
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC) {
  CWnd* control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate)
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) m_pDlgWnd->GotoDlgCtrl(control);
  throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) control->GetWindowText(value);
  else control->SetWindowText(value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  // dynamic_cast of null is null, so a missing control and one of another class end alike, with
  // value untouched.
  auto* button = dynamic_cast<CButton*>(pDX->PrepareCtrl(nIDC));
  if (!button) return;
  if (pDX->m_bSaveAndValidate) value = button->GetCheck();
  else button->SetCheck(value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareEditCtrl(nIDC));
  if (!combo) return;
  if (pDX->m_bSaveAndValidate) {
    combo->GetWindowText(value);
  } else if (combo->SelectString(-1, value) == CB_ERR) {
    // A combo box with an edit part shows the text; a drop-down list ignores it.
    combo->SetWindowText(value);
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl);
  if (!pDX->m_bSaveAndValidate) {
    if (auto* edit = dynamic_cast<CEdit*>(control)) edit->LimitText(nChars);
    else if (auto* combo = dynamic_cast<CComboBox*>(control)) combo->LimitText(nChars);
    return;
  }
  // The limit itself is allowed: with nChars 10, a text of 10 characters passes and one of 11
  // brings up the message.
  if (value.GetLength() <= nChars) return;
  CString caption;
  pDX->m_pDlgWnd->GetWindowText(caption);
  CString text;
  text.Format(kTooManyCharacters, nChars);
  pDX->m_pDlgWnd->MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}
