/*
 * Turns the old-style file-open dialog into a folder chooser. The constructor selects the custom
 * template, OnInitDialog hides the file controls and fills in the placeholder name, and the first
 * OnPaint selects the top folder entry. DoModal then shortens the returned path in place, so it
 * must run before the path is read.
 */
#include "ui/dir_dlg.h"

#include "classlib/cp1252_literal.h"
#include "classlib/dialog_template.h"
#include "classlib/string_table.h"
#include "ui/setup_resources.h"

namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The classic file-open dialog with its file parts out of sight (at 1000,
// 1000): only folders can be chosen.
const CDialogItemTemplate kChooseDirectoryItems[] = {
    {stc3, "STATIC", CP1252("No pu&ede ejecutarse satisfactoriamente el servidor de VIM:"), SS_LEFT, 1000, 1000, 56, 10},
    {edt1, "EDIT", nullptr, kEdit, 1000, 1000, 90, 14},
    {lst1, "LISTBOX", nullptr, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 1000, 1000, 90, 70},
    {-1, "STATIC", CP1252("&Directorios:"), SS_LEFT, 6, 24, 42, 10},
    {stc1, "STATIC", nullptr, SS_LEFT | SS_NOPREFIX, 7, 10, 2, 2},
    {lst2, "LISTBOX", nullptr, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 35, 118, 95},
    {stc2, "STATIC", CP1252("Mostrar archiv&os de tipo:"), SS_LEFT, 1000, 1000, 90, 10},
    {cmb1, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 1000, 1000, 90, 13},
    {stc4, "STATIC", CP1252("&Unidades de disco:"), SS_LEFT, 6, 134, 92, 10},
    {cmb2, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 6, 144, 118, 13},
    {IDOK, "BUTTON", CP1252("Aceptar"), BS_DEFPUSHBUTTON | WS_TABSTOP, 132, 9, 50, 14},
    {IDCANCEL, "BUTTON", CP1252("Cancelar"), kButton, 132, 27, 50, 14},
    {pshHelp, "BUTTON", CP1252("Ay&uda"), kButton, 132, 44, 50, 14},
    {chx1, "BUTTON", CP1252("&Sólo lectura"), kCheckBox, 132, 70, 55, 14},
    {psh14, "BUTTON", CP1252("&Red..."), kButton, 132, 144, 50, 14},
};

const CDialogTemplate kChooseDirectory =
    MakeDialogTemplate(IDD_CHOOSE_DIRECTORY, kDialogStyle, CP1252("Elegir directorio"), "MS Sans Serif", 8, 36, 24, 192,
                       164, kChooseDirectoryItems);
const CDialogTemplateRegistration kChooseDirectoryRegistration(kChooseDirectory);

}  // namespace

IMPLEMENT_DYNAMIC(CDirDlg, CFileDialog)

CDirDlg::CDirDlg(CWnd* pParentWnd, LPCSTR lpszTitle, DWORD dwExtraFlags)
    : CFileDialog(TRUE, nullptr, nullptr, dwExtraFlags | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, nullptr, pParentWnd) {
  // Cleared after the base constructor has set up the flags, so it also overrides dwExtraFlags. In
  // an Explorer-style dialog the template would be added as a child instead of replacing the whole
  // layout.
  m_ofn.Flags &= ~OFN_EXPLORER;
  m_ofn.hInstance = CStringTable::ModuleOf(&kd::g_moduleAnchor);  // the conduit, whose resources hold 6002
  m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_CHOOSE_DIRECTORY);
  m_ofn.lpstrTitle = lpszTitle;
}

BOOL CDirDlg::OnInitDialog() {
  CenterWindow(GetParent());
  // Being placed out of sight is not enough: visible controls would still take part in the Tab
  // order.
  for (int id : {stc2, stc3, edt1, lst1, cmb1})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  SetDlgItemText(edt1, DIR_PLACEHOLDER);
  if (CWnd* folders = GetDlgItem(lst2)) folders->SetFocus();
  m_bFirstPaintPending = TRUE;
  CFileDialog::OnInitDialog();
  // FALSE tells the dialog manager that the focus was set here; TRUE would let it move the focus
  // to its default control.
  return FALSE;
}

void CDirDlg::OnPaint() {
  CFileDialog::OnPaint();
  if (!m_bFirstPaintPending) return;
  // Cleared before the selection is made, so a repaint that it causes does not select again and
  // the user's later choice survives repaints.
  m_bFirstPaintPending = FALSE;
  if (auto* folders = dynamic_cast<CListBox*>(GetDlgItem(lst2))) folders->SetCurSel(0);
}

int CDirDlg::DoModal() {
  const int result = CFileDialog::DoModal();
  // nFileOffset is where the file name starts in the path. At 0 there is no separator before it,
  // and the index below would be -1.
  if (result != IDOK || m_ofn.nFileOffset == 0) return result;
  // The path ends in a separator and the placeholder. Cutting at that
  // separator leaves the folder; at the root that would leave nothing, so
  // the root keeps its separator.
  const int separator = m_ofn.nFileOffset - 1;
  // "/home/bob/Junk" has offset 10, so the cut at 9 leaves "/home/bob"; "/Junk" has offset 1 and
  // separator 0, so the cut at 1 leaves "/".
  m_ofn.lpstrFile[separator == 0 ? 1 : separator] = '\0';
  return result;
}
