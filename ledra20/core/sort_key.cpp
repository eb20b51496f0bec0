#include "core/sort_key.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "core/number_fields.h"
#include "core/string_field.h"
#include "core/table_status.h"
#include "core/text_sort_keys.h"

std::int32_t CSortedTDFields::m_AnyDiffs = 0;

namespace {

// The offset of an entry that names no row.
constexpr long kNoRow = -1;

// Compares two key fields. A missing field (an entry filled with fewer keys
// than its layout holds) compares equal, as fields of different kinds do.
int CompareKeys(CBaseField* a, CBaseField* b) { return a && b ? a->Compare(b) : 0; }

// The first keys of two entries, noting when they differ.
int CompareFirstKeys(const CSortField* a, const CSortField* b) {
  const int result = CompareKeys(a->m_pField, b->m_pField);
  if (result != 0) CSortedTDFields::m_AnyDiffs = 1;
  return result;
}

// Sorting by text keys. When every key field of every entry is a text field,
// each comparison can be answered from the fields' collation keys, made once
// per field (text_sort_keys.h), instead of collating both texts each time:
// the answers are the very ones the fields' Compare gives.
//
// With those answers there is one order that is sorted by key and keeps
// entries of equal keys in their order; the sort with the field comparisons
// keeps them so too, so the order is the same. The keys also tell whether two first keys
// differ (m_AnyDiffs), as the comparisons would have.
//
// A three-key entry's keys are joined into one: each key ends with the only
// zero byte in it, so no key is the beginning of another, and comparing the
// joined keys as bytes compares key after key, a side whose keys run out
// first sorting first, as QSort3FieldCmp does. One- and two-key entries keep
// their keys apart, since only a difference in the first key counts as one.
class CTextKeyedSort {
 public:
  // Bytes of a name's collation key, about; only for reserving room.
  static constexpr std::size_t kTypicalKeyBytes = 24;

  // Gathers the keys of count entries; false when a key field is not a text
  // field.
  bool Gather(const std::byte* entries, long count, std::size_t entrySize, int keyCount) {
    m_Parts = keyCount == 3 ? 1 : keyCount;
    m_Starts.reserve(static_cast<std::size_t>(count) * m_Parts + 1);
    m_Bytes.reserve(static_cast<std::size_t>(count) * keyCount * kTypicalKeyBytes);
    ledra::CTextSortKeys& textKeys = ledra::CTextSortKeys::OfThisThread();
    textKeys.Trim();
    for (long i = 0; i < count; ++i) {
      const auto* entry = reinterpret_cast<const CSortField*>(entries + static_cast<std::size_t>(i) * entrySize);
      CBaseField* const fields[] = {
          entry->m_pField, keyCount > 1 ? static_cast<const CSort2Field*>(entry)->m_pField2 : nullptr,
          keyCount > 2 ? static_cast<const CSort3Field*>(entry)->m_pField3 : nullptr};
      if (keyCount == 3) m_Starts.push_back(m_Bytes.size());
      for (int k = 0; k < keyCount; ++k) {
        const std::string* key = textKeys.KeyOf(fields[k]);
        if (!key) return false;
        // The three-key comparison passes over empty texts.
        if (keyCount == 3 && fields[k]->IsEmpty() == 1) continue;
        if (keyCount < 3) m_Starts.push_back(m_Bytes.size());
        m_Bytes.insert(m_Bytes.end(), key->begin(), key->end());
      }
    }
    m_Starts.push_back(m_Bytes.size());
    return true;
  }

  // Part `part` of entry a's keys against the same part of entry b's: -1, 0
  // or 1.
  int Order(std::uint32_t a, std::uint32_t b, int part) const {
    const std::size_t i = std::size_t{a} * m_Parts + part, j = std::size_t{b} * m_Parts + part;
    const std::size_t lengthA = m_Starts[i + 1] - m_Starts[i], lengthB = m_Starts[j + 1] - m_Starts[j];
    const int order = std::memcmp(m_Bytes.data() + m_Starts[i], m_Bytes.data() + m_Starts[j],
                                  lengthA < lengthB ? lengthA : lengthB);
    if (order != 0) return order < 0 ? -1 : 1;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
  }
  // Every part in turn.
  int Order(std::uint32_t a, std::uint32_t b) const {
    for (int part = 0; part < m_Parts; ++part)
      if (const int order = Order(a, b, part); order != 0) return order;
    return 0;
  }

