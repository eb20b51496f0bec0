// CBaseFieldArray: the flat array of field pointers that holds a table's
// rows one after the other. It grows in chunks of 16,384 slots up to 19
// chunks (311,296 slots) and never creates or destroys the fields themselves.
//
// Sizes are kept in bytes of 4-byte slots, as the table files and their
// limits are defined on a 32-bit host; the storage itself holds whole
// pointers of this host.
#pragma once
#include <memory>

#include "core/field.h"

class LEDRA_API CBaseFieldArray : public CObject {
  DECLARE_SERIAL(CBaseFieldArray)

 public:
  static constexpr std::int32_t kSlotBytes = 4;
  static constexpr std::int32_t kChunkBytes = 0x10000;
  static constexpr std::int32_t kMaxChunks = 19;
  static constexpr long kMaxElements = static_cast<long>(kChunkBytes) * kMaxChunks / kSlotBytes;

  CBaseFieldArray();
  ~CBaseFieldArray() override;
  CBaseFieldArray(const CBaseFieldArray&) = delete;
  CBaseFieldArray& operator=(const CBaseFieldArray&) = delete;
  // The slot count; reading also refuses a count outside 0 to the growth
  // limit, or one that the rest of the file cannot hold.
  void Serialize(CArchive& ar) override;

  long GetSize() const;
  // The slots themselves, GetSize() of them (null when there is no storage),
  // for passes over every slot.
  CBaseField** GetData() { return m_pItems.get(); }
  // A negative index is taken as 0; an index at or past the end refers to a
  // slot after the last element, which always reads as null.
  CBaseField*& ElementAt(long index);
  CBaseField*& operator[](long index) { return ElementAt(index); }
  // 0, or -1 at the growth limit or without memory (nothing changes then).
  long AddElement(CBaseField* field);
  long SetAt(CBaseField* field, long index);
  // Frees the storage (not the fields); -1 when there was none.
  long RemoveAll();
  // Forgets the elements from count on (not the fields); -1 for a count
  // outside 0 to GetSize().
  long Truncate(long count);

 protected:
  long CommitRange(long index, int whole);
  long GrabNextChunk(int bytes);

  // The slots come zeroed from calloc: a large block comes zeroed from the
  // system, so a full table's slots are not cleared a second time.
  struct CFreeSlots {
    void operator()(CBaseField** slots) const noexcept;
  };
  std::unique_ptr<CBaseField*[], CFreeSlots> m_pItems;
  std::int32_t m_Count;
  std::int32_t m_ChunkBytes;
  std::int32_t m_CommittedBytes;
  std::int32_t m_MaxBytes;
  std::int32_t m_MaxChunks;
};
