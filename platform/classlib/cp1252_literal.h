// Texts of the string tables are written in the sources as UTF-8 and become
// code page 1252 bytes at compile time: CP1252("exportación") is a zero-ended
// array of 1252 bytes with static storage. A character that 1252 cannot hold
// stops the build.
#pragma once
#include <cstddef>

#include "os/internal/cp1252_table.h"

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
    for (int k = 0; k < 32; ++k)
      if (cp1252::kHighCodePoints[k] != 0 && cp1252::kHighCodePoints[k] == cp) return static_cast<char>(0x80 + k);
    throw "text outside code page 1252";
  }
};

template <Cp1252Literal L>
inline constexpr auto kCp1252Storage = L;

}  // namespace kd

#define CP1252(utf8) (::kd::kCp1252Storage<::kd::Cp1252Literal(utf8)>.bytes)
