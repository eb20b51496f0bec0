/*
 * Searches and replaces on copies of the text, so the argument of ReplaceAll changes only once the
 * whole result is built.
 */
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
