#include "classlib/wnd.h"

#include "classlib/dialog.h"
#include "os/win32.h"
#include "os/host_ext.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

void CWnd::Changed() {
  if (m_pDialog) ++m_pDialog->m_nRevision;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  const bool wasDisabled = !m_bEnabled;
  if (m_bEnabled != (bEnable != FALSE)) {
    m_bEnabled = bEnable != FALSE;
    Changed();
  }
  return wasDisabled;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
  const bool wasVisible = m_bVisible;
  const bool visible = nCmdShow != SW_HIDE;
  if (m_bVisible != visible) {
    m_bVisible = visible;
    Changed();
  }
  return wasVisible;
}

void CWnd::SetWindowText(LPCSTR lpszString) {
  const CString text(lpszString);
  if (m_strText == text) return;
  m_strText = text;
  Changed();
}

void CWnd::GetWindowText(CString& rString) const { rString = m_strText; }

int CWnd::GetWindowTextLength() const {
  CString text;
  GetWindowText(text);
  return text.GetLength();
}

CWnd* CWnd::SetFocus() {
  if (!m_pDialog) return nullptr;
  CWnd* previous = m_pDialog->GetDlgItem(m_pDialog->m_nFocusId);
  if (m_pDialog->m_nFocusId != m_nID) {
    m_pDialog->m_nFocusId = m_nID;
    Changed();
  }
  return previous;
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  return ::MessageBoxA(nullptr, lpszText, lpszCaption, nType);
}

void CButton::SetCheck(int nCheck) {
  if (m_nCheck == nCheck) return;
  m_nCheck = nCheck;
  Changed();
}

void CEdit::LimitText(int nChars) {
  if (m_nLimit == nChars) return;
  m_nLimit = nChars > 0 ? nChars : 0;
  Changed();
}

int CListBase::SetCurSel(int nSelect) {
  const int selection = ValidIndex(nSelect) ? nSelect : -1;
  if (m_nCurSel != selection) {
    m_nCurSel = selection;
    Changed();
  }
  return selection;
}

int CListBase::AddString(LPCSTR lpszItem) {
  int index = GetCount();
  if (IsSorted()) {
    // Before the first item that sorts after the new one: equal items keep
    // the order they came in.
    for (int i = 0; i < GetCount(); ++i) {
      const CString& text = m_items[static_cast<std::size_t>(i)].text;
      if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text, -1, lpszItem ? lpszItem : "", -1) ==
          CSTR_GREATER_THAN) {
        index = i;
        break;
      }
    }
  }
  return InsertString(index, lpszItem);
}

int CListBase::InsertString(int nIndex, LPCSTR lpszItem) {
  if (nIndex == -1) nIndex = GetCount();
  if (nIndex < 0 || nIndex > GetCount()) return LB_ERR;
  m_items.insert(m_items.begin() + nIndex, CItem{CString(lpszItem), 0});
  if (m_nCurSel >= nIndex) ++m_nCurSel;
  Changed();
  return nIndex;
}

int CListBase::DeleteString(UINT nIndex) {
  const int index = static_cast<int>(nIndex);
  if (!ValidIndex(index)) return LB_ERR;
  m_items.erase(m_items.begin() + index);
  if (m_nCurSel == index) m_nCurSel = -1;
  else if (m_nCurSel > index) --m_nCurSel;
  Changed();
  return GetCount();
}

void CListBase::ResetContent() {
  if (m_items.empty() && m_nCurSel == -1) return;
  m_items.clear();
  m_nCurSel = -1;
  Changed();
}

template <typename Match>
int CListBase::FindFrom(int nStartAfter, Match match) const {
  const int count = GetCount();
  const int first = ValidIndex(nStartAfter) ? nStartAfter + 1 : 0;
  for (int n = 0; n < count; ++n) {
    const int i = (first + n) % count;
    if (match(m_items[static_cast<std::size_t>(i)].text)) return i;
  }
  return LB_ERR;
}

int CListBase::FindString(int nStartAfter, LPCSTR lpszItem) const {
  const std::string_view prefix = lpszItem ? lpszItem : "";
  return FindFrom(nStartAfter, [&](const CString& text) {
    return text.view().size() >= prefix.size() && cp1252::CompareNoCase(text.view().substr(0, prefix.size()), prefix) == 0;
  });
}

int CListBase::FindStringExact(int nStartAfter, LPCSTR lpszItem) const {
  const std::string_view wanted = lpszItem ? lpszItem : "";
  return FindFrom(nStartAfter, [&](const CString& text) { return cp1252::CompareNoCase(text.view(), wanted) == 0; });
}

int CListBase::SelectString(int nStartAfter, LPCSTR lpszItem) {
  const int found = FindString(nStartAfter, lpszItem);
  return found == LB_ERR ? LB_ERR : SetCurSel(found);
}

DWORD_PTR CListBase::GetItemData(int nIndex) const {
  return ValidIndex(nIndex) ? m_items[static_cast<std::size_t>(nIndex)].data : 0;
}

int CListBase::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  if (!ValidIndex(nIndex)) return LB_ERR;
  m_items[static_cast<std::size_t>(nIndex)].data = dwItemData;
  return LB_OKAY;
}

CString CListBase::ItemText(int nIndex) const {
  return ValidIndex(nIndex) ? m_items[static_cast<std::size_t>(nIndex)].text : CString();
}

std::vector<CString> CListBase::ItemTexts() const {
  std::vector<CString> texts;
  for (const CItem& item : m_items) texts.push_back(item.text);
  return texts;
}

BOOL CComboBox::LimitText(int nMaxChars) {
  if (m_nLimit != nMaxChars) {
    m_nLimit = nMaxChars > 0 ? nMaxChars : 0;
    Changed();
  }
  return TRUE;
}

void CComboBox::GetWindowText(CString& rString) const {
  if (IsDropDownList()) rString = ItemText(GetCurSel());
  else CWnd::GetWindowText(rString);
}

void CComboBox::SetWindowText(LPCSTR lpszString) {
  if (!IsDropDownList()) CWnd::SetWindowText(lpszString);
}
