/*
 * Numbers are split by shifting, so the bytes come out alike whatever the host's byte order, and
 * the chained members append them to one string.
 */
#include "test_support/bytes.h"

namespace {

std::string LittleEndian(std::uint64_t value, int count) {
  std::string out;
  // The cast keeps the low eight bits: 0x1234 with a count of 2 gives 0x34, then 0x12.
  for (int i = 0; i < count; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

}  // namespace

std::string Le16(std::uint16_t value) { return LittleEndian(value, 2); }
std::string Le32(std::uint32_t value) { return LittleEndian(value, 4); }
std::string Le64(std::uint64_t value) { return LittleEndian(value, 8); }
std::string Be16(std::uint16_t value) { return {static_cast<char>(value >> 8), static_cast<char>(value)}; }

Bytes& Bytes::U8(std::uint8_t value) {
  m_bytes += static_cast<char>(value);
  return *this;
}

Bytes& Bytes::U16(std::uint16_t value) { return Raw(Le16(value)); }

Bytes& Bytes::U32(std::uint32_t value) { return Raw(Le32(value)); }

Bytes& Bytes::Text(std::string_view text) {
  U8(static_cast<std::uint8_t>(text.size()));
  return Raw(text);
}

Bytes& Bytes::Raw(std::string_view bytes) {
  m_bytes += bytes;
  return *this;
}
