// The common file dialog's request block and flags, under their Win32
// names. The dialog itself is the class library's CFileDialog.
#pragma once
#include "os/win32/win_types.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_EXPLORER 0x00080000u

// The standard control ids of the classic file-open dialog template.
#define stc1 0x0440   // the open folder's path
#define stc2 0x0441   // "file types" label
#define stc3 0x0442   // "file name" label
#define stc4 0x0443   // "drives" label
#define lst1 0x0460   // files
#define lst2 0x0461   // folders
#define cmb1 0x0470   // file types
#define cmb2 0x0471   // drives
#define edt1 0x0480   // file name
#define chx1 0x0410   // read-only
#define psh14 0x040D  // network
#define psh15 0x040E  // help
#define pshHelp psh15

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;       // the module whose resources hold lpTemplateName
  LPCSTR lpstrFilter;        // pairs of zero-ended texts, ended by an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;           // in: the initial file name; out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;    // null: the current folder
  LPCSTR lpstrTitle;         // null: the template's caption
  DWORD Flags;
  WORD nFileOffset;          // where the file name starts in lpstrFile
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;     // MAKEINTRESOURCE of the template's number
};

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
