// Archive helpers for the numbers of fields and repeat rules: each is 32 bits
// in a table file, enumerations included. They cross the archive as its LONG,
// whatever type holds them in memory (LONG is long on Windows, where
// std::int32_t is int).
#pragma once
#include <cstdint>
#include <type_traits>

#include "classlib/archive.h"

namespace ledra {

inline void SerializeInt32(CArchive& ar, std::int32_t& value) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(value);
  } else {
    LONG raw;
    ar >> raw;
    value = static_cast<std::int32_t>(raw);
  }
}

template <class E>
void SerializeEnum32(CArchive& ar, E& value) {
  static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>, "enumerations in table files are 32 bits");
  std::int32_t raw = value;
  SerializeInt32(ar, raw);
  value = static_cast<E>(raw);
}

}  // namespace ledra
