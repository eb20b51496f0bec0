// Windows of a dialog: the dialog itself and its controls. A control keeps
// what a person sees of it (text, enabled, visible, check state, list items,
// selection, text limit); every change is shown by the dialog's presenter.
// A dialog makes its controls from its template when it runs and destroys
// them when it ends, so GetDlgItem gives null outside DoModal.
//
// On Windows a dialog the system shows has a window for itself and each
// control (m_hWnd): every change goes to the system's control as well, and
// what a person can change there (texts, check states, selections, the
// focus) is read back from it.
#pragma once
#include <vector>

#include "classlib/api.h"
#include "classlib/cstring.h"
#include "classlib/object.h"
#include "os/win32.h"

class CDialog;

class KD_CLASSLIB_API CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)

 public:
  ~CWnd() override = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  int GetDlgCtrlID() const { return m_nID; }
  // The system's window while the system shows the dialog; null otherwise
  // (and always on this host).
  HWND GetSafeHwnd() const { return m_hWnd; }
  DWORD GetStyle() const { return m_dwStyle; }
  CWnd* GetParent() const { return m_pParent; }

  // Nonzero when the window was disabled before the call.
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const { return m_bEnabled; }
  // SW_HIDE hides, any other command shows; nonzero when the window was
  // visible before the call.
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const { return m_bVisible; }

  // A label, a button's caption, an edit's contents. Limits of an edit apply
  // to what a person types, not to this.
  virtual void SetWindowText(LPCSTR lpszString);
  virtual void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;

  // Gives this control the keyboard focus; the control that had it, or null.
  CWnd* SetFocus();

  // A message box owned by this window.
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

 protected:
  CWnd() = default;
  // Every change of what a person sees goes through here.
  void Changed();

  CDialog* m_pDialog = nullptr;  // the dialog of a control; the dialog itself for a dialog
  CWnd* m_pParent = nullptr;
  HWND m_hWnd = nullptr;
  int m_nID = 0;
  DWORD m_dwStyle = 0;
  CString m_strText;
  bool m_bEnabled = true;
  bool m_bVisible = true;

  friend class CDialog;
};

class KD_CLASSLIB_API CStatic : public CWnd {};

class KD_CLASSLIB_API CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int nCheck);

 private:
  int m_nCheck = BST_UNCHECKED;
};

class KD_CLASSLIB_API CEdit : public CWnd {
 public:
  // The most characters a person can type in; 0: as many as they like.
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
  UINT GetLimitText() const { return static_cast<UINT>(m_nLimit); }

 private:
  int m_nLimit = 0;
};

// What list boxes and combo boxes share: their items, each with a text and
// an item value, and the selected one. Texts compare without regard to case
// wherever they are looked for; a sorted list places new items by the
// locale's collation, letter case aside.
class KD_CLASSLIB_API CListBase : public CWnd {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  // -1 when no item is selected.
  int GetCurSel() const;
  // -1 clears the selection. The index, or -1 (LB_ERR/CB_ERR) for an index
  // out of range, which also clears it.
  int SetCurSel(int nSelect);
  // Adds the text where the sorted order puts it (at the end when the list
  // is not sorted); its index.
  int AddString(LPCSTR lpszItem);
  // Inserts at the index (-1: at the end), sorted or not; its index, or -1.
  int InsertString(int nIndex, LPCSTR lpszItem);
  // The number of items left, or -1 for an index out of range.
  int DeleteString(UINT nIndex);
  void ResetContent();
  // The first item after nStartAfter (-1: from the first), wrapping around,
  // that begins with the text (FindString) or equals it (FindStringExact);
  // -1 when none does.
  int FindString(int nStartAfter, LPCSTR lpszItem) const;
  int FindStringExact(int nStartAfter, LPCSTR lpszItem) const;
  // Selects what FindString finds; the selection stays when nothing is found.
  int SelectString(int nStartAfter, LPCSTR lpszItem);

  // Item values: 0 and null for an index out of range.
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }

  // The text of the item; empty for an index out of range.
  CString ItemText(int nIndex) const;
  std::vector<CString> ItemTexts() const;

 protected:
  virtual bool IsSorted() const = 0;

 private:
  struct CItem {
    CString text;
    DWORD_PTR data = 0;
  };
  bool ValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }
  template <typename Match>
  int FindFrom(int nStartAfter, Match match) const;

  std::vector<CItem> m_items;
  int m_nCurSel = -1;
};

class KD_CLASSLIB_API CListBox : public CListBase {
 public:
  void GetText(int nIndex, CString& rString) const { rString = ItemText(nIndex); }
  int GetTextLen(int nIndex) const { return ItemText(nIndex).GetLength(); }

 protected:
  bool IsSorted() const override { return (GetStyle() & LBS_SORT) != 0; }
};

class KD_CLASSLIB_API CComboBox : public CListBase {
 public:
  void GetLBText(int nIndex, CString& rString) const { rString = ItemText(nIndex); }
  int GetLBTextLen(int nIndex) const { return ItemText(nIndex).GetLength(); }
  // The most characters the combo box's text may hold; 0: no limit.
  BOOL LimitText(int nMaxChars);
  int GetLimitText() const { return m_nLimit; }
  // A drop-down list's text is its selected item's (empty without one);
  // setting it has no effect there.
  void GetWindowText(CString& rString) const override;
  void SetWindowText(LPCSTR lpszString) override;

 protected:
  bool IsSorted() const override { return (GetStyle() & CBS_SORT) != 0; }

 private:
  bool IsDropDownList() const { return (GetStyle() & 0x3u) == CBS_DROPDOWNLIST; }
  int m_nLimit = 0;
};
