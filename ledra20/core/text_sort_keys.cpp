#include "core/text_sort_keys.h"

#include <typeinfo>

#include "core/string_field.h"
#include "os/win32.h"

namespace ledra {

namespace {

// A full table has 311,296 fields; sorts reach at most three columns of it.
// Past this many keys, the ones kept belong to tables long gone.
constexpr std::size_t kKeysKept = 100000;

constexpr int kFirstRoom = 64;

// CStringField::Compare skips these before it collates.
bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The key of a text as Compare orders it; false when collation fails.
bool MakeKey(const CString& text, std::string& key) {
  int from = 0;
  while (from < text.GetLength() && IsBlank(text[from])) ++from;
  if (from == text.GetLength()) {
    key.assign(1, '\0');
    return true;
  }
  const char* start = static_cast<const char*>(text) + from;
  const int count = text.GetLength() - from;
  auto map = [&](int room) {
    key.resize(static_cast<std::size_t>(room));
    return LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, start, count, key.data(), room);
  };
  // Most keys fit the first room; a longer one is asked for its length.
  int length = map(kFirstRoom);
  if (length == 0) {
    const int needed = LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, start, count, nullptr, 0);
    length = needed > 0 ? map(needed) : 0;
  }
  if (length <= 0) return false;
  key.resize(static_cast<std::size_t>(length));
  return true;
}

}  // namespace

CTextSortKeys::CTextSortKeys() = default;
CTextSortKeys::~CTextSortKeys() = default;

CTextSortKeys& CTextSortKeys::OfThisThread() {
  static thread_local CTextSortKeys keys;
  return keys;
}

std::size_t CTextSortKeys::SlotOf(const CBaseField* field) const {
  const std::size_t mask = m_Slots.size() - 1;
  // Fields are heap blocks: the low bits say little.
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(field) >> 4) * 0x9E3779B97F4A7C15ull & mask;
  while (m_Slots[slot] != 0 && m_Kept[m_Slots[slot] - 1].field != field) slot = (slot + 1) & mask;
  return slot;
}

// Keeps the table at most half full.
void CTextSortKeys::Grow() {
  m_Slots.assign(m_Slots.empty() ? 1024 : m_Slots.size() * 2, 0);
  for (std::size_t i = 0; i < m_Kept.size(); ++i) m_Slots[SlotOf(m_Kept[i].field)] = static_cast<std::uint32_t>(i + 1);
}

const std::string* CTextSortKeys::KeyOf(CBaseField* field) {
  if (!field || typeid(*field) != typeid(CStringField) || field->GetMyKind() != eStringType) return nullptr;
  static_cast<const CStringField*>(field)->GetValue(m_Text);
  if ((m_Kept.size() + 1) * 2 > m_Slots.size()) Grow();
  const std::size_t slot = SlotOf(field);
  if (m_Slots[slot] == 0) {
    CKeptKey kept{field, m_Text, std::string()};
    if (!MakeKey(m_Text, kept.key)) return nullptr;
    m_Kept.push_back(std::move(kept));
    m_Slots[slot] = static_cast<std::uint32_t>(m_Kept.size());
    return &m_Kept.back().key;
  }
  CKeptKey& kept = m_Kept[m_Slots[slot] - 1];
  if (kept.text != m_Text) {
    if (!MakeKey(m_Text, kept.key)) return nullptr;
    kept.text = m_Text;
  }
  return &kept.key;
}

void CTextSortKeys::Trim() {
  if (m_Kept.size() <= kKeysKept) return;
  m_Kept.clear();
  m_Slots.clear();
}

}  // namespace ledra
