/*
 * Lets the person choose a file to open, by one of two routes. On Windows without an installed
 * presenter, DoModal runs the system's classic dialog, and a hook ties its window to this object.
 * Otherwise CDialog shows a template and this class does the browsing: PreInitDialog opens the
 * first folder, OnCommand follows the selections and OnOK checks the name and ends the dialog.
 * Both routes leave the path in the buffer of m_ofn.lpstrFile and its offsets in m_ofn, where
 * GetPathName and GetFileName read them.
 */
#include "classlib/file_dialog.h"

#include <algorithm>
#include <cstring>

#include "classlib/cp1252_literal.h"
#include "classlib/path_text.h"
#include "os/win32.h"
#include "os/internal/paths.h"
#include "os/internal/presenter.h"
#if defined(_WIN32)
#include "classlib/windows/dialog_block.h"
#endif

namespace {

constexpr UINT IDD_FILE_OPEN = 1536;
constexpr int kIndent = 2;  // blanks per level in the folder list
constexpr const char* kPathTooLong = CP1252("El nombre del archivo es demasiado largo.");
constexpr const char* kFileNotFound = CP1252("%s\nNo se encuentra el archivo.");

// The library's own template: the classic layout of the file-open dialog.
const CDialogItemTemplate kFileOpenItems[] = {
    {stc3, "STATIC", CP1252("&Nombre de archivo:"), SS_LEFT, 6, 6, 76, 9},
    {edt1, "EDIT", nullptr, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12},
    {lst1, "LISTBOX", nullptr, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 32, 90, 68},
    {-1, "STATIC", CP1252("&Directorios:"), SS_LEFT, 110, 6, 92, 9},
    {stc1, "STATIC", nullptr, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9},
    {lst2, "LISTBOX", nullptr, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 110, 32, 92, 68},
    {stc2, "STATIC", CP1252("Mostrar archivos de &tipo:"), SS_LEFT, 6, 104, 90, 9},
    {cmb1, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 6, 114, 90, 36},
    {stc4, "STATIC", CP1252("&Unidades:"), SS_LEFT, 110, 104, 92, 9},
    {cmb2, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 110, 114, 92, 68},
    {IDOK, "BUTTON", CP1252("Aceptar"), BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 208, 6, 50, 14},
    {IDCANCEL, "BUTTON", CP1252("Cancelar"), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 208, 24, 50, 14},
    {pshHelp, "BUTTON", CP1252("Ay&uda"), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 208, 46, 50, 14},
    {chx1, "BUTTON", CP1252("&Sólo lectura"), BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 208, 68, 50, 12},
    {psh14, "BUTTON", CP1252("&Red..."), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 208, 114, 50, 14},
};
const CDialogTemplate kFileOpenTemplate =
    MakeDialogTemplate(IDD_FILE_OPEN, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, CP1252("Abrir"),
                       "MS Sans Serif", 8, 36, 24, 264, 134, kFileOpenItems);
// The registration and the template hold only pointers, to the template and to its items, so both
// have to live as long as the module.
const CDialogTemplateRegistration kFileOpenRegistration(kFileOpenTemplate);

// The root part of an absolute path: "/" here, "C:\" on Windows.
int RootLength(const CString& path) {
  // The separator counts: "C:\Data" gives 3 and "/home" gives 1. A path without a separator is all
  // root.
  for (int i = 0; i < path.GetLength(); ++i)
    if (os_paths::IsSeparator(path[i])) return i + 1;
  return path.GetLength();
}

CString Join(const CString& folder, const CString& name) {
  return kd::EndsWithSeparator(folder) ? folder + name : folder + os_paths::kHostSeparator + name;
}

// The absolute form, without a trailing separator unless it is the root;
// empty when the path names no folder.
CString FolderPath(const char* path) {
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  // Zero is a failure, and a value of at least the buffer size is the room that was needed; in
  // neither case is there a whole path in the buffer.
  if (n == 0 || n >= sizeof full) return CString();
  CString folder(full);
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return CString();
  while (folder.GetLength() > RootLength(folder) && kd::EndsWithSeparator(folder)) folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

// The open folder and each folder above it, the root first.
std::vector<CString> PathFromRoot(const CString& folder) {
  std::vector<CString> path{folder.Left(RootLength(folder))};
  // For "/a/b" the root "/" is already in the list; the separator at 2 adds "/a" and the end at 4
  // adds "/a/b". The test against the root length keeps a bare root from being listed twice.
  for (int i = RootLength(folder); i <= folder.GetLength(); ++i)
    if (i == folder.GetLength() || os_paths::IsSeparator(folder[i]))
      if (i > RootLength(folder)) path.push_back(folder.Left(i));
  return path;
}

CString NameOf(const CString& path) { return path.Mid(kd::NameStart(path)); }

bool SortsBefore(const CString& a, const CString& b) {
  // Sorts by the user's locale without regard to case. A failed comparison returns 0, which counts
  // as "not before".
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_LESS_THAN;
}

// The names in the folder that match the pattern: folders or files, neither
// "." nor "..", nor hidden ones; sorted.
std::vector<CString> Entries(const CString& folder, const char* pattern, bool folders) {
  std::vector<CString> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(Join(folder, pattern), &data);
  // A folder that cannot be read looks the same as one without matches: an empty list.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // In a do loop, continue goes to the condition, so the search still moves on to the next
    // entry.
    if (isFolder != folders || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    names.emplace_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end(), SortsBefore);
  return names;
}

CString Indented(int level, const CString& text) { return CString(' ', level * kIndent) + text; }

struct CFilterPair {
  CString description;
  CString patterns;  // separated by ';'
};

// The pairs of a filter given as zero-ended texts, ended by an empty one.
std::vector<CFilterPair> FilterPairs(const char* filter) {
  std::vector<CFilterPair> pairs;
  // For "Textos", "*.txt" and an empty text, the first round takes the pair and p then stands on
  // the empty text, which ends the loop. A null filter gives no pairs.
  for (const char* p = filter; p && *p;) {
    const char* patterns = p + std::strlen(p) + 1;
    pairs.push_back({CString(p), CString(patterns)});
    // An empty pattern text is already the end of the list; stepping over it would read beyond the
    // filter.
    if (!*patterns) break;
    p = patterns + std::strlen(patterns) + 1;
  }
  return pairs;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CDialog(IDD_FILE_OPEN, pParentWnd), m_ofn{}, m_szFileName{} {
  (void)bOpenFileDialog;  // this host's dialog opens; a save dialog would ask before replacing
  m_ofn.lStructSize = sizeof m_ofn;
  // The result goes into this object's own buffer. The default extension below is kept as the
  // caller's pointer, so that text has to outlive the dialog.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrDefExt = lpszDefExt;
  m_ofn.Flags = dwFlags;
  if (lpszFileName) {
    // The buffer was zeroed by the constructor and its last byte is left alone, so a longer name
    // is cut but still ends in a zero.
    std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
  }
  if (lpszFilter) {
    m_strFilter = lpszFilter;
    // Makes the zero-ended texts that FilterPairs and the system expect: "Textos|*.txt||" becomes
    // two texts and an empty one. m_ofn points into m_strFilter, which must not change while the
    // pointer is in use.
    m_strFilter.Replace('|', '\0');
    m_ofn.lpstrFilter = m_strFilter;
  }
}

const CDialogTemplate* CFileDialog::GetTemplate() const {
  // A caller's template is taken only when it is given by number, which then stands in the pointer
  // itself. It is looked up in the module m_ofn.hInstance, and the result is null when that module
  // has none with the number.
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName && IS_INTRESOURCE(m_ofn.lpTemplateName))
    return CDialogTemplates::Find(m_ofn.hInstance,
                                  static_cast<UINT>(reinterpret_cast<std::uintptr_t>(m_ofn.lpTemplateName)));
  return CDialog::GetTemplate();
}

int CFileDialog::DoModal() {
  // A second run must not start with the folder of the first.
  m_strFolder.Empty();
#if defined(_WIN32)
  // An installed presenter goes before the system's dialog, so a test can drive this one.
  if (!os_ui::DialogPresenter()) return RunSystemFileDialog();
#endif
  return CDialog::DoModal();
}

#if defined(_WIN32)
namespace {

// The hook is static and receives only the window; this property leads from the window back to the
// object.
constexpr const wchar_t* kDialogProperty = L"KdFileDialog";

}  // namespace

int CFileDialog::RunSystemFileDialog() {
  const CDialogTemplate* custom = (m_ofn.Flags & OFN_ENABLETEMPLATE) ? GetTemplate() : nullptr;
  // The caller asked for a template that cannot be found, so the dialog counts as not shown.
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && !custom) return -1;
  // The changes go into a copy: the hook still reads OFN_ENABLETEMPLATE in m_ofn while the dialog
  // runs, and a later DoModal needs the caller's values again.
  OPENFILENAMEA ofn = m_ofn;
  // The classic dialog: a hook without OFN_EXPLORER.
  ofn.Flags &= ~static_cast<DWORD>(OFN_ENABLETEMPLATE | OFN_EXPLORER);
  ofn.Flags |= OFN_ENABLEHOOK;
  ofn.lpfnHook = &CFileDialog::SystemHook;
  // The hook gets this pointer back with WM_INITDIALOG.
  ofn.lCustData = reinterpret_cast<LPARAM>(this);
  ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  HGLOBAL memory = nullptr;
  if (custom) {
    const std::vector<WORD> block = kd_win::BuildDialogBlock(*custom, false);
    memory = GlobalAlloc(GMEM_FIXED, block.size() * sizeof(WORD));
    if (!memory) return -1;
    std::memcpy(memory, block.data(), block.size() * sizeof(WORD));  // a fixed block's handle is its address
    // With this flag the system takes hInstance as the handle of the memory block, not as a
    // module. The block is therefore freed only after the dialog has ended.
    ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
    ofn.hInstance = static_cast<HINSTANCE>(memory);
    ofn.lpTemplateName = nullptr;
  }
  // The classic dialog browses by moving the process's current folder, and
  // GetOpenFileName leaves it where the person went (OFN_NOCHANGEDIR is
  // for the save dialog only): it is put back here.
  char current[MAX_PATH * 4];
  const DWORD currentLength = GetCurrentDirectoryA(sizeof current, current);
  const BOOL chosen = GetOpenFileNameA(&ofn);
  // Put back only when the whole path fitted into the buffer.
  if (currentLength > 0 && currentLength < sizeof current) SetCurrentDirectoryA(current);
  // The hook does this at WM_DESTROY; repeated here so that no control stays tied to a window that
  // is gone.
  DetachSystemDialog();
  if (memory) GlobalFree(memory);
  // A zero result means either a cancel or a failure; only the extended error tells them apart,
  // and it is 0 after a cancel.
  if (!chosen) return CommDlgExtendedError() == 0 ? IDCANCEL : -1;
  // The path needs no copying, because the copy's lpstrFile points to the same buffer; the offsets
  // were written only into the copy.
  m_ofn.nFileOffset = ofn.nFileOffset;
  m_ofn.nFileExtension = ofn.nFileExtension;
  return IDOK;
}

UINT_PTR CALLBACK CFileDialog::SystemHook(HWND hDlg, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CFileDialog*>(reinterpret_cast<const OPENFILENAMEA*>(lParam)->lCustData);
    // Set before OnInitDialog, since messages sent during it come through this hook again and look
    // for the property.
    SetPropW(hDlg, kDialogProperty, dialog);
    // GetTemplate is not null here: RunSystemFileDialog has already returned when the requested
    // template was missing.
    const CDialogTemplate* controls =
        (dialog->m_ofn.Flags & OFN_ENABLETEMPLATE) ? dialog->GetTemplate() : &kFileOpenTemplate;
    dialog->AttachSystemDialog(hDlg, *controls);
    // Without a title, the template's caption, as elsewhere (the system
    // would put its own "Open").
    dialog->SetWindowText(dialog->m_ofn.lpstrTitle ? dialog->m_ofn.lpstrTitle : controls->lpszCaption);
    try {
      return dialog->OnInitDialog();  // FALSE: the dialog's code placed the focus
    } catch (...) {
      // An exception must not pass through the system's window code. The posted cancel closes the
      // dialog once this message is done, so the caller of DoModal sees a cancel.
      PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
      return FALSE;
    }
  }
  auto* dialog = static_cast<CFileDialog*>(GetPropW(hDlg, kDialogProperty));
  // Some messages arrive before WM_INITDIALOG has set the property; they are left to the system.
  if (!dialog) return 0;
  try {
    if (message == WM_PAINT) dialog->OnPaint();
    if (message == WM_DESTROY) dialog->OnDestroy();
  } catch (...) {
    PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
  }
  // OnDestroy has run by now, while the controls could still be reached. The property has to be
  // removed before the window is gone.
  if (message == WM_DESTROY) {
    dialog->DetachSystemDialog();
    RemovePropW(hDlg, kDialogProperty);
  }
  return 0;  // the system's own dialog procedure goes on with every message
}
#endif

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  // With "/docs/a.txt" and offset 6 this is "a.txt". Before a run the offset is 0 and the whole
  // initial text comes back.
  return m_ofn.nFileOffset <= path.GetLength() ? path.Mid(m_ofn.nFileOffset) : CString();
}

