// Storage for field objects. A table holds one heap object per cell, so a
// full table is some 300,000 small objects that are made and freed
// together; taking them from slabs instead of the general heap keeps loading
// and discarding a table from being dominated by the allocator. Objects of
// up to 64 bytes come from per-size free lists; larger ones, and every object
// in builds checked by AddressSanitizer, from the general heap.
#pragma once
#include <cstddef>

namespace ledra {

// Throws std::bad_alloc when memory runs out.
void* AllocateField(std::size_t size);
void FreeField(void* block, std::size_t size) noexcept;

}  // namespace ledra
