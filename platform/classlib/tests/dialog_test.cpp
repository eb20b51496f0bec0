// Modal dialogs over a template, as a person uses them through a presenter:
// the layout it shows, data exchange with its limits, and the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/cp1252_literal.h"
#include "classlib/data_exchange.h"
#include "classlib/dialog.h"
#include "os/internal/scripted_presenter.h"

namespace {

using os_ui::CDialogDriver;
using os_ui::CScriptedPresenter;

// These ids tie the three sides together: the template lays a control out under its id,
// DoDataExchange pairs the same id with a member, and the driver's calls name it. They also appear
// as plain numbers in the command log, where "100:..." is IDC_NAME, so renumbering one breaks the
// expected log.
enum : int { IDC_NAME = 100, IDC_SECRET = 101, IDC_ACTIVE = 102, IDC_KIND = 103, IDC_ITEMS = 104, IDC_HIDDEN = 105 };
constexpr UINT IDD_TEST = 900;
// Must stay unregistered: the first test relies on DoModal failing with -1 for it.
constexpr UINT IDD_NO_SUCH_TEMPLATE = 901;

// The order counts. The label has no WS_TABSTOP, so the focus starts on IDC_NAME, the next line.
// IDC_KIND has CBS_SORT while IDC_ITEMS has no sort style, so only the combo box reorders what is
// added. IDC_HIDDEN is disabled, not invisible.
const CDialogItemTemplate kItems[] = {
    {-1, "STATIC", CP1252("&Nombre:"), SS_LEFT, 5, 5, 40, 10},
    {IDC_NAME, "EDIT", nullptr, ES_AUTOHSCROLL | WS_TABSTOP, 50, 5, 100, 14},
    {IDC_SECRET, "EDIT", nullptr, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP, 50, 25, 100, 14},
    {IDC_ACTIVE, "BUTTON", CP1252("Activo"), BS_AUTOCHECKBOX | WS_TABSTOP, 5, 45, 60, 14},
    {IDC_KIND, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 50, 65, 100, 60},
    {IDC_ITEMS, "LISTBOX", nullptr, LBS_NOTIFY | WS_TABSTOP, 50, 85, 100, 40},
    {IDC_HIDDEN, "EDIT", nullptr, WS_DISABLED | WS_TABSTOP, 50, 130, 100, 14},
    {IDOK, "BUTTON", CP1252("Aceptar"), BS_DEFPUSHBUTTON | WS_TABSTOP, 160, 5, 50, 14},
    {IDCANCEL, "BUTTON", CP1252("Cancelar"), BS_PUSHBUTTON | WS_TABSTOP, 160, 25, 50, 14},
};
const CDialogTemplate kTemplate = MakeDialogTemplate(IDD_TEST, DS_MODALFRAME | WS_CAPTION, CP1252("Configuración"),
                                                     "MS Sans Serif", 8, 10, 20, 220, 150, kItems);
// Makes the template findable by number, so a dialog needs only IDD_TEST. Globals of one file are
// initialised in the order they are declared, so this line has to follow kTemplate.
const CDialogTemplateRegistration kRegistration(kTemplate);

// A dialog with one member per kind of exchange, and a log of the commands
// it handled.
class CTestDlg : public CDialog {
 public:
  explicit CTestDlg(UINT nIDTemplate = IDD_TEST) : CDialog(nIDTemplate) {}

  CString m_strName;
  CString m_strSecret;
  int m_bActive = 0;
  CString m_strKind;
  // Neither sorted nor in one case, so that a sorted combo box shows a different order: Alfa,
  // beta, gamma.
  std::vector<CString> m_kinds{"beta", "Alfa", "gamma"};
  // One "id:code" entry for each call of OnCommand, in order.
  std::vector<std::string> m_commands;
  bool m_bDestroyed = false;

