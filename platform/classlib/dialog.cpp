/*
 * Runs a modal dialog from a template, either through a presenter, which reads and drives the
 * dialog by way of CSession, or on Windows without a presenter through the system's own dialog box
 * and CSystemDialog. Both ways build m_controls in template order, call PreInitDialog and
 * OnInitDialog, and feed the person's actions to OnCommand until EndDialog is called. The controls
 * exist only while the dialog is up, so values needed after DoModal must have been moved into
 * members by UpdateData before the end.
 */
#include "classlib/dialog.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "classlib/data_exchange.h"
#include "classlib/exceptions.h"
#include "os/host_ext.h"
#include "os/win32.h"
#include "os/internal/presenter.h"
#if defined(_WIN32)
#include "classlib/windows/dialog_block.h"
#endif

namespace {

// Class names compare without regard to letter case; an item with no class matches no name.
bool IsClass(const CDialogItemTemplate& item, const char* name) {
  return item.lpszClass && lstrcmpiA(item.lpszClass, name) == 0;
}

// Classes are tested before styles because the low style bits mean different things for each
// class. An item that is none of the four classes named here, or has no class, counts as static
// text.
os_ui::eControlKind KindOf(const CDialogItemTemplate& item) {
  if (IsClass(item, "EDIT")) return os_ui::eControlKind::Edit;
  if (IsClass(item, "COMBOBOX")) return os_ui::eControlKind::ComboBox;
  if (IsClass(item, "LISTBOX")) return os_ui::eControlKind::ListBox;
  if (!IsClass(item, "BUTTON")) return os_ui::eControlKind::Static;
  switch (item.dwStyle & BS_TYPEMASK) {
    case BS_GROUPBOX: return os_ui::eControlKind::GroupBox;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return os_ui::eControlKind::CheckBox;
    default: return os_ui::eControlKind::PushButton;
  }
}

// Check boxes, group boxes and push buttons all become CButton; their style, copied in
// CreateControls, still tells them apart.
std::unique_ptr<CWnd> MakeControl(os_ui::eControlKind kind) {
  switch (kind) {
    case os_ui::eControlKind::Edit: return std::make_unique<CEdit>();
    case os_ui::eControlKind::ComboBox: return std::make_unique<CComboBox>();
    case os_ui::eControlKind::ListBox: return std::make_unique<CListBox>();
    case os_ui::eControlKind::Static: return std::make_unique<CStatic>();
    default: return std::make_unique<CButton>();
  }
}

std::string Utf8(const CString& text) { return cp1252::ToUtf8(text.view()); }

}  // namespace

