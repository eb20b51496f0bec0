/*
 * Turns a password into "#"-marked decimal bytes and back. Both directions restart the generator
 * from the key's seed and draw one mask per byte in the same order, so the masks match; the
 * position table decides which slot each byte lands in. A text can be read back only with the key
 * that wrote it. Nothing else may draw from the generator between the seeding and the last mask.
 */
#include "settings/password_scrambler.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <string>

#include "os/host_ext.h"
#include "os/win32.h"

namespace {

using Slots = std::array<std::uint8_t, PASSWORD_SLOTS>;

// The low 8 bits of the next value the seeded generator gives.
std::uint8_t NextMask() { return static_cast<std::uint8_t>(crt::rand() & 0xFF); }

// The C run-time's conversion of the leading decimal number of a text:
// blanks, a sign, digits; 0 when there is none; clamped to the int range.
int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping after each digit keeps the value from overflowing; the cap is one above INT_MAX so
    // that -2147483648 can still be reached.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

const CScrambleKey& CScrambleKey::BuiltIn() {
  // m_Table[i] is the slot of password byte i: byte 0 goes to slot 5, byte 7 to slot 0. Passwords
  // already stored under this key need its seed and table unchanged.
  static const CScrambleKey key = {0x5A17, {5,  18, 31, 12, 25, 6,  19, 0,  13, 26, 7,  20, 1,  14, 27, 8,
                                            21, 2,  15, 28, 9,  22, 3,  16, 29, 10, 23, 4,  17, 30, 11, 24}};
  return key;
}

bool CScrambleKey::IsPermutation() const {
  std::array<bool, PASSWORD_SLOTS> seen{};
  for (int position : m_Table) {
    if (position < 0 || position >= PASSWORD_SLOTS || seen[static_cast<std::size_t>(position)]) return false;
    seen[static_cast<std::size_t>(position)] = true;
  }
  return true;
}

CString ScramblePassword(const CString& plain, const CScrambleKey& key) {
  if (plain.IsEmpty()) return CString();
  // The zero padding of a short password is scrambled too; it is what ends the text when
  // UnscramblePassword reads it back.
  Slots bytes{};
  for (int i = 0; i < PASSWORD_SLOTS && i < plain.GetLength(); ++i) bytes[i] = static_cast<std::uint8_t>(plain[i]);

  Slots scrambled{};
  crt::srand(key.m_nSeed);
  // Byte 65 with mask 15 gives 78 and is stored as 79; a result of 255 wraps to 0. The table must
  // be a permutation, as its entries are used as indexes unchecked.
  for (int i = 0; i < PASSWORD_SLOTS; ++i)
    scrambled[static_cast<std::size_t>(key.m_Table[i])] = static_cast<std::uint8_t>((bytes[i] ^ NextMask()) + 1);

  CString stored;
  for (std::uint8_t value : scrambled) stored.AppendFormat("#%d", value);
  return stored;
}

CString UnscramblePassword(const CString& stored, const CScrambleKey& key) {
  if (stored.IsEmpty() || stored[0] != '#') return CString();
  Slots numbers{};
  std::string_view rest = stored.view().substr(1);
  for (int count = 0; count < PASSWORD_SLOTS; ++count) {
    const std::size_t mark = rest.find('#');
    const std::string_view part = rest.substr(0, mark);
    if (part.empty()) break;
    numbers[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(LeadingNumber(part));
    rest = mark == std::string_view::npos ? std::string_view() : rest.substr(mark + 1);
  }

  std::string plain;
  crt::srand(key.m_nSeed);
  for (int i = 0; i < PASSWORD_SLOTS; ++i) {
    const std::uint8_t value = numbers[static_cast<std::size_t>(key.m_Table[i])];
    // The byte cast undoes the wrap: 0 becomes 255 again, and 79 becomes 78, which mask 15 turns
    // back into 65.
    plain += static_cast<char>(static_cast<std::uint8_t>(value - 1) ^ NextMask());
  }
  return CString(plain.c_str());  // up to the first zero byte
}

CScrambleKey ReadScrambleKey(const char* profilePath) {
  CScrambleKey key = CScrambleKey::BuiltIn();
  constexpr const char* kSection = "Scramble";
  const UINT seed = GetPrivateProfileIntA(kSection, "Seed", key.m_nSeed, profilePath);
  // The seed and the table are judged apart: a usable seed is kept even when the table is refused
  // below.
  if (seed <= 0xFFFF) key.m_nSeed = static_cast<WORD>(seed);

  char text[512];
  GetPrivateProfileStringA(kSection, "Table", "", text, sizeof text, profilePath);
  CScrambleKey read = key;
  int count = 0;
  // Counting may go on to 33, so that a table with too many numbers fails the test for exactly 32.
  for (const char* p = text; *p && count <= PASSWORD_SLOTS;) {
    if (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return key;
    // Digits stop being added once the value reaches 1000, which keeps it from overflowing; such a
    // value is out of range and gets the table refused.
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && value < 1000) value = value * 10 + (*p++ - '0');
    if (count < PASSWORD_SLOTS) read.m_Table[static_cast<std::size_t>(count)] = value;
    ++count;
  }
  if (count == PASSWORD_SLOTS && read.IsPermutation()) key.m_Table = read.m_Table;
  return key;
}
