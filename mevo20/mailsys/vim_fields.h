// Texts in the fixed fields of VIM records. The library may fill a field to
// its last byte without a terminator, so a text is read only within the
// field's width; a text written into a field is cut to leave room for its
// terminator.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "classlib/cstring.h"

template <std::size_t N>
CString FieldText(const char (&field)[N]) {
  return CString(field, static_cast<int>(strnlen(field, N)));
}

template <std::size_t N>
void SetFieldText(char (&field)[N], const CString& text) {
  const std::size_t n = std::min(static_cast<std::size_t>(text.GetLength()), N - 1);
  std::memcpy(field, static_cast<const char*>(text), n);
  field[n] = '\0';
}
