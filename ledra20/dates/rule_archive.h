// Archive helpers for the repeat rules' members: every number a rule writes
// is 32 bits, enumerations included, except the weekly rule's day mask.
#pragma once
#include <type_traits>

#include "classlib/archive.h"

namespace ledra {

template <class E>
void SerializeEnum32(CArchive& ar, E& value) {
  static_assert(std::is_same_v<std::underlying_type_t<E>, LONG>, "rule enumerations are 32 bits");
  LONG raw = value;
  SerializeValue(ar, raw);
  value = static_cast<E>(raw);
}

}  // namespace ledra
