/*
 * Folds case, compares text and converts between code page 1252 and UTF-8, independently of the C
 * locale. Case questions are answered from tables built once, on first use. Conversions pass
 * through Unicode code points in both directions, and input that cannot be decoded or represented
 * comes out as '?' rather than as an error.
 */
#include "os/host_ext.h"

#include "os/cp1252_table.h"

#include <array>
#include <cstring>

namespace {

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> alpha{};
};

CaseTables BuildCaseTables() {
  CaseTables t;
  for (int c = 0; c < 256; ++c) {
    t.upper[c] = static_cast<unsigned char>(c);
    t.lower[c] = static_cast<unsigned char>(c);
  }
  // Sets both directions and both alphabetic flags together, so the two maps stay inverse for
  // every pair.
  auto pair = [&t](int up, int low) {
    t.upper[low] = static_cast<unsigned char>(up);
    t.lower[up] = static_cast<unsigned char>(low);
    t.alpha[up] = t.alpha[low] = true;
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pair(c, c + 32);  // 0xD7 and 0xF7 are the multiplication and division signs
  pair(0x8A, 0x9A);                  // Š š
  pair(0x8C, 0x9C);                  // Œ œ
  pair(0x8E, 0x9E);                  // Ž ž
  pair(0x9F, 0xFF);                  // Ÿ ÿ
  // Alphabetic, but without a partner in this code page, so case folding leaves them alone.
  t.alpha[0x83] = t.alpha[0xAA] = t.alpha[0xB5] = t.alpha[0xBA] = t.alpha[0xDF] = true;
  return t;
}

const CaseTables& Tables() {
  // A local static is initialised on first call, even under concurrent callers, so use during
  // static start-up works too.
  static const CaseTables tables = BuildCaseTables();
  return tables;
}

// Three bytes are enough because 1252's code points all lie below 0x10000. Byte 0x80 is 0x20AC,
// written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Code point 0 is settled by the first test, so the zero entries in the table are never matched.
char ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (cp1252::kHighCodePoints[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

namespace cp1252 {

char ToUpper(char c) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]); }
char ToLower(char c) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]); }
bool IsAlpha(char c) { return Tables().alpha[static_cast<unsigned char>(c)]; }

// Only the sign matters. "Ab" against "abc" agrees over two bytes, then the shorter text comes
// first with -1.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(ToLower(a[i]));
    const int cb = static_cast<unsigned char>(ToLower(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, cp1252::CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII stands for itself: runs of it are copied whole (mail bodies are
    // mostly ASCII, and every message of every sync passes through here).
    std::size_t ascii = i;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    out.append(text.data() + i, ascii - i);
    i = ascii;
    if (i == text.size()) break;
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes; 9 marks a byte that cannot
    // start a character.
    const std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
    // Keeps the lead's payload bits: E2 gives 2, and 82 AC then extend it to 0x82 and 0x20AC.
    char32_t cp = lead & (0x7F >> extra);
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = extra != 9 && i + extra < text.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char cont = static_cast<unsigned char>(text[i + k]);
      ok = (cont & 0xC0) == 0x80;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Skips just one byte, so decoding resumes at once: C3 41 gives "?A".
      ++i;
      continue;
    }
    // A well-formed character outside 1252 gives a single '?', since its whole sequence is then
    // skipped.
    out += ByteOf(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace cp1252