 protected:
  // The lists are filled before the base class runs, because the base call moves the members into
  // the controls and DDX_CBString can only select an item that is already there.
  BOOL OnInitDialog() override {
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    for (const CString& kind : m_kinds) kinds->AddString(kind);
    auto* items = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
    items->AddString("uno");
    items->AddString("dos");
    return CDialog::OnInitDialog();
  }
  // Runs in both directions: members to controls when the dialog opens, controls to members on OK.
  // Each DDV line follows the DDX line of its own control, since the limit applies to the control
  // exchanged last. On the way in it sets the limit for typing; on the way out it refuses a longer
  // value.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 10);
    DDX_Text(pDX, IDC_SECRET, m_strSecret);
    DDV_MaxChars(pDX, m_strSecret, 4);
    DDX_Check(pDX, IDC_ACTIVE, m_bActive);
    DDX_CBString(pDX, IDC_KIND, m_strKind);
    DDV_MaxChars(pDX, m_strKind, 5);
  }
  // Logs first, then passes the command on, so the command that ends the dialog is in the log too.
  BOOL OnCommand(UINT nID, UINT nCode) override {
    m_commands.push_back(std::to_string(nID) + ":" + std::to_string(nCode));
    return CDialog::OnCommand(nID, nCode);
  }
  // Records more than the call itself: the flag is set only if a control can still be found at
  // this point.
  void OnDestroy() override { m_bDestroyed = GetDlgItem(IDC_NAME) != nullptr; }
};

// Each OnDialog call queues the script for one DoModal, used in the order given: the OK button,
// the Cancel button, then Esc. One dialog object is run three times, so this also shows that a
// finished dialog can be shown again.
TEST(Dialog, ShowsItsTemplateInUtf8AndGivesTheValueItEndedWith) {
  CScriptedPresenter presenter;
  std::string caption;
  // The caption is copied out by reference because the script runs inside DoModal and the text is
  // compared after it returns.
  presenter.OnDialog([&](CDialogDriver& d) {
    caption = d.Caption();
    EXPECT_EQ(d.Layout(-1).text, "&Nombre:");
    EXPECT_EQ(d.Layout(IDC_NAME).x, 50);
    EXPECT_EQ(d.Layout(IDC_NAME).cy, 14);
    EXPECT_TRUE(d.Layout(IDC_SECRET).password);
    EXPECT_FALSE(d.Layout(IDC_NAME).password);
    EXPECT_TRUE(d.Layout(IDOK).isDefault);
    EXPECT_FALSE(d.Layout(IDCANCEL).isDefault);
    EXPECT_EQ(d.Layout(IDC_KIND).kind, os_ui::eControlKind::ComboBox);
    EXPECT_EQ(d.Layout(IDC_ACTIVE).kind, os_ui::eControlKind::CheckBox);
    EXPECT_EQ(d.FocusId(), IDC_NAME) << "the first control that takes the focus has it";
    d.Click(IDOK);
  });
  presenter.OnDialog([](CDialogDriver& d) { d.Click(IDCANCEL); });
  presenter.OnDialog([](CDialogDriver& d) { d.Cancel(); });
  CTestDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(caption, "Configuración");
  EXPECT_TRUE(dialog.m_bDestroyed) << "OnDestroy runs while the controls still exist";
  EXPECT_EQ(dialog.GetDlgItem(IDC_NAME), nullptr) << "and they are gone afterwards";
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "Esc is Cancel";
  EXPECT_EQ(presenter.DialogsLeftOpen(), 0);

  CTestDlg missing(IDD_NO_SUCH_TEMPLATE);
  EXPECT_EQ(missing.DoModal(), -1);
  // Still three: the dialog without a template failed before it reached the presenter, so it
  // needed no script.
  EXPECT_EQ(presenter.DialogsShown().size(), 3u);
}

