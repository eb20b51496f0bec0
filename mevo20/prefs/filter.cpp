/*
 * Saves the mail preferences to an archive and loads them again. CFilter handles its own fields
 * and then passes the archive to its word list, which stores a count and lets each word store
 * itself. The order of the calls is the stored format, so moving one makes existing archives read
 * wrongly.
 */
#include "prefs/filter.h"

IMPLEMENT_SERIAL(CFilterType, CObject, 1)
IMPLEMENT_SERIAL(CFilterTypeMgr, CObject, 1)
IMPLEMENT_SERIAL(CFilter, CObject, 1)

void CFilterType::Serialize(CArchive& ar) {
  SerializeValue(ar, m_nKind);
  SerializeValue(ar, m_strWord);
}

void CFilterTypeMgr::Add(CFilterType* pWord) {
  if (pWord) m_Map.emplace_back(pWord);
}

BOOL CFilterTypeMgr::GetAt(int nIndex, CFilterType*& rpWord) const {
  // The range test comes before the cast, as -1 would turn into a huge index.
  rpWord = nIndex >= 0 && nIndex < GetCount() ? m_Map[static_cast<std::size_t>(nIndex)].get() : nullptr;
  return rpWord != nullptr;
}

void CFilterTypeMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_Map.size());
    for (const auto& word : m_Map) word->Serialize(ar);
    return;
  }
  // Loading replaces the list; without this the words read would be added to the old ones.
  RemoveAll();
  DWORD count;
  ar >> count;
  // Each entry is created only once its bytes are known to be there.
  constexpr int kMinEntryBytes = 4 + 1;
  for (DWORD i = 0; i < count; ++i) {
    ar.EnsureAvailable(kMinEntryBytes);
    auto word = std::make_unique<CFilterType>();
    word->Serialize(ar);
    m_Map.push_back(std::move(word));
  }
}

CFilter::CFilter() : m_pWords(std::make_unique<CFilterTypeMgr>()) {}

CFilter::~CFilter() = default;

void CFilter::Serialize(CArchive& ar) {
  SerializeValue(ar, m_strSignature);
  SerializeValue(ar, m_nTruncateSize);
  SerializeValue(ar, m_nFilterMode);
  SerializeValue(ar, m_bHighPriority);
  SerializeValue(ar, m_nToWords);
  SerializeValue(ar, m_nFromWords);
  SerializeValue(ar, m_nSubjectWords);
  m_pWords->Serialize(ar);
}
