/*
 * Keeps what a dialog's controls show in members and, on Windows, passes each change on to the
 * system's window while there is one. The setters of text, check state and selection send to
 * m_hWnd first and only then compare with the member, because a person may have changed the
 * control without the member knowing; Changed is called only when the member differs. The matching
 * getters ask the window and fall back on the member when m_hWnd is null. List items live in
 * m_items, and insertions and removals go to both sides so that one index means the same item in
 * each.
 */
#include "classlib/wnd.h"

#include "classlib/dialog.h"
#include "os/win32.h"
#include "os/host_ext.h"
#if defined(_WIN32)
#include "classlib/windows/dialog_block.h"
#endif

#if defined(_WIN32)
namespace {

// The system's controls speak UTF-16; the class library keeps code page 1252
// whatever the system's own code page is.
void SetSystemText(HWND hWnd, const CString& text) { SetWindowTextW(hWnd, kd_win::WideFrom1252(text).c_str()); }

CString SystemText(HWND hWnd) {
  // One more than the length makes room for the terminator. The reported length can exceed the
  // real one, so the string is cut to the count GetWindowTextW actually copied.
  std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
  wide.resize(static_cast<std::size_t>(GetWindowTextW(hWnd, wide.data(), static_cast<int>(wide.size()))));
  return CString(kd_win::Cp1252FromWide(wide.c_str()).c_str());
}

// The messages of a list box and of a combo box that do the same.
struct CListMessages {
  UINT insert, remove, reset, setCurSel, getCurSel, setItemData, getItemData;
};
// Filled by position, so the messages must follow the order of the fields in CListMessages, here
// and in kListMessages.
constexpr CListMessages kComboMessages{CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
                                       CB_GETCURSEL,    CB_SETITEMDATA,  CB_GETITEMDATA};
constexpr CListMessages kListMessages{LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
                                      LB_GETCURSEL,    LB_SETITEMDATA,  LB_GETITEMDATA};
const CListMessages& MessagesOf(const CListBase& list) {
  return dynamic_cast<const CComboBox*>(&list) ? kComboMessages : kListMessages;
}

}  // namespace
#endif

IMPLEMENT_DYNAMIC(CWnd, CObject)

void CWnd::Changed() {
  // A window without a dialog just keeps its new state; with one, the dialog's revision goes up by
  // one for each change.
  if (m_pDialog) ++m_pDialog->m_nRevision;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  const bool wasDisabled = !m_bEnabled;
#if defined(_WIN32)
  if (m_hWnd) ::EnableWindow(m_hWnd, bEnable);
#endif
  if (m_bEnabled != (bEnable != FALSE)) {
    m_bEnabled = bEnable != FALSE;
    Changed();
  }
  return wasDisabled;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
  const bool wasVisible = m_bVisible;
  // Every command but SW_HIDE reaches the system as plain SW_SHOW, so a minimising or maximising
  // command has no such effect.
  const bool visible = nCmdShow != SW_HIDE;
#if defined(_WIN32)
  if (m_hWnd) ::ShowWindow(m_hWnd, visible ? SW_SHOW : SW_HIDE);
#endif
  if (m_bVisible != visible) {
    m_bVisible = visible;
    Changed();
  }
  return wasVisible;
}

void CWnd::SetWindowText(LPCSTR lpszString) {
  const CString text(lpszString);
#if defined(_WIN32)
  // What the system's control holds may be what a person typed since.
  if (m_hWnd) SetSystemText(m_hWnd, text);
#endif
  // m_strText is the text last set, not what was typed since. If it holds "Ana" and the person
  // typed "Eva", setting "Ana" must still reach the control, so this return has to stay below the
  // system call.
  if (m_strText == text) return;
  m_strText = text;
  Changed();
}

void CWnd::GetWindowText(CString& rString) const {
#if defined(_WIN32)
  if (m_hWnd) {
    rString = SystemText(m_hWnd);
    return;
  }
#endif
  rString = m_strText;
}