// Follows the values round the full circle: members set before DoModal, seen in the controls,
// changed there, and read back from the members after OK.
TEST(Dialog, MembersGoIntoTheControlsWithTheirLimitsAndComeBackOnOk) {
  CScriptedPresenter presenter;
  presenter.OnDialog([](CDialogDriver& d) {
    EXPECT_EQ(d.Text(IDC_NAME), "Ana");
    EXPECT_EQ(d.State(IDC_NAME).limit, 10);
    EXPECT_EQ(d.State(IDC_SECRET).limit, 4);
    EXPECT_TRUE(d.Checked(IDC_ACTIVE));
    EXPECT_EQ(d.Items(IDC_KIND), (std::vector<std::string>{"Alfa", "beta", "gamma"})) << "sorted, case aside";
    EXPECT_EQ(d.Selection(IDC_KIND), "gamma") << "the first item that begins with the member, case aside";

    // The text has 15 characters and the limit is 10, so "Ana María " with its final space
    // remains. That is 11 bytes in UTF-8, where í takes two, so a limit counted in bytes would
    // have cut one character earlier.
    EXPECT_TRUE(d.Type(IDC_NAME, "Ana María López"));
    EXPECT_EQ(d.Text(IDC_NAME), "Ana María ") << "typing stops at the limit, counted in 1252 characters";
    EXPECT_TRUE(d.Type(IDC_SECRET, "clave-larga"));
    EXPECT_EQ(d.Text(IDC_SECRET), "clav");
    EXPECT_TRUE(d.Click(IDC_ACTIVE));
    EXPECT_TRUE(d.Choose(IDC_KIND, "Alfa"));
    EXPECT_TRUE(d.Click(IDOK));
  });
  CTestDlg dialog;
  dialog.m_strName = "Ana";
  dialog.m_bActive = 1;
  // No item is exactly "GA"; it selects "gamma" as a prefix, and the member later receives the
  // item's full text.
  dialog.m_strKind = "GA";
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The driver speaks UTF-8 but the members hold code page 1252, so a text with an accent needs
  // CP1252 here.
  EXPECT_EQ(dialog.m_strName, CP1252("Ana María "));
  EXPECT_EQ(dialog.m_strSecret, "clav");
  EXPECT_EQ(dialog.m_bActive, 0);
  EXPECT_EQ(dialog.m_strKind, "Alfa");
  EXPECT_TRUE(presenter.MessageBoxes().empty());
}

// A dialog's message boxes reach its presenter on this host only: on Windows
// they are the system's own, which no scripted presenter answers.
#if !defined(_WIN32)
TEST(Dialog, AValueLongerThanItsLimitKeepsTheDialogOpenWithTheFocusOnIt) {
  CScriptedPresenter presenter;
  presenter.OnDialog([](CDialogDriver& d) {
    // The limit stops typing but not a choice from the list, so this is how a value over the limit
    // gets in: "muy largo" has 9 characters and the limit is 5.
    EXPECT_TRUE(d.Choose(IDC_KIND, "muy largo"));
    // Click tells whether the button could be pressed, not whether the dialog ended; Ended is
    // asked separately.
    EXPECT_TRUE(d.Click(IDOK));
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(d.FocusId(), IDC_KIND);
    EXPECT_TRUE(d.Choose(IDC_KIND, "corto"));
    EXPECT_TRUE(d.Click(IDOK));
  });
  CTestDlg dialog;
  // Has to be set before DoModal, because OnInitDialog copies the list into the combo box.
  dialog.m_kinds = {"corto", "muy largo"};
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strKind, "corto");
  ASSERT_EQ(presenter.MessageBoxes().size(), 1u) << "the person is told once";
  EXPECT_EQ(presenter.MessageBoxes()[0].box.text, "Escriba como máximo 5 caracteres.");
  EXPECT_EQ(presenter.MessageBoxes()[0].box.caption, "Configuración");
}
#endif

