#include "text/text_ops.h"

#include <string>

bool ContainsNoCase(const CString& text, const CString& part) {
  CString lowerText = text;
  CString lowerPart = part;
  lowerText.MakeLower();
  lowerPart.MakeLower();
  return lowerText.view().find(lowerPart.view()) != std::string_view::npos;
}

void ReplaceAll(CString& s, const CString& find, const CString& replacement) {
  if (find.IsEmpty()) return;
  const std::string& text = s.str();
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(find.str()); at != std::string::npos; at = text.find(find.str(), from)) {
    out.append(text, from, at - from);
    out += replacement.str();
    // Continuing behind the match in the source text means inserted text is never searched again.
    from = at + find.str().size();
  }
  out.append(text, from, std::string::npos);
  s = CString(std::move(out));
}

WORD SwapWord(WORD value) { return static_cast<WORD>(((value & 0x00FFu) << 8) | ((value & 0xFF00u) >> 8)); }

DWORD SwapLong(DWORD value) {
  return static_cast<DWORD>(((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) |
                            ((value & 0x00FF0000u) >> 8) | ((value & 0xFF000000u) >> 24));
}
