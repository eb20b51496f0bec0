#include "core/field_array.h"

#include "core/table_status.h"

#include <algorithm>
#include <cstdlib>
#include <new>

IMPLEMENT_SERIAL(CBaseFieldArray, CObject, 1)

namespace {

// A table file holds at least the kind of every slot it counts.
constexpr std::uint64_t kMinBytesPerSlot = 4;

}  // namespace

CBaseFieldArray::CBaseFieldArray()
    : m_Count(0),
      m_ChunkBytes(kChunkBytes),
      m_CommittedBytes(0),
      m_MaxBytes(kChunkBytes * kMaxChunks),
      m_MaxChunks(kMaxChunks) {}

CBaseFieldArray::~CBaseFieldArray() = default;

long CBaseFieldArray::GetSize() const { return m_Count; }

CBaseField*& CBaseFieldArray::ElementAt(long index) {
  if (index < 0) index = 0;
  if (index >= m_Count || !m_pItems) {
    // The slot after the last element: a place that reads as null whatever
    // was written to it before, so no caller can reach past the storage.
    static thread_local CBaseField* pastTheEnd;
    pastTheEnd = nullptr;
    return pastTheEnd;
  }
  return m_pItems[index];
}

long CBaseFieldArray::AddElement(CBaseField* field) {
  if (CommitRange(m_Count, 0) != 0) return eTableFailed;
  m_pItems[m_Count++] = field;
  return 0;
}

long CBaseFieldArray::SetAt(CBaseField* field, long index) {
  if (!m_pItems || index < 0 || index >= m_Count) return eTableFailed;
  m_pItems[index] = field;
  return 0;
}

long CBaseFieldArray::RemoveAll() {
  if (!m_pItems) return eTableFailed;
  m_pItems.reset();
  m_Count = 0;
  m_CommittedBytes = 0;
  return 0;
}

long CBaseFieldArray::Truncate(long count) {
  if (count < 0 || count > m_Count) return eTableFailed;
  std::fill(m_pItems.get() + count, m_pItems.get() + m_Count, nullptr);
  m_Count = static_cast<std::int32_t>(count);
  return 0;
}

long CBaseFieldArray::CommitRange(long index, int whole) {
  const long needed = (whole ? m_Count : index) * kSlotBytes;
  if (m_CommittedBytes > index * kSlotBytes) return 0;
  const long shortfall = needed - m_CommittedBytes;
  long step;
  if (shortfall < m_ChunkBytes) {
    step = m_ChunkBytes;
  } else if (needed <= m_MaxBytes) {
    step = (shortfall + m_ChunkBytes - 1) / m_ChunkBytes * m_ChunkBytes;
  } else {
    return eTableFailed;
  }
  if (m_CommittedBytes + step > m_MaxBytes) return eTableFailed;
  return GrabNextChunk(static_cast<int>(step));
}

void CBaseFieldArray::CFreeSlots::operator()(CBaseField** slots) const noexcept { std::free(slots); }

long CBaseFieldArray::GrabNextChunk(int bytes) {
  const std::size_t oldSlots = static_cast<std::size_t>(m_CommittedBytes / kSlotBytes);
  const std::size_t newSlots = oldSlots + static_cast<std::size_t>(bytes / kSlotBytes);
  std::unique_ptr<CBaseField*[], CFreeSlots> grown(static_cast<CBaseField**>(std::calloc(newSlots, sizeof(CBaseField*))));
  if (!grown) return eTableFailed;
  if (m_pItems) std::copy(m_pItems.get(), m_pItems.get() + oldSlots, grown.get());
  m_pItems = std::move(grown);
  m_CommittedBytes += bytes;
  return 0;
}

void CBaseFieldArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_Count);
    return;
  }
  LONG count;
  ar >> count;
  const CString& file = ar.GetFile()->GetFilePath();
  if (count < 0 || count > kMaxElements) throw CArchiveException(CArchiveException::badIndex, file);
  ar.EnsureAvailable(static_cast<std::uint64_t>(count) * kMinBytesPerSlot);
  // Storage is taken afresh: what the array held before was for other rows.
  RemoveAll();
  m_Count = count;
  // Index 0 returns at once if anything is committed, so RemoveAll must come first. A count of 0
  // still commits one chunk.
  if (CommitRange(0, 1) != 0) {
    m_Count = 0;
    throw CArchiveException(CArchiveException::badIndex, file);
  }
}