int CWnd::GetWindowTextLength() const {
  CString text;
  // Goes through the virtual method, so a drop-down list gives the length of its selected item's
  // text.
  GetWindowText(text);
  return text.GetLength();
}

CWnd* CWnd::SetFocus() {
  if (!m_pDialog) return nullptr;
  CWnd* previous = m_pDialog->GetDlgItem(m_pDialog->m_nFocusId);
#if defined(_WIN32)
  if (m_hWnd && m_pDialog->m_hWnd) {
    // The system's focus counts over the recorded id, and it has to be asked for before the
    // message below moves it. The TRUE in that message says that the first parameter is a window
    // and not a direction.
    previous = m_pDialog->ControlOf(::GetFocus());
    // As the dialog moves the focus itself: the default button follows.
    SendMessageW(m_pDialog->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWnd), TRUE);
  }
#endif
  if (m_pDialog->m_nFocusId != m_nID) {
    m_pDialog->m_nFocusId = m_nID;
    Changed();
  }
  return previous;
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
#if defined(_WIN32)
  // Owned by the dialog the system shows, which it keeps from the person
  // meanwhile.
  const HWND owner = m_pDialog ? m_pDialog->m_hWnd : nullptr;
  // The converted texts are temporaries that live until the call returns, which is when the box
  // closes. A null text shows as empty, while a null caption is passed on as null and gets the
  // system's default title.
  return ::MessageBoxW(owner, kd_win::WideFrom1252(lpszText).c_str(),
                       lpszCaption ? kd_win::WideFrom1252(lpszCaption).c_str() : nullptr, nType);
#else
  return ::MessageBoxA(nullptr, lpszText, lpszCaption, nType);
#endif
}

int CButton::GetCheck() const {
#if defined(_WIN32)
  // An automatic check box toggles itself without touching m_nCheck: after a click the member may
  // still say 1 when the control says 0.
  if (m_hWnd) return static_cast<int>(SendMessageW(m_hWnd, BM_GETCHECK, 0, 0));
#endif
  return m_nCheck;
}

void CButton::SetCheck(int nCheck) {
#if defined(_WIN32)
  if (m_hWnd) SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
#endif
  if (m_nCheck == nCheck) return;
  m_nCheck = nCheck;
  Changed();
}

void CEdit::LimitText(int nChars) {
#if defined(_WIN32)
  // Zero or less goes out as 0, which an edit takes as its own largest limit and not as a ban on
  // typing.
  if (m_hWnd) SendMessageW(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars > 0 ? nChars : 0), 0);
#endif
  if (m_nLimit == nChars) return;
  m_nLimit = nChars > 0 ? nChars : 0;
  Changed();
}

int CListBase::GetCurSel() const {
#if defined(_WIN32)
  if (m_hWnd) return static_cast<int>(SendMessageW(m_hWnd, MessagesOf(*this).getCurSel, 0, 0));
#endif
  return m_nCurSel;
}

int CListBase::SetCurSel(int nSelect) {
  // An index out of range becomes -1, which clears the selection on both sides. The result is this
  // value and not the system's answer, since clearing a list box reports LB_ERR even when it
  // works.
  const int selection = ValidIndex(nSelect) ? nSelect : -1;
#if defined(_WIN32)
  if (m_hWnd) SendMessageW(m_hWnd, MessagesOf(*this).setCurSel, static_cast<WPARAM>(selection), 0);
#endif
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
      // Adding "beta" to "Alfa", "gamma" passes "Alfa" and stops at "gamma", giving index 1. When
      // nothing sorts after the new text, the index stays at the count and the item goes last.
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
#if defined(_WIN32)
  // At the place the library chose: the system's list is never sorted.
  if (m_hWnd)
    SendMessageW(m_hWnd, MessagesOf(*this).insert, static_cast<WPARAM>(nIndex),
                 reinterpret_cast<LPARAM>(kd_win::WideFrom1252(lpszItem).c_str()));
#endif
  // The selection follows its item: with 1 selected, inserting at 0 makes it 2. No selection, -1,
  // is below every valid index and stays as it is.
  if (m_nCurSel >= nIndex) ++m_nCurSel;
  Changed();
  return nIndex;
}

