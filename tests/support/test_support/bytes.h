// Bytes assembled by hand, so that a test states a file or wire layout
// independently of the code that writes it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A number as that many bytes, least significant first (Le) or most
// significant first (Be).
std::string Le16(std::uint16_t value);
std::string Le32(std::uint32_t value);
std::string Le64(std::uint64_t value);
std::string Be16(std::uint16_t value);

// Little-endian bytes in the archive's encodings, built up in a chain:
// Bytes().U32(2).Text("abc").str().
class Bytes {
 public:
  Bytes& U8(std::uint8_t value);
  Bytes& U16(std::uint16_t value);
  Bytes& U32(std::uint32_t value);
  // An archive text of fewer than 255 bytes: one length byte, then the bytes.
  Bytes& Text(std::string_view text);
  Bytes& Raw(std::string_view bytes);
  const std::string& str() const { return m_bytes; }

 private:
  std::string m_bytes;
};
