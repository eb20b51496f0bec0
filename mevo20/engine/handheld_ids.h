// The record ids of the handheld mail database, in position order, with a
// seen-mark per id. Lookups by id go through an index, so that a pass over
// every stored message or record stays linear in their number.
#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "os/win32.h"

class CHandheldIds {
 public:
  // Takes ids as the position map delivers them: big-endian.
  void AddBigEndian(const BYTE* pBytes, std::size_t nIds);

  std::size_t GetCount() const { return m_Ids.size(); }
  DWORD GetAt(std::size_t n) const { return m_Ids[n]; }
  bool Contains(DWORD nRecordId) const { return m_Index.count(nRecordId) != 0; }

  void MarkSeen(DWORD nRecordId);
  bool IsSeen(std::size_t n) const { return m_Seen[n]; }

 private:
  std::vector<DWORD> m_Ids;
  std::vector<bool> m_Seen;
  std::unordered_map<DWORD, std::size_t> m_Index;  // first position of each id
};
