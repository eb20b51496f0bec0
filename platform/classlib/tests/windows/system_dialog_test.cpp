// A dialog of the class library as the system shows it: a real dialog
// window on the session's display, played by a person on another thread
// through the system's own messages (texts set, buttons clicked, an item
// chosen), and what data exchange gave back once it closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "classlib/cp1252_literal.h"
#include "classlib/data_exchange.h"
#include "classlib/dialog.h"
#include "test_support/system_dialogs.h"

namespace {

// Runs a small account dialog modally on real Windows controls while a CPerson callback works the
// window through its HWND, then compares what the callback saw with what the dialog's members hold
// afterwards. The item table is registered under IDD_ACCOUNT, CAccountDlg fills and exchanges its
// controls, and Look and Choose serve the callback. DoModal blocks the test's own thread, so
// whatever is done to the open dialog has to sit in the callback; results come back through locals
// captured by reference. The last test checks CWaitCursor without a dialog.
enum : int { IDC_NAME = 300, IDC_ACTIVE = 301, IDC_KIND = 302, IDC_OFF = 303 };
constexpr UINT IDD_ACCOUNT = 930;
// Handed to CDialogPerson to find the window, so it has to stay equal to the narrow caption given
// to kTemplate.
constexpr const wchar_t* kCaption = L"Datos de la cuenta";

// The order counts: the mnemonic of "&Nombre:" leads to the next control that takes the focus, the
// name edit. CBS_SORT serves the library's own ordering in AddString; BuildDialogBlock strips it
// from the system's control.
const CDialogItemTemplate kItems[] = {
    {-1, "STATIC", CP1252("&Nombre:"), SS_LEFT, 5, 7, 40, 10},
    {IDC_NAME, "EDIT", nullptr, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 5, 100, 14},
    {IDC_ACTIVE, "BUTTON", CP1252("Activa"), BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 60, 14},
    {IDC_KIND, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 50, 45, 100, 60},
    {IDC_OFF, "EDIT", nullptr, WS_BORDER | WS_TABSTOP, 50, 65, 100, 14},
    {IDOK, "BUTTON", CP1252("Aceptar"), BS_DEFPUSHBUTTON | WS_TABSTOP, 160, 5, 50, 14},
    {IDCANCEL, "BUTTON", CP1252("Cancelar"), BS_PUSHBUTTON | WS_TABSTOP, 160, 25, 50, 14},
};
const CDialogTemplate kTemplate = MakeDialogTemplate(IDD_ACCOUNT, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                                     "Datos de la cuenta", "MS Sans Serif", 8, 0, 0, 220, 90, kItems);
const CDialogTemplateRegistration kRegistration(kTemplate);

class CAccountDlg : public CDialog {
 public:
  CAccountDlg() : CDialog(IDD_ACCOUNT) {}

  CString m_strName{"Ana"};
  int m_bActive = 1;
  // Only the beginning of a kind, so that the exchange has to find "gamma" by prefix.
  CString m_strKind{"ga"};
  DWORD_PTR m_chosenData = 0;  // the item data of the kind chosen, as its handler read it
  std::vector<std::pair<UINT, UINT>> m_commands;

 protected:
  BOOL OnInitDialog() override {
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    // The data is set on the index AddString returns, before the next addition can move the item:
    // "gamma" goes in at 0, then "Alfa" pushes it to 1 and "beta" to 2. The items go in ahead of
    // the base call, so they are there when the exchange looks for "ga".
    for (const auto& [text, data] : {std::pair{"gamma", 3}, {"Alfa", 1}, {"beta", 2}})
      kinds->SetItemData(kinds->AddString(text), static_cast<DWORD_PTR>(data));
    GetDlgItem(IDC_OFF)->EnableWindow(FALSE);
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_strName);
    // Comes after the transfer of the same member, so that on the way back it measures the text
    // just read from the edit.
    DDV_MaxChars(pDX, m_strName, 10);
    DDX_Check(pDX, IDC_ACTIVE, m_bActive);
    DDX_CBString(pDX, IDC_KIND, m_strKind);
  }
  BOOL OnCommand(UINT nID, UINT nCode) override {
    // Recorded before any handling, so the commands answered here and those passed to the base
    // class both show up.
    m_commands.emplace_back(nID, nCode);
    if (nID == IDC_KIND && nCode == CBN_SELCHANGE) {
      const auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
      // The handler runs while the dialog is open, so both calls ask the system's combo box; for
      // "beta" that is index 1 and data 2.
      m_chosenData = kinds->GetItemData(kinds->GetCurSel());
      return TRUE;
    }
    return CDialog::OnCommand(nID, nCode);
  }
};