 private:
  int m_Parts = 1;                    // keys kept apart per entry
  std::vector<std::size_t> m_Starts;  // where each entry's parts begin in m_Bytes, and the end
  std::vector<unsigned char> m_Bytes;
};

enum class eKeyedOrder { kAscending, kDescending };

// How a field comparison sorts, when keys can stand for it: how many keys it
// reads, in which direction, and whether it notes first-key differences.
bool KeyedFor(int (*compare)(const void*, const void*), int& keyCount, eKeyedOrder& order, bool& notesDiffs) {
  order = eKeyedOrder::kAscending;
  notesDiffs = true;
  if (compare == &CSortedTDFields::QSortCmp) return keyCount = 1, true;
  if (compare == &CSortedTDFields::QRevSortCmp) return keyCount = 1, order = eKeyedOrder::kDescending, true;
  if (compare == &CSubSortedTDFields::QSort2FieldCmp) return keyCount = 2, true;
  notesDiffs = false;
  if (compare == &CSubSorted3TDFields::QSort3FieldCmp) return keyCount = 3, true;
  return false;
}

// Rearranges the entries into the order given (order[i] is the entry that
// goes to place i), through scratch room for all of them.
void PutInOrder(std::byte* entries, std::size_t entrySize, const std::vector<std::uint32_t>& order,
                std::byte* scratch) {
  for (std::size_t i = 0; i < order.size(); ++i)
    std::memcpy(scratch + i * entrySize, entries + std::size_t{order[i]} * entrySize, entrySize);
  std::memcpy(entries, scratch, order.size() * entrySize);
}

// Sorts by text keys when every key field allows it; false (nothing done)
// otherwise.
bool SortByTextKeys(std::byte* entries, long count, std::size_t entrySize, int entryKeys,
                    int (*compare)(const void*, const void*)) {
  int keyCount = 0;
  eKeyedOrder direction;
  bool notesDiffs;
  if (!KeyedFor(compare, keyCount, direction, notesDiffs) || keyCount > entryKeys) return false;
  CTextKeyedSort sort;
  std::vector<std::uint32_t> order;
  std::unique_ptr<std::byte[]> sorted;
  const std::size_t bytes = static_cast<std::size_t>(count) * entrySize;
  try {
    if (!sort.Gather(entries, count, entrySize, keyCount)) return false;
    order.resize(static_cast<std::size_t>(count));
    sorted.reset(new std::byte[bytes]);
  } catch (const std::bad_alloc&) {
    return false;  // the field comparisons sort without the keys
  }
  std::iota(order.begin(), order.end(), 0u);
  const int sign = direction == eKeyedOrder::kAscending ? 1 : -1;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return sort.Order(a, b) * sign < 0; });
  if (notesDiffs) {
    for (std::size_t i = 1; i < order.size() && !CSortedTDFields::m_AnyDiffs; ++i)
      if (sort.Order(order[i - 1], order[i], 0) != 0) CSortedTDFields::m_AnyDiffs = 1;
  }
  PutInOrder(entries, entrySize, order, sorted.get());
  return true;
}

// Sorts with the field comparison itself, keeping entries of equal keys in
// their order, as the keyed sort does: the order is ours, whatever sort the
// C library would have used. False (nothing done) when memory runs out.
bool SortByComparison(std::byte* entries, long count, std::size_t entrySize,
                      int (*compare)(const void*, const void*)) {
  std::vector<std::uint32_t> order;
  std::unique_ptr<std::byte[]> sorted;
  try {
    order.resize(static_cast<std::size_t>(count));
    sorted.reset(new std::byte[static_cast<std::size_t>(count) * entrySize]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::iota(order.begin(), order.end(), 0u);
  const auto entry = [&](std::uint32_t i) { return entries + std::size_t{i} * entrySize; };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return compare(entry(a), entry(b)) < 0; });
  PutInOrder(entries, entrySize, order, sorted.get());
  return true;
}

}  // namespace

CSortedTDFields::CSortedTDFields(int count, int column)
    : m_Capacity(0), m_Assigned(0), m_Spare(0), m_KeyColumn(-1), m_Position(-1), m_KeyCount(1) {
  if (count > 0) InitFieldPtrs(count, column);
}

