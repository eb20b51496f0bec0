// Dialog templates: a dialog resource as data, written as a resource script
// would write it. Each control has its window class ("BUTTON", "EDIT",
// "STATIC", "COMBOBOX", "LISTBOX"), its text (code page 1252, '&' before the
// accelerator letter), its style and its place in dialog units. Templates
// belong to the module that holds them, as its string table does: the module
// registers them when it loads and takes them back when it is unloaded, and
// a lookup names the module it looks in.
#pragma once
#include <cstddef>

#include "classlib/api.h"
#include "os/win32/win_types.h"

struct CDialogItemTemplate {
  int nID;              // -1 for labels and frames that code never reaches
  const char* lpszClass;
  const char* lpszText; // null: no text
  DWORD dwStyle;        // WS_, BS_, ES_, CBS_, LBS_ and SS_ bits
  short x, y, cx, cy;   // dialog units
};

struct CDialogTemplate {
  UINT nID;
  DWORD dwStyle;         // WS_ and DS_ bits of the dialog
  const char* lpszCaption;
  const char* lpszFontName;
  WORD wPointSize;
  short x, y, cx, cy;
  const CDialogItemTemplate* pItems;  // in tab order
  std::size_t nItems;
};

class KD_CLASSLIB_API CDialogTemplates {
 public:
  // Adds the template to those of the module that holds it.
  static void Register(const CDialogTemplate* pTemplate);
  static void Unregister(const CDialogTemplate* pTemplate);
  // The module's template with this number, or null.
  static const CDialogTemplate* Find(HMODULE hModule, UINT nID);
};

class CDialogTemplateRegistration {
 public:
  explicit CDialogTemplateRegistration(const CDialogTemplate& dialogTemplate) : m_pTemplate(&dialogTemplate) {
    CDialogTemplates::Register(m_pTemplate);
  }
  ~CDialogTemplateRegistration() { CDialogTemplates::Unregister(m_pTemplate); }
  CDialogTemplateRegistration(const CDialogTemplateRegistration&) = delete;
  CDialogTemplateRegistration& operator=(const CDialogTemplateRegistration&) = delete;

 private:
  const CDialogTemplate* m_pTemplate;
};

// A template over a table of items, for a registration at load time.
template <std::size_t N>
constexpr CDialogTemplate MakeDialogTemplate(UINT nID, DWORD dwStyle, const char* lpszCaption,
                                             const char* lpszFontName, WORD wPointSize, short x, short y, short cx,
                                             short cy, const CDialogItemTemplate (&items)[N]) {
  return {nID, dwStyle, lpszCaption, lpszFontName, wPointSize, x, y, cx, cy, items, N};
}