int CListBase::DeleteString(UINT nIndex) {
  // A -1 passed as unsigned turns back into -1 here and is refused by the range check.
  const int index = static_cast<int>(nIndex);
  if (!ValidIndex(index)) return LB_ERR;
  m_items.erase(m_items.begin() + index);
#if defined(_WIN32)
  if (m_hWnd) SendMessageW(m_hWnd, MessagesOf(*this).remove, nIndex, 0);
#endif
  // Deleting the selected item clears the selection; deleting an earlier one moves it down, so 2
  // becomes 1 when item 0 goes.
  if (m_nCurSel == index) m_nCurSel = -1;
  else if (m_nCurSel > index) --m_nCurSel;
  Changed();
  return GetCount();
}

void CListBase::ResetContent() {
#if defined(_WIN32)
  if (m_hWnd) SendMessageW(m_hWnd, MessagesOf(*this).reset, 0, 0);
#endif
  if (m_items.empty() && m_nCurSel == -1) return;
  m_items.clear();
  m_nCurSel = -1;
  Changed();
}

// Visits each item once, beginning after nStartAfter and ending with that item itself: with three
// items and a start of 1 the order is 2, 0, 1. A start out of range begins at 0, and an empty list
// skips the loop, so the remainder is never taken by zero.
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
    // The size test keeps a text shorter than the prefix from matching; an empty prefix matches
    // the first item visited.
    return text.view().size() >= prefix.size() && cp1252::CompareNoCase(text.view().substr(0, prefix.size()), prefix) == 0;
  });
}

int CListBase::FindStringExact(int nStartAfter, LPCSTR lpszItem) const {
  const std::string_view wanted = lpszItem ? lpszItem : "";
  return FindFrom(nStartAfter, [&](const CString& text) { return cp1252::CompareNoCase(text.view(), wanted) == 0; });
}

int CListBase::SelectString(int nStartAfter, LPCSTR lpszItem) {
  const int found = FindString(nStartAfter, lpszItem);
  // LB_ERR must not reach SetCurSel, which would take the -1 as an order to clear the selection.
  return found == LB_ERR ? LB_ERR : SetCurSel(found);
}

DWORD_PTR CListBase::GetItemData(int nIndex) const {
#if defined(_WIN32)
  // The index is checked before asking, because the system's error value -1 could not be told from
  // an item's data.
  if (m_hWnd && ValidIndex(nIndex))
    return static_cast<DWORD_PTR>(SendMessageW(m_hWnd, MessagesOf(*this).getItemData, static_cast<WPARAM>(nIndex), 0));
#endif
  return ValidIndex(nIndex) ? m_items[static_cast<std::size_t>(nIndex)].data : 0;
}

int CListBase::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  if (!ValidIndex(nIndex)) return LB_ERR;
  m_items[static_cast<std::size_t>(nIndex)].data = dwItemData;
#if defined(_WIN32)
  if (m_hWnd)
    SendMessageW(m_hWnd, MessagesOf(*this).setItemData, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
#endif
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
#if defined(_WIN32)
  if (m_hWnd) SendMessageW(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars > 0 ? nMaxChars : 0), 0);
#endif
  if (m_nLimit != nMaxChars) {
    m_nLimit = nMaxChars > 0 ? nMaxChars : 0;
    Changed();
  }
  return TRUE;
}

void CComboBox::GetWindowText(CString& rString) const {
  // GetCurSel asks the system's control, so the text is that of the item the person chose; with
  // none selected, ItemText gets -1 and returns an empty text.
  if (IsDropDownList()) rString = ItemText(GetCurSel());
  else CWnd::GetWindowText(rString);
}

void CComboBox::SetWindowText(LPCSTR lpszString) {
  if (!IsDropDownList()) CWnd::SetWindowText(lpszString);
}