// The driver's result says whether a person could do the action; the log says whether the dialog
// heard of it. The two differ for the repeated text, which is accepted but sends no command.
TEST(Dialog, APersonReachesOnlyEnabledVisibleControlsAndEachActionIsACommand) {
  CScriptedPresenter presenter;
  std::vector<std::string> commands;
  presenter.OnDialog([](CDialogDriver& d) {
    EXPECT_FALSE(d.Enabled(IDC_HIDDEN));
    EXPECT_FALSE(d.Type(IDC_HIDDEN, "x")) << "a disabled field takes nothing";
    EXPECT_FALSE(d.Choose(IDC_KIND, "delta")) << "no such item";
    EXPECT_FALSE(d.Click(IDC_NAME)) << "an edit is not clicked";
    EXPECT_TRUE(d.Type(IDC_NAME, "x"));
    EXPECT_TRUE(d.Type(IDC_NAME, "x")) << "the same text again is no change";
    EXPECT_TRUE(d.Click(IDC_ACTIVE));
    EXPECT_TRUE(d.Choose(IDC_KIND, "beta"));
    EXPECT_TRUE(d.Open(IDC_ITEMS, 1));
    EXPECT_TRUE(d.ChooseIndex(IDC_ITEMS, 0));
    d.Cancel();
  });
  CTestDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Six entries: the first typing, the check box, the combo box choice, the list line opened (code
  // 2), the list line chosen (code 1), and Cancel. The three refused actions and the repeated "x"
  // leave nothing.
  EXPECT_EQ(dialog.m_commands,
            (std::vector<std::string>{"100:768", "102:0", "103:1", "104:2", "104:1", "2:0"}));
}

// A dialog that asks and waits, as a logon test does.
class CAskingDlg : public CDialog {
 public:
  CAskingDlg() : CDialog(IDD_TEST) {}
  int m_nAnswer = 0;

 protected:
  // Replaces the base handling without calling it, so OK ends the dialog only through EndDialog
  // after a Yes. With No the function just returns and the dialog stays open for another try.
  void OnOK() override {
    {
      // The inner block ends the wait cursor's life before the question appears. Without it the
      // box would be shown under the wait cursor, and the test checks that it is not.
      CWaitCursor wait;
    }
    m_nAnswer = MessageBox(CP1252("¿Seguro?"), "Pregunta", MB_YESNO | MB_ICONQUESTION);
    if (m_nAnswer == IDYES) EndDialog(IDOK);
  }
};

#if !defined(_WIN32)  // see AValueLongerThanItsLimitKeepsTheDialogOpenWithTheFocusOnIt
TEST(Dialog, MessageBoxesOfADialogGoToItsPresenter) {
  CScriptedPresenter presenter;
  // Answers are used in the order they are queued: the first OK gets No, the second Yes.
  presenter.AnswerMessageBox(IDNO);
  presenter.AnswerMessageBox(IDYES);
  presenter.OnDialog([](CDialogDriver& d) {
    d.Click(IDOK);
    EXPECT_FALSE(d.Ended()) << "No keeps the dialog";
    d.Click(IDOK);
  });
  CAskingDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(presenter.MessageBoxes().size(), 2u);
  const os_ui::MessageBoxView& box = presenter.MessageBoxes()[0].box;
  EXPECT_EQ(box.caption, "Pregunta");
  ASSERT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.buttons[0].id, IDYES);
  EXPECT_EQ(box.buttons[0].label, "Sí");
  EXPECT_EQ(box.icon, os_ui::eMessageIcon::Question);
  EXPECT_EQ(box.cancelId, 0) << "a Yes/No box has no answer for Esc";
  // One for each of the two clicks on OK, since each run of OnOK makes its own CWaitCursor.
  EXPECT_EQ(presenter.WaitCursorsShown(), 2);
  EXPECT_FALSE(presenter.MessageBoxes()[0].waitCursorOn);
  EXPECT_FALSE(presenter.WaitCursorOn());
}
#endif

// The steps run in OnInitDialog, where the control's own methods can be called directly. Their
// results are collected in found and compared after DoModal, while the script sees only the final
// list.
TEST(ListControls, KeepTheSelectionOnItsItemAsOthersComeAndGo) {
  CScriptedPresenter presenter;
  presenter.OnDialog([](CDialogDriver& d) {
    EXPECT_EQ(d.Items(IDC_KIND), (std::vector<std::string>{"No corresponde", "gamma"}));
    EXPECT_EQ(d.Selection(IDC_KIND), "No corresponde");
    d.Cancel();
  });
  class CListDlg : public CTestDlg {
   public:
    std::vector<int> found;

   protected:
    BOOL OnInitDialog() override {
      // Called first, so the combo box already holds Alfa, beta, gamma when the steps begin.
      CTestDlg::OnInitDialog();
      auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
      // The exact search ignores case, so "BETA" finds beta at 1. Inserting at 0 moves it to 2,
      // and deleting Alfa at 1 brings it back to 1: the selection follows the item, not the
      // number.
      kinds->SetCurSel(kinds->FindStringExact(-1, "BETA"));
      found.push_back(kinds->GetCurSel());
      kinds->InsertString(0, "No corresponde");  // never sorted
      found.push_back(kinds->GetCurSel());
      kinds->DeleteString(1);
      found.push_back(kinds->GetCurSel());
      // "bet" is only the beginning of an item, so the exact search fails. The prefix search on
      // the next line starts after index 1 and finds gamma at 2.
      found.push_back(kinds->FindStringExact(-1, "bet"));
      found.push_back(kinds->FindString(1, "g"));
      // Out of range for a list of three, so the call reports CB_ERR.
      found.push_back(kinds->SetCurSel(7));
      // Removes beta, leaving the two items the script expects.
      kinds->DeleteString(1);
      kinds->SetCurSel(0);
      return TRUE;
    }
  } dialog;
  dialog.DoModal();
  EXPECT_EQ(dialog.found, (std::vector<int>{1, 2, 1, CB_ERR, 2, CB_ERR}));
}

}  // namespace