CString CFileDialog::InitialFolder() const {
  // A starting folder that does not exist is passed over for the current one, and the root is the
  // last resort.
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) {
    const CString folder = FolderPath(m_ofn.lpstrInitialDir);
    if (!folder.IsEmpty()) return folder;
  }
  const CString current = FolderPath(".");
  return current.IsEmpty() ? CString(os_paths::kHostSeparator) : current;
}

// A caller's template may leave controls out, so the ones used directly here are tested for null
// first.
void CFileDialog::PreInitDialog() {
  if (m_ofn.lpstrTitle) SetWindowText(m_ofn.lpstrTitle);
  SetDlgItemText(edt1, m_szFileName);
  if (CWnd* help = GetDlgItem(pshHelp)) help->ShowWindow((m_ofn.Flags & OFN_SHOWHELP) ? SW_SHOW : SW_HIDE);
  if (CWnd* readOnly = GetDlgItem(chx1)) readOnly->ShowWindow((m_ofn.Flags & OFN_HIDEREADONLY) ? SW_HIDE : SW_SHOW);
  if (CWnd* network = GetDlgItem(psh14)) network->EnableWindow(FALSE);
  if (auto* drives = dynamic_cast<CComboBox*>(GetDlgItem(cmb2))) {
    drives->ResetContent();
    // The list has a single line, the root; AddString gives its index.
    drives->SetCurSel(drives->AddString(CString(os_paths::kHostSeparator)));
  }
  if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(cmb1))) {
    types->ResetContent();
    // Added in the order of the pairs, because Patterns uses the selected index to find its pair.
    // A template that sorts this box would break the match.
    for (const CFilterPair& pair : FilterPairs(m_ofn.lpstrFilter)) types->AddString(pair.description);
    types->SetCurSel(0);
  }
  // Comes last: filling the file list reads the selection of the type box made just above.
  OpenFolder(InitialFolder());
}

