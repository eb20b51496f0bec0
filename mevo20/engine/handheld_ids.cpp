/*
 * Appends each batch after the ids already held, so positions and earlier seen-marks carry over
 * from call to call.
 */
#include "engine/handheld_ids.h"

void CHandheldIds::AddBigEndian(const BYTE* pBytes, std::size_t nIds) {
  m_Ids.reserve(m_Ids.size() + nIds);
  for (std::size_t i = 0; i < nIds; ++i, pBytes += 4) {
    const DWORD id = (DWORD{pBytes[0]} << 24) | (DWORD{pBytes[1]} << 16) | (DWORD{pBytes[2]} << 8) | pBytes[3];
    // A repeated id keeps its first position, so MarkSeen never marks the later ones.
    m_Index.emplace(id, m_Ids.size());
    m_Ids.push_back(id);
  }
  m_Seen.resize(m_Ids.size(), false);
}

void CHandheldIds::MarkSeen(DWORD nRecordId) {
  const auto it = m_Index.find(nRecordId);
  if (it != m_Index.end()) m_Seen[it->second] = true;
}
