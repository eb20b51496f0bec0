/*
 * Packs a MSG into a fixed-size record of little-endian fields and unpacks it again, with both
 * sides using the same offsets: magic at 0, message at 4, then hwnd, wParam and lParam in eight
 * bytes each from 8 on.
 */
#include "os/internal/message_wire.h"

#include <cstdint>

namespace os_windows {

namespace {

constexpr std::uint32_t kWireMagic = 0x4D57444B;  // "KDWM"

void PutLE(unsigned char* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLE(const unsigned char* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

void EncodeMessage(const MSG& msg, unsigned char (&wire)[kWireSize]) {
  PutLE(wire, kWireMagic, 4);
  PutLE(wire + 4, msg.message, 4);
  PutLE(wire + 8, reinterpret_cast<std::uintptr_t>(msg.hwnd), 8);
  PutLE(wire + 16, msg.wParam, 8);
  PutLE(wire + 24, static_cast<std::uint64_t>(msg.lParam), 8);
}

bool DecodeMessage(const unsigned char* wire, std::size_t size, MSG& msg) {
  if (size != kWireSize || GetLE(wire, 4) != kWireMagic) return false;
  // Fields the record does not carry come out as zero; a rejected record leaves msg as it was.
  msg = MSG{};
  msg.message = static_cast<UINT>(GetLE(wire + 4, 4));
  msg.hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(GetLE(wire + 8, 8)));
  msg.wParam = static_cast<WPARAM>(GetLE(wire + 16, 8));
  msg.lParam = static_cast<LPARAM>(GetLE(wire + 24, 8));
  return true;
}

}  // namespace os_windows