// The dialog as its presenter sees it while it is up: the layout of its
// template in UTF-8, the states of its controls, and the person's actions
// turned into the dialog's commands. No exception of the dialog's code
// crosses into a presenter: the dialog ends with -1 instead.
class CDialog::CSession final : public os_ui::IDialogSession {
 public:
  // Copies the parts of the template that stay fixed while the dialog is up; what can change is
  // read live by State. The layout's controls follow the template's order, as m_controls does, so
  // one index serves both.
  CSession(CDialog& dialog, const CDialogTemplate& dialogTemplate) : m_dialog(dialog) {
    CString caption;
    // Read from the dialog and not from the template, since OnInitDialog has already run and may
    // have changed the caption.
    dialog.GetWindowText(caption);
    m_layout.caption = Utf8(caption);
    m_layout.fontName = dialogTemplate.lpszFontName ? dialogTemplate.lpszFontName : "";
    m_layout.fontSize = dialogTemplate.wPointSize;
    m_layout.x = dialogTemplate.x;
    m_layout.y = dialogTemplate.y;
    m_layout.cx = dialogTemplate.cx;
    m_layout.cy = dialogTemplate.cy;
    m_layout.centered = dialog.m_bCentered;
    for (std::size_t i = 0; i < dialogTemplate.nItems; ++i) {
      const CDialogItemTemplate& item = dialogTemplate.pItems[i];
      os_ui::ControlLayout control;
      control.id = item.nID;
      control.kind = KindOf(item);
      control.text = Utf8(CString(item.lpszText));
      control.x = item.x;
      control.y = item.y;
      control.cx = item.cx;
      control.cy = item.cy;
      control.tabStop = (item.dwStyle & WS_TABSTOP) != 0;
      control.isDefault = control.kind == os_ui::eControlKind::PushButton &&
                          (item.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      // The kind is checked first because the same bit has another meaning in the style of a
      // button.
      control.password = control.kind == os_ui::eControlKind::Edit && (item.dwStyle & ES_PASSWORD) != 0;
      m_layout.controls.push_back(control);
    }
  }

  const os_ui::DialogLayout& Layout() const override { return m_layout; }

  os_ui::ControlState State(std::size_t index) const override {
    os_ui::ControlState state;
    // An index past the end gives a default state instead of reading outside m_controls.
    if (index >= m_dialog.m_controls.size()) return state;
    const CWnd& control = *m_dialog.m_controls[index];
    CString text;
    control.GetWindowText(text);
    state.text = Utf8(text);
    state.enabled = control.IsWindowEnabled() != FALSE;
    state.visible = control.IsWindowVisible() != FALSE;
    // The casts fill in only what the control's type has. Combo boxes and list boxes share the
    // CListBase branch, and the other types keep the defaults for items and selection.
    if (const auto* button = dynamic_cast<const CButton*>(&control)) state.checked = button->GetCheck() == BST_CHECKED;
    if (const auto* edit = dynamic_cast<const CEdit*>(&control)) state.limit = static_cast<int>(edit->GetLimitText());
    if (const auto* list = dynamic_cast<const CListBase*>(&control)) {
      for (const CString& item : list->ItemTexts()) state.items.push_back(Utf8(item));
      state.selected = list->GetCurSel();
    }
    return state;
  }

  int FocusId() const override { return m_dialog.m_nFocusId; }
  unsigned long Revision() const override { return m_dialog.m_nRevision; }
  bool Ended() const override { return m_dialog.m_bEnded; }

  // Clicks on a control that is missing, disabled, hidden or not a button are dropped, as are
  // those that come after the dialog has ended.
  void Clicked(int id) override {
    Guarded([&] {
      CWnd* control = Reachable(id);
      if (!control) return;
      auto* button = dynamic_cast<CButton*>(control);
      if (!button) return;
      // An automatic check box flips before the command is sent, so the handler already sees the
      // new state. A plain BS_CHECKBOX is left for the dialog's code to change.
      if ((button->GetStyle() & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        button->SetCheck(button->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      m_dialog.OnCommand(static_cast<UINT>(id), BN_CLICKED);
    });
  }

  void TextEdited(int id, const std::string& text) override {
    Guarded([&] {
      auto* edit = dynamic_cast<CEdit*>(Reachable(id));
      if (!edit) return;
      std::string typed = cp1252::FromUtf8(text);
      const UINT limit = edit->GetLimitText();
      // The limit counts code page 1252 bytes, so the cut comes after the conversion from UTF-8. A
      // limit of 0 means none.
      if (limit > 0 && typed.size() > limit) typed.resize(limit);
      CString old;
      edit->GetWindowText(old);
      // Text that ends up the same sends no EN_CHANGE. With a limit of 5 and "abcde" in the
      // control, typing "abcdef" is cut back to "abcde" and stops here.
      if (old.str() == typed) return;
      edit->SetWindowText(typed.c_str());
      m_dialog.OnCommand(static_cast<UINT>(id), EN_CHANGE);
    });
  }

  void Selected(int id, int index) override {
    Guarded([&] {
      auto* list = dynamic_cast<CListBase*>(Reachable(id));
      // Choosing the item already selected sends nothing, so handlers run only on a real change.
      if (!list || index < 0 || index >= list->GetCount() || list->GetCurSel() == index) return;
      list->SetCurSel(index);
      m_dialog.OnCommand(static_cast<UINT>(id), dynamic_cast<CComboBox*>(list) ? CBN_SELCHANGE : LBN_SELCHANGE);
    });
  }

  // Unlike Selected, this sends its command even when the item is already the current one, because
  // a double click usually falls on a selected item. The item is selected first, so the handler
  // can ask for the current selection.
  void Activated(int id, int index) override {
    Guarded([&] {
      auto* list = dynamic_cast<CListBox*>(Reachable(id));
      if (!list || index < 0 || index >= list->GetCount()) return;
      list->SetCurSel(index);
      m_dialog.OnCommand(static_cast<UINT>(id), LBN_DBLCLK);
    });
  }

  // Only the id is recorded; no command goes to the dialog.
  void Focused(int id) override {
    if (Reachable(id)) m_dialog.m_nFocusId = id;
  }

  void Cancelled() override {
    // Sent without asking Reachable, so closing the dialog works even when the template has no
    // Cancel button or it is disabled.
    Guarded([&] { m_dialog.OnCommand(IDCANCEL, BN_CLICKED); });
  }

  void Painted() override {
    Guarded([&] { m_dialog.OnPaint(); });
  }

 private:
  // The gate for actions on a control: null once the dialog has ended, so late events from a
  // presenter cannot run commands on a finished dialog.
  CWnd* Reachable(int id) const {
    if (m_dialog.m_bEnded) return nullptr;
    CWnd* control = m_dialog.GetDlgItem(id);
    return control && control->IsWindowEnabled() && control->IsWindowVisible() ? control : nullptr;
  }

  // Being noexcept, this would terminate the program if EndDialog itself threw from the handler.
  template <typename Action>
  void Guarded(Action action) noexcept {
    try {
      action();
    } catch (...) {
      m_dialog.EndDialog(-1);
    }
  }

  CDialog& m_dialog;
  os_ui::DialogLayout m_layout;
};

#if defined(_WIN32)
// The dialog while the system shows it: the dialog procedure hands the
// system's notifications to the dialog's code, and ties the dialog and its
// controls to their system windows for as long as those exist. As in the
// presenters' sessions, no exception of the dialog's code crosses into the
// system: the dialog ends with -1 instead.
class CDialog::CSystemDialog {
 public:
  static INT_PTR CALLBACK Proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* dialog = reinterpret_cast<CDialog*>(lParam);
      // Only WM_INITDIALOG carries the dialog's pointer, passed through DialogBoxIndirectParamW,
      // so it is kept in the window for the messages that follow.
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      // The window handles must be tied before OnInitDialog, whose data exchange works on the
      // controls.
      Attach(*dialog, hDlg);
      BOOL systemFocus = FALSE;
      Guarded(*dialog, [&] {
        dialog->PreInitDialog();
        systemFocus = dialog->OnInitDialog();
      });
      return systemFocus;  // TRUE: the system focuses the first control that takes it
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, and others after WM_DESTROY has
    // cleared the pointer; both are left to the system.
    if (!dialog) return FALSE;
    switch (message) {
      case WM_COMMAND:
        // The low word is the control's id and the high word its notification code. Notifications
        // that still arrive after the end are swallowed.
        if (!dialog->m_bEnded) Guarded(*dialog, [&] { dialog->OnCommand(LOWORD(wParam), HIWORD(wParam)); });
        return TRUE;
      case WM_PAINT:
        Guarded(*dialog, [&] { dialog->OnPaint(); });
        return FALSE;  // the system still paints the dialog
      case WM_DESTROY:
        // The controls' windows go after their dialog's, so they still
        // answer here, as they do in OnDestroy elsewhere.
        Guarded(*dialog, [&] { dialog->OnDestroy(); });
        // Follows OnDestroy, which may still use the handles. From here on neither the dialog nor
        // its controls refer to windows about to vanish.
        Detach(*dialog);
        SetWindowLongPtrW(hDlg, DWLP_USER, 0);
        return FALSE;
      default:
        return FALSE;
    }
  }

  // The system makes the controls in the template's order, which is the
  // order of its child windows; a control whose window does not carry its
  // id stays without one.
  static void Attach(CDialog& dialog, HWND hDlg) {
    dialog.m_hWnd = hDlg;
    HWND child = ::GetWindow(hDlg, GW_CHILD);
    for (const std::unique_ptr<CWnd>& control : dialog.m_controls) {
      if (!child) break;
      // Both lists advance together even when the ids differ, so one mismatch does not shift the
      // controls after it. The ids are compared as 16-bit values, which makes -1 and 65535 the
      // same.
      if (static_cast<WORD>(::GetDlgCtrlID(child)) == static_cast<WORD>(control->m_nID)) control->m_hWnd = child;
      child = ::GetWindow(child, GW_HWNDNEXT);
    }
  }

  static void Detach(CDialog& dialog) {
    dialog.m_hWnd = nullptr;
    for (const std::unique_ptr<CWnd>& control : dialog.m_controls) control->m_hWnd = nullptr;
  }

 private:
  template <typename Action>
  static void Guarded(CDialog& dialog, Action action) noexcept {
    try {
      action();
    } catch (...) {
      dialog.EndDialog(-1);
    }
  }
};

// The Windows counterpart of the presenter part of DoModal. PreInitDialog, OnInitDialog and
// OnDestroy are called from Proc here, while DialogBoxIndirectParamW runs its own message loop.
int CDialog::RunSystemDialog(const CDialogTemplate& dialogTemplate) {
  m_bEnded = false;
  m_nModalResult = -1;
  m_nFocusId = 0;
  m_bCentered = AutoCenter(dialogTemplate);
  m_strText = dialogTemplate.lpszCaption;
  CreateControls(dialogTemplate);
  // Built after m_bCentered is set, because the block depends on it. The vector must outlive the
  // call below, which reads the template from its memory.
  const std::vector<WORD> block = kd_win::BuildDialogBlock(dialogTemplate, m_bCentered);
  const HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  const INT_PTR result = DialogBoxIndirectParamW(m_hResources, reinterpret_cast<LPCDLGTEMPLATEW>(block.data()), owner,
                                                 &CSystemDialog::Proc, reinterpret_cast<LPARAM>(this));
  // WM_DESTROY normally has done this already; repeating it does no harm and covers a box that
  // never got that far.
  CSystemDialog::Detach(*this);
  m_controls.clear();
  return static_cast<int>(result);  // -1 as well when the system could not make the dialog
}

// Ties this object to a system dialog that already exists, with controls described by the given
// template. No message loop is started and OnInitDialog is not called. DetachSystemDialog undoes
// the tie and drops the controls.
void CDialog::AttachSystemDialog(HWND hDlg, const CDialogTemplate& controls) {
  m_bEnded = false;
  m_nModalResult = -1;
  m_nFocusId = 0;
  m_bCentered = false;
  CreateControls(controls);
  m_hWnd = hDlg;
  // Controls are looked up by id here, not by order. Those with id -1 are skipped because several
  // items may share it, so it identifies none of them.
  for (const std::unique_ptr<CWnd>& control : m_controls)
    if (control->m_nID != -1) control->m_hWnd = ::GetDlgItem(hDlg, control->m_nID);
}

void CDialog::DetachSystemDialog() {
  CSystemDialog::Detach(*this);
  m_controls.clear();
}

CWnd* CDialog::ControlOf(HWND hWnd) const {
  // Controls without a system window hold a null handle, so a null argument would otherwise match
  // the first of them.
  if (!hWnd) return nullptr;
  for (const std::unique_ptr<CWnd>& control : m_controls)
    if (control->m_hWnd == hWnd) return control.get();
  return nullptr;
}
#else
CWnd* CDialog::ControlOf(HWND) const { return nullptr; }
#endif

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd, HMODULE hResources)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_hResources(hResources) {
  m_pDialog = this;
  m_pParent = pParentWnd;
}

CDialog::~CDialog() = default;

const CDialogTemplate* CDialog::GetTemplate() const { return CDialogTemplates::Find(m_hResources, m_nIDTemplate); }

// Returns the value given to EndDialog, or -1 when there is no template or no way to show it. On
// the presenter path the call returns only after the dialog has ended and its controls are gone.
int CDialog::DoModal() {
  const CDialogTemplate* dialogTemplate = GetTemplate();
  if (!dialogTemplate) return -1;
  os_ui::IPresenter* presenter = os_ui::DialogPresenter();
#if defined(_WIN32)
  if (!presenter) return RunSystemDialog(*dialogTemplate);
#endif
  if (!presenter) {
    std::fprintf(stderr, "No se puede mostrar \"%s\": %s\n",
                 cp1252::ToUtf8(dialogTemplate->lpszCaption ? dialogTemplate->lpszCaption : "").c_str(),
                 cp1252::ToUtf8(os_ui::NoPresenterReason()).c_str());
    return -1;
  }

  // The state of an earlier run is reset, so the same object can be shown again.
  m_bEnded = false;
  m_nModalResult = -1;
  m_nFocusId = 0;
  m_bCentered = AutoCenter(*dialogTemplate);
  m_strText = dialogTemplate->lpszCaption;
  CreateControls(*dialogTemplate);
  PreInitDialog();
  // FALSE from OnInitDialog means that it has set the focus itself, and the default choice is then
  // skipped.
  if (OnInitDialog()) FocusFirstTabStop();
  // OnInitDialog may already have called EndDialog. The presenter is then never started, but
  // OnDestroy still runs and the result is kept.
  if (!m_bEnded) {
    CSession session(*this, *dialogTemplate);
    os_ui::RunDialog(*presenter, session);
  }
  // Comes before the controls are cleared so that an override can still read them.
  OnDestroy();
  m_controls.clear();
  return m_nModalResult;
}

// A template placed at 0, 0 or with DS_CENTER asks for the middle.
bool CDialog::AutoCenter(const CDialogTemplate& dialogTemplate) const {
  return (dialogTemplate.dwStyle & DS_CENTER) != 0 || (dialogTemplate.x == 0 && dialogTemplate.y == 0);
}

// Replaces all controls, so pointers obtained from GetDlgItem before this call are no longer
// valid. The order of the items is kept because State and Attach match controls by position.
void CDialog::CreateControls(const CDialogTemplate& dialogTemplate) {
  m_controls.clear();
  for (std::size_t i = 0; i < dialogTemplate.nItems; ++i) {
    const CDialogItemTemplate& item = dialogTemplate.pItems[i];
    std::unique_ptr<CWnd> control = MakeControl(KindOf(item));
    control->m_pDialog = this;
    control->m_pParent = this;
    control->m_nID = item.nID;
    control->m_dwStyle = item.dwStyle;
    control->m_strText = item.lpszText;
    control->m_bEnabled = (item.dwStyle & WS_DISABLED) == 0;
    m_controls.push_back(std::move(control));
  }
}

// Picks the first control in template order that is a tab stop, enabled and visible. When there is
// none, the focus is left as it was.
void CDialog::FocusFirstTabStop() {
  for (const std::unique_ptr<CWnd>& control : m_controls) {
    if ((control->GetStyle() & WS_TABSTOP) && control->IsWindowEnabled() && control->IsWindowVisible()) {
      control->SetFocus();
      return;
    }
  }
}

// The result is stored on every call, but the end is announced only once. If a handler calls
// EndDialog(IDOK) and then throws, Guarded calls again with -1 and m_nModalResult becomes -1.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
#if defined(_WIN32)
  // The system only marks its dialog here and destroys it after the procedure returns, so the
  // calling handler can finish with the controls still in place.
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
#endif
  if (m_bEnded) return;
  m_bEnded = true;
  Changed();
}

CWnd* CDialog::GetDlgItem(int nID) const {
  // Id 0 is treated as no control. When several items share an id, the first in template order is
  // found.
  if (nID == 0) return nullptr;
  for (const std::unique_ptr<CWnd>& control : m_controls)
    if (control->GetDlgCtrlID() == nID) return control.get();
  return nullptr;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

// A missing control, or one that is not a button, reads as unchecked.
UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
  const auto* button = dynamic_cast<const CButton*>(GetDlgItem(nIDButton));
  return button ? static_cast<UINT>(button->GetCheck()) : BST_UNCHECKED;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (auto* button = dynamic_cast<CButton*>(GetDlgItem(nIDButton))) button->SetCheck(static_cast<int>(nCheck));
}

void CDialog::SetDlgItemText(int nID, LPCSTR lpszString) {
  if (CWnd* control = GetDlgItem(nID)) control->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control gives an empty text and length 0 rather than the caller's
  // old text.
  rString.Empty();
  if (const CWnd* control = GetDlgItem(nID)) control->GetWindowText(rString);
  return rString.GetLength();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) pWndCtrl->SetFocus();
}

