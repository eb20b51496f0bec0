// The Unicode code points of code page 1252's bytes 0x80..0x9F (zero for the
// five bytes it leaves unassigned); every other byte is its own code point.
#pragma once

namespace cp1252 {
inline constexpr char32_t kHighCodePoints[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t CodePointOf(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHighCodePoints[c - 0x80] ? kHighCodePoints[c - 0x80] : c;
  return c;
}
}  // namespace cp1252
