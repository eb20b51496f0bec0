/*
 * Stores and loads word arrays, and looks up and walks the word-keyed map.
 */
#include "classlib/collections.h"

#include "classlib/archive.h"

void CWordArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(GetSize()));
    for (WORD w : m_data) ar << w;
    return;
  }
  const DWORD count = ar.ReadCount();
  // Widened to 64 bits so that doubling a large count cannot wrap and pass the check.
  ar.EnsureAvailable(static_cast<std::uint64_t>(count) * 2);
  m_data.resize(count);
  for (WORD& w : m_data) ar >> w;
}

// A position is the key of the next entry, plus one so that key 0 is not null.
BOOL CMapWordToOb::Lookup(WORD key, CObject*& rValue) const {
  const auto it = m_map.find(key);
  if (it == m_map.end()) return FALSE;
  rValue = it->second;
  return TRUE;
}

POSITION CMapWordToOb::GetStartPosition() const {
  if (m_map.empty()) return nullptr;
  return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(m_map.begin()->first) + 1);
}

// The walk resumes from the key in the position, not from an iterator, so if that key was removed
// meanwhile the next higher one is delivered. Example: position 8 looks for key 7 or above.
void CMapWordToOb::GetNextAssoc(POSITION& rNextPosition, WORD& rKey, CObject*& rValue) const {
  const auto key = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(rNextPosition) - 1);
  auto it = m_map.lower_bound(key);
  if (it == m_map.end()) {
    rNextPosition = nullptr;
    return;
  }
  rKey = it->first;
  rValue = it->second;
  ++it;
  rNextPosition = it == m_map.end() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(it->first) + 1);
}