// The folder is passed by value because OnCommand hands over an element of m_folders, which is
// replaced below; a reference would dangle.
void CFileDialog::OpenFolder(CString folder) {
  m_strFolder = folder;
  SetDlgItemText(stc1, folder);
  m_folders = PathFromRoot(folder);
  m_nOpenLine = static_cast<int>(m_folders.size()) - 1;
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(lst2));
  if (list) {
    list->ResetContent();
    for (std::size_t level = 0; level < m_folders.size(); ++level)
      list->AddString(Indented(static_cast<int>(level), level == 0 ? m_folders[0] : NameOf(m_folders[level])));
  }
  // The full path and the indented line are added together, so that a line number keeps finding
  // its folder. This needs a list that does not sort; Entries has already put the names in order.
  for (const CString& name : Entries(folder, "*", true)) {
    m_folders.push_back(Join(folder, name));
    if (list) list->AddString(Indented(m_nOpenLine + 1, name));
  }
  if (list) list->SetCurSel(m_nOpenLine);
  FillFiles();
}

std::vector<CString> CFileDialog::Patterns() const {
  const auto* types = dynamic_cast<const CComboBox*>(GetDlgItem(cmb1));
  const int chosen = types ? types->GetCurSel() : -1;
  const std::vector<CFilterPair> pairs = FilterPairs(m_ofn.lpstrFilter);
  // Without a filter, or with nothing selected, all files are shown.
  if (chosen < 0 || chosen >= static_cast<int>(pairs.size())) return {CString("*")};
  std::vector<CString> patterns;
  CString rest = pairs[static_cast<std::size_t>(chosen)].patterns;
  // "*.txt;*.log" gives "*.txt" from the first five characters, then "*.log" as the rest without a
  // semicolon, and the emptied rest ends the loop.
  while (!rest.IsEmpty()) {
    const int semicolon = rest.Find(';');
    patterns.push_back(semicolon < 0 ? rest : rest.Left(semicolon));
    rest = semicolon < 0 ? CString() : rest.Mid(semicolon + 1);
  }
  return patterns;
}

