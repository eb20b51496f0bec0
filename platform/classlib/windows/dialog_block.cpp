/*
 * Writes a CDialogTemplate as the run of WORDs the system reads as a dialog template, and converts
 * texts between code page 1252 and UTF-16. BuildDialogBlock sends the header and then the items in
 * table order through one CBlockWriter and takes its vector at the end. The order of the writes is
 * the format itself, so none can be moved or dropped. Texts vary in length, so the alignment is
 * worked out anew before each item.
 */
#include "classlib/windows/dialog_block.h"

#include <string>

namespace {

constexpr UINT kCodePage1252 = 1252;

// The classes the system knows by atom, as a resource compiler writes them.
struct CPredefinedClass {
  const char* name;
  WORD atom;
};
constexpr CPredefinedClass kPredefinedClasses[] = {
    {"BUTTON", 0x0080}, {"EDIT", 0x0081}, {"STATIC", 0x0082},
    {"LISTBOX", 0x0083}, {"SCROLLBAR", 0x0084}, {"COMBOBOX", 0x0085},
};

// Letter case does not matter, and a null class name matches nothing.
bool IsClass(const char* className, const char* name) { return className && lstrcmpiA(className, name) == 0; }

class CBlockWriter {
 public:
  void Word(WORD w) { m_words.push_back(w); }
  // Low word first, as the system reads a DWORD from memory: 0x00010002 becomes 0x0002, 0x0001.
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Short(short s) { Word(static_cast<WORD>(s)); }
  // A zero-ended UTF-16 text; null writes the empty one.
  void Text(const char* text) {
    for (wchar_t c : kd_win::WideFrom1252(text)) Word(static_cast<WORD>(c));
    Word(0);
  }
  // Every item starts on a DWORD boundary of the block.
  void AlignToDword() {
    // An odd count ends halfway through a DWORD: after 25 words one zero is added, after 26 none.
    if (m_words.size() % 2) Word(0);
  }
  std::vector<WORD> Take() { return std::move(m_words); }

 private:
  std::vector<WORD> m_words;
};

DWORD ItemStyle(const CDialogItemTemplate& item) {
  DWORD style = item.dwStyle | WS_CHILD | WS_VISIBLE;
  if (IsClass(item.lpszClass, "COMBOBOX")) style &= ~static_cast<DWORD>(CBS_SORT);
  if (IsClass(item.lpszClass, "LISTBOX")) style &= ~static_cast<DWORD>(LBS_SORT);
  return style;
}

// A predefined class becomes 0xFFFF and its atom, so "EDIT" gives 0xFFFF, 0x0081; any other name
// is written out as text.
void WriteClass(CBlockWriter& out, const char* className) {
  for (const CPredefinedClass& predefined : kPredefinedClasses) {
    if (!IsClass(className, predefined.name)) continue;
    out.Word(0xFFFF);
    out.Word(predefined.atom);
    return;
  }
  out.Text(className);
}

}  // namespace

namespace kd_win {

std::wstring WideFrom1252(const char* text) {
  if (!text || !*text) return std::wstring();
  // With length -1 the count includes the terminator: "Ana" gives 4, and the last resize leaves 3.
  // If the conversion fails, n is 0 and the one-character string shrinks to an empty one.
  const int n = MultiByteToWideChar(kCodePage1252, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(kCodePage1252, 0, text, -1, wide.data(), n);
  wide.resize(wide.size() - 1);  // the terminator
  return wide;
}

std::string Cp1252FromWide(const wchar_t* text) {
  if (!text || !*text) return std::string();
  const int n = WideCharToMultiByte(kCodePage1252, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(kCodePage1252, 0, text, -1, narrow.data(), n, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

std::vector<WORD> BuildDialogBlock(const CDialogTemplate& dialogTemplate, bool centered) {
  // Both fixed parts are nine WORDs, 18 bytes, which the writes below produce field by field with
  // no padding.
  static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18, "the system's packed layouts");
  const bool hasFont = dialogTemplate.lpszFontName && *dialogTemplate.lpszFontName;
  CBlockWriter out;
  DWORD style = dialogTemplate.dwStyle;
  // DS_SETFONT tells the system that a point size and a font name follow the caption, so the flag
  // and those two writes must hang on the same condition.
  if (hasFont) style |= DS_SETFONT;
  if (centered) style |= DS_CENTER;
  out.Dword(style);
  out.Dword(0);  // extended style
  out.Word(static_cast<WORD>(dialogTemplate.nItems));
  out.Short(dialogTemplate.x);
  out.Short(dialogTemplate.y);
  out.Short(dialogTemplate.cx);
  out.Short(dialogTemplate.cy);
  out.Word(0);  // no menu
  out.Word(0);  // the system's dialog class
  out.Text(dialogTemplate.lpszCaption);
  if (hasFont) {
    out.Word(dialogTemplate.wPointSize);
    out.Text(dialogTemplate.lpszFontName);
  }
  for (std::size_t i = 0; i < dialogTemplate.nItems; ++i) {
    const CDialogItemTemplate& item = dialogTemplate.pItems[i];
    out.AlignToDword();
    out.Dword(ItemStyle(item));
    out.Dword(0);
    out.Short(item.x);
    out.Short(item.y);
    out.Short(item.cx);
    out.Short(item.cy);
    out.Word(static_cast<WORD>(item.nID));  // -1 is 0xFFFF, the id of controls code never reaches
    WriteClass(out, item.lpszClass);
    out.Text(item.lpszText);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace kd_win