std::wstring ItemText(HWND hDlg, int id) { return DialogItemText(hDlg, id); }
void Click(HWND hDlg, int id) { ClickButton(hDlg, id); }

class CPerson : public CDialogPerson {
 public:
  explicit CPerson(std::function<void(HWND)> act) : CDialogPerson(kCaption, std::move(act)) {}
};

// What the person saw of the dialog before acting.
struct CSeen {
  std::wstring name;
  LRESULT nameLimit = 0;
  UINT active = 0;
  std::vector<std::wstring> kinds;
  std::vector<LRESULT> kindData;
  std::wstring kindShown;
  // Starts as true so that the false the test expects can only come from Look.
  bool offEnabled = true;
};

CSeen Look(HWND hDlg) {
  CSeen seen;
  seen.name = ItemText(hDlg, IDC_NAME);
  seen.nameLimit = SendDlgItemMessageW(hDlg, IDC_NAME, EM_GETLIMITTEXT, 0, 0);
  seen.active = IsDlgButtonChecked(hDlg, IDC_ACTIVE);
  // A failed count is CB_ERR, which is -1, and then the loop does not run and both lists stay
  // empty.
  const LRESULT count = SendDlgItemMessageW(hDlg, IDC_KIND, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[64] = L"";
    SendDlgItemMessageW(hDlg, IDC_KIND, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    seen.kinds.emplace_back(text);
    seen.kindData.push_back(SendDlgItemMessageW(hDlg, IDC_KIND, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  }
  seen.kindShown = ItemText(hDlg, IDC_KIND);
  seen.offEnabled = IsWindowEnabled(GetDlgItem(hDlg, IDC_OFF)) != FALSE;
  return seen;
}

// Chooses the item as a person does in the list: the selection moves and
// the dialog is told.
void Choose(HWND hDlg, int id, const wchar_t* item) {
  const HWND combo = GetDlgItem(hDlg, id);
  // The start index -1 searches the whole list from its first item.
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL sends no notification by itself, so CBN_SELCHANGE is sent by hand, with the id in
  // the low word and the code in the high one. Being sent and not posted, it has been handled by
  // the time Choose returns.
  SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

TEST(SystemDialog, ShowsTheMembersInTheSystemsControlsAndTakesBackWhatThePersonChanged) {
  CSeen seen;
  CAccountDlg dialog;
  int result = 0;
  {
    // The inner scope destroys the person before the checks below read what its callback wrote.
    CPerson person([&](HWND hDlg) {
      seen = Look(hDlg);
      // Nine characters, within the limit of ten, so OK is accepted; the accented letter tests the
      // conversion in both directions.
      SetDlgItemTextW(hDlg, IDC_NAME, L"Ana Mar\u00eda");
      Click(hDlg, IDC_ACTIVE);
      Choose(hDlg, IDC_KIND, L"beta");
      Click(hDlg, IDOK);
    });
    result = dialog.DoModal();
    ASSERT_TRUE(person.Found()) << "no dialog window came up";
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seen.name, L"Ana");
  EXPECT_EQ(seen.nameLimit, 10) << "the exchange's limit is the system edit's";
  EXPECT_EQ(seen.active, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(seen.kinds, (std::vector<std::wstring>{L"Alfa", L"beta", L"gamma"})) << "in the library's sorted order";
  EXPECT_EQ(seen.kindData, (std::vector<LRESULT>{1, 2, 3})) << "each item's data went with it";
  EXPECT_EQ(seen.kindShown, L"gamma") << "the first item that begins with the member";
  EXPECT_FALSE(seen.offEnabled);

  EXPECT_EQ(dialog.m_strName, CP1252("Ana María")) << "UTF-16 back to code page 1252";
  EXPECT_EQ(dialog.m_bActive, 0) << "the system's check box toggled itself";
  EXPECT_EQ(dialog.m_strKind, "beta");
  EXPECT_EQ(dialog.m_chosenData, 2u);
  // Asks only whether the pair arrived at least once; order and repeats do not matter.
  const auto saw = [&](UINT id, UINT code) {
    return std::find(dialog.m_commands.begin(), dialog.m_commands.end(), std::pair{id, code}) != dialog.m_commands.end();
  };
  EXPECT_TRUE(saw(IDC_ACTIVE, BN_CLICKED));
  EXPECT_TRUE(saw(IDC_NAME, EN_CHANGE));
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "the window is gone with the dialog";
  EXPECT_EQ(dialog.GetDlgItem(IDC_NAME), nullptr);
}

TEST(SystemDialog, CancelEndsWithIdCancelAndExchangesNothing) {
  CAccountDlg dialog;
  int result = 0;
  {
    CPerson person([](HWND hDlg) {
      SetDlgItemTextW(hDlg, IDC_NAME, L"Otro nombre");
      Click(hDlg, IDC_ACTIVE);
      // The edit and the check box have been changed by now, yet the members must still hold
      // "Ana", 1 and "ga" after DoModal.
      SendMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);  // as Esc does
    });
    result = dialog.DoModal();
    ASSERT_TRUE(person.Found()) << "no dialog window came up";
  }
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.m_strName, "Ana");
  EXPECT_EQ(dialog.m_bActive, 1);
  EXPECT_EQ(dialog.m_strKind, "ga");
}

// A text set from outside passes the edit's limit, which holds only for
// typing; the exchange's check then keeps the dialog open behind a
// message box the dialog owns.
TEST(SystemDialog, ATextOverItsLimitIsRefusedInABoxOwnedByTheDialogWhichStaysOpen) {
  CAccountDlg dialog;
  std::wstring boxText;
  bool openAfterBox = false;
  int result = 0;
  {
    CPerson person([&](HWND hDlg) {
      // Sixteen characters against a limit of ten.
      SetDlgItemTextW(hDlg, IDC_NAME, L"Nombre muy largo");
      // Posted, because handling OK opens the message box and does not return until it is closed.
      // A sent message would block this thread, the one that has to close the box.
      PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
      if (HWND box = WaitForDialog(hDlg, nullptr)) {
        boxText = ItemText(box, 0xFFFF);  // a message box's text is its static 0xFFFF
        SendMessageW(box, WM_COMMAND, IDOK, 0);
      }
      // Leaves the dialog's thread time to come back from the box, so that a dialog that closed
      // after it would be seen as closed.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      openAfterBox = IsWindow(hDlg) && IsWindowVisible(hDlg);
      SetDlgItemTextW(hDlg, IDC_NAME, L"Corto");
      Click(hDlg, IDOK);
    });
    result = dialog.DoModal();
    ASSERT_TRUE(person.Found()) << "no dialog window came up";
  }
  EXPECT_EQ(boxText, L"Escriba como m\u00e1ximo 10 caracteres.");
  EXPECT_TRUE(openAfterBox);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_strName, "Corto");
}

// Without a presenter the wait cursor is the system's, for as long as the
// outermost one lives.
TEST(SystemDialog, TheWaitCursorIsTheSystemsWhileItLives) {
  // System cursors are shared, so loading one again gives the same handle and the handles can be
  // compared.
  const HCURSOR wait = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
  // The arrow gives a known start that differs from the wait cursor; the cursor from before the
  // test is put back at the end.
  const HCURSOR before = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  {
    CWaitCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    { CWaitCursor inner; }
    EXPECT_EQ(GetCursor(), wait) << "the inner one leaves the outer one's";
  }
  EXPECT_NE(GetCursor(), wait);
  SetCursor(before);
}

}  // namespace
