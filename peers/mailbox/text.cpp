#include "mailbox/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "os/host_ext.h"

namespace mailbox {

// Both copy the runs between line ends whole: bodies are read every sync,
// and a character at a time showed in the profile of one.
std::string ToLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, cr - pos)).push_back('\n');
    pos = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
  }
  return out;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  // Text from the store has line feeds alone: its lines are found with the
  // library's search.
  const bool bFeedsOnly = text.find('\r') == std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = pos;
    if (bFeedsOnly) end = std::min(text.find('\n', pos), text.size());
    else
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, end - pos)).append("\r\n");
    pos = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
  }
  return out;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  // Zero, surrogates and numbers beyond the Unicode range have no valid UTF-8 form here, so they
  // become the replacement character U+FFFD.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example U+00F1 splits into 3 and 0x31, which gives the bytes C3 B1.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the entity that starts at text[i] ('&'); returns how many
// characters it took, 0 when it is no entity we know.
std::size_t DecodeEntity(std::string_view text, std::size_t i, std::string& out) {
  const std::size_t end = text.find(';', i);
  // The limit allows names of up to nine characters, so an ordinary "&" in a sentence is not
  // joined to a semicolon far away.
  if (end == std::string_view::npos || end - i > 10) return 0;
  const std::string name(text.substr(i + 1, end - i - 1));
  struct Named {
    const char* name;
    const char* text;
  };
  // The markup characters and the letters and signs of Spanish text.
  static constexpr std::array<Named, 24> named{{
      {"amp", "&"},         {"lt", "<"},          {"gt", ">"},          {"quot", "\""},      {"apos", "'"},
      {"nbsp", " "},        {"aacute", "\u00E1"}, {"eacute", "\u00E9"}, {"iacute", "\u00ED"}, {"oacute", "\u00F3"},
      {"uacute", "\u00FA"}, {"Aacute", "\u00C1"}, {"Eacute", "\u00C9"}, {"Iacute", "\u00CD"}, {"Oacute", "\u00D3"},
      {"Uacute", "\u00DA"}, {"ntilde", "\u00F1"}, {"Ntilde", "\u00D1"}, {"uuml", "\u00FC"},   {"Uuml", "\u00DC"},
      {"iexcl", "\u00A1"},  {"iquest", "\u00BF"}, {"euro", "\u20AC"},   {"copy", "\u00A9"},
  }};
  for (const Named& n : named) {
    // Case counts: "Aacute" and "aacute" are different letters.
    if (name == n.name) {
      out += n.text;
      // The count includes both the "&" and the ";", so the caller lands just after the entity.
      return end - i + 1;
    }
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  std::uint32_t cp = 0;
  const std::size_t first = hex ? 2 : 1;
  // "&#x;" has no digits and is left as text.
  if (first >= name.size()) return 0;
  for (std::size_t k = first; k < name.size(); ++k) {
    const char c = name[k];
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                                   : -1;
    if (digit < 0) return 0;
    // For "&#241;" the value grows 2, 24, 241, and the function returns 6.
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    // Checked after each digit, so the value never gets large enough to overflow 32 bits. Such a
    // number is left in the text as written, unlike a surrogate, which is replaced.
    if (cp > 0x10FFFF) return 0;
  }
  AppendUtf8(out, cp);
  return end - i + 1;
}

// Expects the name in lower case, with the slash of a closing tag in front. Headings break only
// when they close.
bool IsLineBreakTag(const std::string& tag) {
  static constexpr std::array<const char*, 12> tags{"br", "p", "/p", "div", "/div", "tr", "/tr", "li", "/li",
                                                    "/h1", "/h2", "/h3"};
  for (const char* t : tags) {
    if (tag == t) return true;
  }
  return false;
}

}  // namespace