void CDialog::CenterWindow(CWnd* pAlternateOwner) {
#if defined(_WIN32)
  if (m_hWnd) {
    // A given owner without a system window is passed over in favour of the dialog's own owner. If
    // that fails too, the dialog is centred in the work area of the screen.
    const HWND owner = pAlternateOwner && pAlternateOwner->GetSafeHwnd() ? pAlternateOwner->GetSafeHwnd()
                                                                          : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area{};
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{};
    GetWindowRect(m_hWnd, &own);
    // Half of the space left over goes before the dialog: an area from 0 to 800 and a dialog 200
    // wide give x = 300. The result is negative when the dialog is larger than an area that starts
    // at 0.
    const int x = area.left + ((area.right - area.left) - (own.right - own.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (own.bottom - own.top)) / 2;
    // SWP_NOSIZE makes the system ignore the zero width and height.
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bCentered = true;
    return;
  }
#else
  (void)pAlternateOwner;  // this host's presenters centre over the parent they know
#endif
  // Without a system window only the flag is set, and a repeated call announces no change.
  if (m_bCentered) return;
  m_bCentered = true;
  Changed();
}

void CDialog::BeginWaitCursor() { os_ui::BeginWaitCursor(); }
void CDialog::EndWaitCursor() { os_ui::EndWaitCursor(); }

void CDialog::PreInitDialog() {}

// Fills the controls from the members. An override that does not call this must do so itself;
// returning TRUE asks for the default focus.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// A failed check keeps the dialog open so that the person can correct the value.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// No UpdateData here, so cancelling moves nothing from the controls to the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(UINT nID, UINT nCode) {
  // Only clicks are handled here, so notifications such as EN_CHANGE return FALSE unless an
  // override takes them.
  if (nCode != BN_CLICKED) return FALSE;
  if (nID == IDOK) {
    OnOK();
    return TRUE;
  }
  if (nID == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

void CDialog::OnPaint() {}
void CDialog::OnDestroy() {}

// The wait cursor lasts as long as the object, so it ends on early returns and exceptions too.
CWaitCursor::CWaitCursor() { os_ui::BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { os_ui::EndWaitCursor(); }
