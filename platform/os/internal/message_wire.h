// A posted message as it travels between processes: 32 bytes, little-endian.
//
//   0  magic "KDWM" (0x4D57444B)   4  message (32 bits)
//   8  window handle (64 bits)    16  wParam (64 bits)    24  lParam (64 bits)
#pragma once
#include <cstddef>

#include "os/win32/messages.h"

namespace os_windows {

constexpr std::size_t kWireSize = 32;

void EncodeMessage(const MSG& msg, unsigned char (&wire)[kWireSize]);
// False for anything but a whole message with the magic number.
bool DecodeMessage(const unsigned char* wire, std::size_t size, MSG& msg);

}  // namespace os_windows