std::string HtmlToText(std::string_view html) {
  std::string out;
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t close = html.find('>', i);
      // A tag that is never closed ends the text: "sin cierre <b" keeps what comes before it.
      if (close == std::string_view::npos) break;
      std::size_t nameEnd = i + 1;
      while (nameEnd < close && !IsBlank(html[nameEnd]) && html[nameEnd] != '/') ++nameEnd;
      // In a closing tag the first scan stops at once on the slash, so the name is read from
      // behind it and becomes "/p". In "<br/>" the scan stops at the later slash and the name is
      // "br".
      if (nameEnd == i + 1 && nameEnd < close && html[nameEnd] == '/') {
        ++nameEnd;
        while (nameEnd < close && !IsBlank(html[nameEnd])) ++nameEnd;
      }
      const std::string tag = Lower(html.substr(i + 1, nameEnd - i - 1));
      i = close + 1;
      if (tag == "script" || tag == "style") {
        // Lower works byte by byte and keeps the length, so a position found in the lowered copy
        // also holds in html. The jump lands on the closing tag itself, which the next round reads
        // and drops; without one, the rest is discarded.
        const std::size_t endTag = Lower(html.substr(i)).find("</" + tag);
        i = endTag == std::string::npos ? html.size() : i + endTag;
      } else if (IsLineBreakTag(tag)) {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
      }
    } else if (c == '&') {
      const std::size_t used = DecodeEntity(html, i, out);
      // An "&" that starts no known entity is kept, and the scan moves on by one character so that
      // what follows is read normally.
      if (used == 0) out += c;
      i += used ? used : 1;
    } else if (IsBlank(c)) {
      // A run of blanks becomes one space, and none is added at the start of the text or of a
      // line.
      if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  // At most one empty line in a row, none at the ends.
  std::string tidy;
  for (char ch : out) {
    // Two line feeds in a row make one empty line, so a third is dropped. Six in a row from nested
    // or empty blocks shrink to two.
    if (ch == '\n' && tidy.size() >= 2 && tidy[tidy.size() - 1] == '\n' && tidy[tidy.size() - 2] == '\n') continue;
    tidy += ch;
  }
  const std::size_t first = tidy.find_first_not_of("\n ");
  // Markup without any visible text gives an empty string.
  if (first == std::string::npos) return {};
  const std::size_t last = tidy.find_last_not_of("\n ");
  return tidy.substr(first, last - first + 1);
}

std::string FileNamePart(const std::string& name) {
  // Both separators count, whichever system the name came from. A name that ends in one gives an
  // empty result.
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string PortableFileName(const std::string& name) {
  constexpr std::size_t kMaxLength = 64;
  std::string out;
  for (char c : FileNamePart(name)) {
    if (out.size() == kMaxLength) break;
    // Works on bytes, so an accented letter in UTF-8 becomes two underscores: "año.txt" turns into
    // "a__o.txt".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    out += plain ? c : '_';
  }
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  // Leading dots are gone by now, so names such as ".." or an empty one end up here and get a
  // fixed name.
  return out.empty() ? "adjunto" : out;
}

std::string ContentTypeOfFileName(const std::string& fileName) {
  struct Known {
    const char* extension;
    const char* type;
  };
  static constexpr Known known[] = {{".txt", "text/plain"},       {".htm", "text/html"},        {".html", "text/html"},
                                    {".pdf", "application/pdf"},  {".png", "image/png"},        {".jpg", "image/jpeg"},
                                    {".jpeg", "image/jpeg"},      {".gif", "image/gif"},        {".zip", "application/zip"},
                                    {".doc", "application/msword"}, {".csv", "text/csv"}};
  for (const Known& k : known) {
    const std::string_view ext = k.extension;
    // The name must be longer than the extension, so a file called just ".txt" falls through to
    // the general type. Case is ignored, and since whole endings are compared, ".htm" does not
    // match "a.html".
    if (fileName.size() > ext.size() &&
        cp1252::CompareNoCase(std::string_view(fileName).substr(fileName.size() - ext.size()), ext) == 0)
      return k.type;
  }
  return "application/octet-stream";
}

}  // namespace mailbox
