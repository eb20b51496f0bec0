// Code page 1252's letter cases, the same on every host.
#include "os/host_ext.h"

#include <array>
#include <cstring>

namespace {

// Each array is indexed by the unsigned value of a 1252 byte, so it covers every input without a
// range check.
struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> alpha{};
};

// Both maps start as the identity, so a byte without a case partner folds to itself.
CaseTables BuildCaseTables() {
  CaseTables t;
  for (int c = 0; c < 256; ++c) {
    t.upper[c] = static_cast<unsigned char>(c);
    t.lower[c] = static_cast<unsigned char>(c);
  }
  auto pair = [&t](int up, int low) {
    t.upper[low] = static_cast<unsigned char>(up);
    t.lower[up] = static_cast<unsigned char>(low);
    t.alpha[up] = t.alpha[low] = true;
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
  // Here too the cases lie 32 apart: 0xC1 (Á) pairs with 0xE1 (á). The range stops before 0xDF,
  // which has no capital in this code page.
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pair(c, c + 32);  // 0xD7 and 0xF7 are the multiplication and division signs
  pair(0x8A, 0x9A);                  // Š š
  pair(0x8C, 0x9C);                  // Œ œ
  pair(0x8E, 0x9E);                  // Ž ž
  pair(0x9F, 0xFF);                  // Ÿ ÿ
  // Letters with no case partner in 1252: they count as alphabetic, yet both maps leave them
  // unchanged.
  t.alpha[0x83] = t.alpha[0xAA] = t.alpha[0xB5] = t.alpha[0xBA] = t.alpha[0xDF] = true;
  return t;
}

const CaseTables& Tables() {
  static const CaseTables tables = BuildCaseTables();
  return tables;
}

}  // namespace

namespace cp1252 {

// The cast comes first because char may be signed, and a byte such as 0xE1 would then give a
// negative index.
char ToUpper(char c) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]); }
char ToLower(char c) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]); }
bool IsAlpha(char c) { return Tables().alpha[static_cast<unsigned char>(c)]; }

// Orders by lower-cased byte value, not by locale collation, so '_' (0x5F) comes before every
// letter.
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

}  // namespace cp1252
