// A dialog template as the system's in-memory dialog template: the block of
// a DLGTEMPLATE and one DLGITEMTEMPLATE per control that
// DialogBoxIndirectParamW shows (Windows only). The block is made from the
// very template data the presenters show elsewhere, so no text or position
// is written twice.
#pragma once
#include <string>
#include <vector>

#include "classlib/api.h"
#include "classlib/dialog_template.h"
#include "os/win32.h"

namespace kd_win {

// The template's block, in the WORDs the system reads: texts from code page
// 1252 to UTF-16, the font given by DS_SETFONT, DS_CENTER when the dialog
// is to open in the middle, every control a visible child. A list's items
// keep the order the class library gives them (which sorts them itself), so
// the system's lists are never made sorted.
KD_CLASSLIB_API std::vector<WORD> BuildDialogBlock(const CDialogTemplate& dialogTemplate, bool centered);

// Code page 1252 to UTF-16 and back, whatever the system's own code page is.
KD_CLASSLIB_API std::wstring WideFrom1252(const char* text);
KD_CLASSLIB_API std::string Cp1252FromWide(const wchar_t* text);

}  // namespace kd_win