CSortedTDFields::CSortedTDFields(const CSortedTDFields& other)
    : m_Capacity(0), m_Assigned(0), m_Spare(0), m_KeyColumn(-1), m_Position(-1), m_KeyCount(1) {
  *this = other;
}

CSortedTDFields& CSortedTDFields::operator=(const CSortedTDFields& other) {
  if (&other == this) return *this;
  std::unique_ptr<std::byte[]> entries;
  if (other.m_pEntries) {
    const std::size_t bytes = static_cast<std::size_t>(other.m_Capacity) * other.EntrySize();
    entries = std::make_unique<std::byte[]>(bytes);
    std::memcpy(entries.get(), other.m_pEntries.get(), bytes);
  }
  m_pEntries = std::move(entries);
  m_Capacity = other.m_Capacity;
  m_Assigned = other.m_Assigned;
  m_Spare = other.m_Spare;
  m_KeyColumn = other.m_KeyColumn;
  m_Position = other.m_Position;
  m_KeyCount = other.m_KeyCount;
  return *this;
}

CSortedTDFields::~CSortedTDFields() = default;

long CSortedTDFields::InitFieldPtrs(int count, int column) {
  AllocFieldPtrs(count);
  m_KeyColumn = column;
  return 0;
}

long CSortedTDFields::AllocFieldPtrs(int count) {
  AllocEntries(count, 1);
  return 0;
}

