// Texts of the string tables are written in the sources as UTF-8 and become
// code page 1252 bytes at compile time: CP1252("exportación") is a zero-ended
// array of 1252 bytes with static storage. A character that 1252 cannot hold
// stops the build.
#pragma once
#include <cstddef>

namespace kd {

template <std::size_t N>
struct Cp1252Literal {
  char bytes[N]{};

  consteval Cp1252Literal(const char (&utf8)[N]) {
    std::size_t out = 0;
    for (std::size_t i = 0; i + 1 < N;) {
      const unsigned char lead = static_cast<unsigned char>(utf8[i]);
      char32_t cp;
      if (lead < 0x80) {
        cp = lead;
        i += 1;
      } else if ((lead >> 5) == 6) {
        cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
      } else if ((lead >> 4) == 14) {
        cp = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        i += 3;
      } else {
        throw "text outside code page 1252";
      }
      bytes[out++] = ToByte(cp);
    }
  }

  static consteval char ToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    constexpr char32_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int k = 0; k < 32; ++k)
      if (high[k] != 0 && high[k] == cp) return static_cast<char>(0x80 + k);
    throw "text outside code page 1252";
  }
};

template <Cp1252Literal L>
inline constexpr auto kCp1252Storage = L;

}  // namespace kd

#define CP1252(utf8) (::kd::kCp1252Storage<::kd::Cp1252Literal(utf8)>.bytes)