void CFileDialog::FillFiles() {
  auto* files = dynamic_cast<CListBox*>(GetDlgItem(lst1));
  if (!files) return;
  files->ResetContent();
  // A file can match more than one pattern, as "a.txt" does for "*.txt;a*"; the search in the list
  // keeps it to one line.
  for (const CString& pattern : Patterns())
    for (const CString& name : Entries(m_strFolder, pattern, false))
      if (files->FindStringExact(-1, name) == LB_ERR) files->AddString(name);
}

BOOL CFileDialog::OnCommand(UINT nID, UINT nCode) {
  if (nID == lst2 && nCode == LBN_DBLCLK) {
    const int line = dynamic_cast<CListBox*>(GetDlgItem(lst2))->GetCurSel();
    // A double click on the folder already open acts as the OK button; on another line it opens
    // that folder, found by its number because the line's text is indented and lacks the path.
    if (line == m_nOpenLine) OnOK();
    else if (line >= 0 && line < static_cast<int>(m_folders.size())) OpenFolder(m_folders[static_cast<std::size_t>(line)]);
    return TRUE;
  }
  if (nID == lst1 && (nCode == LBN_SELCHANGE || nCode == LBN_DBLCLK)) {
    const auto* files = dynamic_cast<CListBox*>(GetDlgItem(lst1));
    // OnOK reads the name from the edit field, so a double click has to put it there before
    // calling it.
    SetDlgItemText(edt1, files->ItemText(files->GetCurSel()));
    if (nCode == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  if (nID == cmb2 && nCode == CBN_SELCHANGE) {
    // The root is the one choice the box offers.
    OpenFolder(CString(os_paths::kHostSeparator));
    return TRUE;
  }
  if (nID == cmb1 && nCode == CBN_SELCHANGE) {
    // Another file type changes only the files; the folder list stays as it is.
    FillFiles();
    return TRUE;
  }
  return CDialog::OnCommand(nID, nCode);
}

void CFileDialog::OnOK() {
  CString name;
  GetDlgItemText(edt1, name);
  // Without a name the dialog simply stays open.
  if (name.IsEmpty()) return;
  const CString path = Join(m_strFolder, name);
  // Both checks come before anything is written, so a refused name leaves m_ofn and its buffer as
  // they were.
  if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    CString text;
    text.Format(kFileNotFound, static_cast<const char*>(path));
    Refuse(text);
    return;
  }
  // Equality is refused too, because the terminator needs a place: a buffer of 260 holds a path of
  // 259 characters.
  if (static_cast<DWORD>(path.GetLength()) >= m_ofn.nMaxFile) {
    Refuse(kPathTooLong);
    return;
  }
  std::memcpy(m_ofn.lpstrFile, static_cast<const char*>(path), static_cast<std::size_t>(path.GetLength()) + 1);
  // For "/docs/a.txt" the lengths 11 and 5 give offset 6. The dot at 1 in the name puts the
  // extension at 6 + 1 + 1 = 8, on "txt"; without a dot it points to the terminator.
  m_ofn.nFileOffset = static_cast<WORD>(path.GetLength() - name.GetLength());
  const int dot = name.ReverseFind('.');
  m_ofn.nFileExtension = static_cast<WORD>(dot < 0 ? path.GetLength() : m_ofn.nFileOffset + dot + 1);
  EndDialog(IDOK);
}

// Tells the person why the name was not taken, under the dialog's current title. EndDialog is not
// called, so another name can be tried.
void CFileDialog::Refuse(const char* text) {
  CString caption;
  GetWindowText(caption);
  MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
}