bool CSortedTDFields::AllocEntries(int count, int keyCount) {
  RemoveFieldPtrs();
  m_KeyColumn = -1;
  m_KeyCount = keyCount;
  if (count <= 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(count) * EntrySize();
  m_pEntries.reset(new (std::nothrow) std::byte[bytes]());
  if (!m_pEntries) return false;
  m_Capacity = count;
  return true;
}

long CSortedTDFields::RemoveFieldPtrs() {
  m_pEntries.reset();
  m_Capacity = 0;
  m_Assigned = 0;
  m_Position = -1;
  return 0;
}

std::size_t CSortedTDFields::EntrySize() const {
  switch (m_KeyCount) {
    case 2: return sizeof(CSort2Field);
    case 3: return sizeof(CSort3Field);
    default: return sizeof(CSortField);
  }
}

CSortField* CSortedTDFields::EntryAt(long index) const {
  if (!m_pEntries || index < 0 || index >= m_Capacity) return nullptr;
  std::byte* at = m_pEntries.get() + static_cast<std::size_t>(index) * EntrySize();
  switch (m_KeyCount) {
    case 2: return reinterpret_cast<CSort2Field*>(at);
    case 3: return reinterpret_cast<CSort3Field*>(at);
    default: return reinterpret_cast<CSortField*>(at);
  }
}

long CSortedTDFields::AssignFieldPtr(CBaseField* field, int offset) {
  CSortField* entry = m_Assigned < m_Capacity ? EntryAt(m_Assigned) : nullptr;
  if (!entry) return eTableFailed;
  entry->m_pField = field;
  entry->m_Offset = offset;
  ++m_Assigned;
  return 0;
}

int CSortedTDFields::IsSorted() { return m_pEntries && m_Assigned == m_Capacity ? 1 : 0; }

int CSortedTDFields::IsSortedBy(int column) { return IsSorted() && column == m_KeyColumn ? 1 : 0; }

long CSortedTDFields::SetTotalToAssigned() {
  if (!m_pEntries || m_Assigned < 1) return eTableFailed;
  m_Capacity = m_Assigned;
  if (m_Position >= m_Capacity) m_Position = -1;
  return 0;
}

long CSortedTDFields::SortEntries(int (*compare)(const void*, const void*)) {
  if (!IsSorted()) return eTableFailed;
  if (SortByTextKeys(m_pEntries.get(), m_Assigned, EntrySize(), m_KeyCount, compare)) return 0;
  return SortByComparison(m_pEntries.get(), m_Assigned, EntrySize(), compare) ? eTableOk : eTableFailed;
}

long CSortedTDFields::ReSort() {
  if (m_KeyCount != 1) return eTableFailed;
  m_AnyDiffs = 0;
  if (SortEntries(QSortCmp) != 0) return eTableFailed;
  return m_AnyDiffs ? 0 : 1;
}

long CSortedTDFields::ReverseSort() {
  if (m_KeyCount != 1) return eTableFailed;
  m_AnyDiffs = 0;
  if (SortEntries(QRevSortCmp) != 0) return eTableFailed;
  return m_AnyDiffs ? 0 : 1;
}

int CSortedTDFields::QSortCmp(const void* a, const void* b) {
  return CompareFirstKeys(static_cast<const CSortField*>(a), static_cast<const CSortField*>(b));
}

int CSortedTDFields::QRevSortCmp(const void* a, const void* b) { return -QSortCmp(a, b); }

long CSortedTDFields::CalcFirstFieldInRecord() { return RowOffsetOf(m_Position); }

long CSortedTDFields::RowOffsetOf(long index) const {
  const CSortField* entry = index < m_Assigned ? EntryAt(index) : nullptr;
  if (!entry || m_KeyColumn == -1) return kNoRow;
  const long offset = static_cast<long>(entry->m_Offset) - m_KeyColumn;
  return offset >= 0 ? offset : kNoRow;
}

long CSortedTDFields::MoveTo(long index, long& offset) {
  m_Position = static_cast<std::int32_t>(index);
  offset = CalcFirstFieldInRecord();
  return offset >= 0 ? eTableOk : eTableFailed;
}

CSortField* CSortedTDFields::Hit(long index, long& offset) {
  const long row = RowOffsetOf(index);
  if (row < 0) return nullptr;
  m_Position = static_cast<std::int32_t>(index);
  offset = row;
  return EntryAt(index);
}

long CSortedTDFields::PositionToFirst(long& offset) {
  if (!IsSorted()) return eTableFailed;
  return MoveTo(0, offset);
}

long CSortedTDFields::PositionToNext(long& offset) {
  if (!m_pEntries || m_Position < 0 || m_Position + 1 >= m_Assigned) return eTableFailed;
  return MoveTo(m_Position + 1, offset);
}

long CSortedTDFields::PositionToOffset(long& offset, long index) {
  if (!m_pEntries || index < 0 || index >= m_Assigned) return eTableFailed;
  return MoveTo(index, offset);
}

CSortField* CSortedTDFields::UniqueSearch(CSortField* key, long& offset) {
  if (!IsSorted()) return nullptr;
  // Bisection over the entries, whatever their layout.
  long low = 0;
  long high = m_Assigned;
  while (low < high) {
    const long middle = low + (high - low) / 2;
    const int order = QSortCmp(key, EntryAt(middle));
    if (order < 0) {
      high = middle;
    } else if (order > 0) {
      low = middle + 1;
    } else {
      return Hit(middle, offset);
    }
  }
  return nullptr;
}

CSortField* CSortedTDFields::DuplicateSearch(CSortField* key, long& offset) {
  if (!IsSorted()) return nullptr;
  for (long i = 0; i < m_Assigned; ++i) {
    if (QSortCmp(key, EntryAt(i)) == 0) return Hit(i, offset);
  }
  return nullptr;
}

long CSortedTDFields::FindKey(CBaseField& key, long& offset, bool unique) {
  CSortField probe{&key, 0};
  long found = -1;
  const CSortField* entry = unique ? UniqueSearch(&probe, found) : DuplicateSearch(&probe, found);
  if (!entry) return eKeyNotFound;
  offset = found;
  return 0;
}

long CSortedTDFields::PositionToUniqueKey(int key, long& offset) {
  CIntegerField field(key);
  return FindKey(field, offset, true);
}

long CSortedTDFields::PositionToUniqueKey(long key, long& offset) {
  CDateField field(key);
  return FindKey(field, offset, true);
}

long CSortedTDFields::PositionToUniqueKey(const CString& key, long& offset) {
  CStringField field(key, 1);
  return FindKey(field, offset, true);
}

long CSortedTDFields::PositionToDupeKey(int key, long& offset) {
  CIntegerField field(key);
  return FindKey(field, offset, false);
}

long CSortedTDFields::PositionToDupeKey(long key, long& offset) {
  CDateField field(key);
  return FindKey(field, offset, false);
}

long CSortedTDFields::PositionToDupeKey(const CString& key, long& offset) {
  CStringField field(key, 1);
  return FindKey(field, offset, false);
}

// Two keys.

CSubSortedTDFields::CSubSortedTDFields(int count, int column, int subColumn) : m_SubColumn(-1) {
  m_KeyCount = 2;
  if (count > 0) {
    InitFieldPtrs(count, column);
    m_SubColumn = subColumn;
  }
}

CSubSortedTDFields::~CSubSortedTDFields() = default;

long CSubSortedTDFields::AllocFieldPtrs(int count) {
  AllocEntries(count, 2);
  m_SubColumn = -1;
  return 0;
}

long CSubSortedTDFields::Assign2FieldPtr(CBaseField* field, int offset, CBaseField* secondField) {
  auto* entry = static_cast<CSort2Field*>(m_Assigned < m_Capacity ? EntryAt(m_Assigned) : nullptr);
  if (!entry || m_KeyCount != 2) return eTableFailed;
  entry->m_pField = field;
  entry->m_Offset = offset;
  entry->m_pField2 = secondField;
  ++m_Assigned;
  return 0;
}

long CSubSortedTDFields::ReSort() {
  if (m_KeyCount != 2) return eTableFailed;
  return SortEntries(QSort2FieldCmp);
}

int CSubSortedTDFields::QSort2FieldCmp(const void* a, const void* b) {
  const auto* left = static_cast<const CSort2Field*>(a);
  const auto* right = static_cast<const CSort2Field*>(b);
  const int first = CompareFirstKeys(left, right);
  return first != 0 ? first : CompareKeys(left->m_pField2, right->m_pField2);
}

// Three keys.

CSubSorted3TDFields::CSubSorted3TDFields(int count, int column, int subColumn, int subColumn2)
    : m_SubColumn(-1), m_SubColumn2(-1) {
  m_KeyCount = 3;
  if (count > 0) {
    InitFieldPtrs(count, column);
    m_SubColumn = subColumn;
    m_SubColumn2 = subColumn2;
  }
}

CSubSorted3TDFields::~CSubSorted3TDFields() = default;

long CSubSorted3TDFields::AllocFieldPtrs(int count) {
  AllocEntries(count, 3);
  m_SubColumn = -1;
  m_SubColumn2 = -1;
  return 0;
}

long CSubSorted3TDFields::Assign3FieldPtr(CBaseField* field, int offset, CBaseField* secondField,
                                          CBaseField* thirdField) {
  auto* entry = static_cast<CSort3Field*>(m_Assigned < m_Capacity ? EntryAt(m_Assigned) : nullptr);
  if (!entry || m_KeyCount != 3 || !field || !secondField || !thirdField) return eTableFailed;
  entry->m_pField = field;
  entry->m_Offset = offset;
  entry->m_pField2 = secondField;
  entry->m_pField3 = thirdField;
  ++m_Assigned;
  return 0;
}

long CSubSorted3TDFields::ReSort() {
  if (m_KeyCount != 3) return eTableFailed;
  return SortEntries(QSort3FieldCmp);
}

CBaseField* CSubSorted3TDFields::FindNextFldPtr(CSort3FldPos& pos) {
  if (!pos.m_pEntry) return nullptr;
  CBaseField* const fields[] = {pos.m_pEntry->m_pField, pos.m_pEntry->m_pField2, pos.m_pEntry->m_pField3};
  while (pos.m_Next >= 0 && pos.m_Next <= 2) {
    CBaseField* field = fields[pos.m_Next++];
    // A key that was never filled in counts as empty.
    if (field && field->IsEmpty() != 1) return field;
  }
  return nullptr;
}

int CSubSorted3TDFields::QSort3FieldCmp(const void* a, const void* b) {
  CSort3FldPos left{const_cast<CSort3Field*>(static_cast<const CSort3Field*>(a)), 0};
  CSort3FldPos right{const_cast<CSort3Field*>(static_cast<const CSort3Field*>(b)), 0};
  for (;;) {
    CBaseField* mine = FindNextFldPtr(left);
    CBaseField* theirs = FindNextFldPtr(right);
    if (!mine || !theirs) return mine ? 1 : (theirs ? -1 : 0);
    const int order = mine->Compare(theirs);
    if (order != 0) return order;
  }
}
