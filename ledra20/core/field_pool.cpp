#include "core/field_pool.h"

#include <atomic>
#include <new>

namespace ledra {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kSizeClasses = 4;  // 16, 32, 48 and 64 bytes
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Fields are used on one thread at a time, but tables on different threads
// share the pool, so it is guarded by a lock that costs next to nothing
// when nobody else holds it.
class CFieldPool {
 public:
  void* Allocate(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    Lock();
    FreeBlock* block = m_free[cls];
    if (block) m_free[cls] = block->next;
    Unlock();
    return block ? block : AllocateFromNewSlab(cls);
  }

  void Free(void* p, std::size_t size) noexcept {
    const std::size_t cls = ClassOf(size);
    auto* block = static_cast<FreeBlock*>(p);
    Lock();
    block->next = m_free[cls];
    m_free[cls] = block;
    Unlock();
  }

 private:
  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

  // Apart, so that the common case keeps no registers for it.
  [[gnu::noinline]] void* AllocateFromNewSlab(std::size_t cls) {
    Lock();
    FreeBlock* block = m_free[cls];
    if (!block) block = Refill(cls);
    if (block) m_free[cls] = block->next;
    Unlock();
    if (!block) throw std::bad_alloc();
    return block;
  }

  // Cuts a new slab into blocks of the class; slabs are kept for the life of
  // the program, their blocks going back and forth on the free list.
  FreeBlock* Refill(std::size_t cls) {
    const std::size_t blockBytes = (cls + 1) * kGranule;
    auto* slab = static_cast<char*>(::operator new(kSlabBytes, std::nothrow));
    if (!slab) return nullptr;
    FreeBlock* head = nullptr;
    for (std::size_t offset = kSlabBytes / blockBytes * blockBytes; offset >= blockBytes; offset -= blockBytes) {
      auto* block = reinterpret_cast<FreeBlock*>(slab + offset - blockBytes);
      block->next = head;
      head = block;
    }
    return head;
  }

  void Lock() {
    while (m_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() { m_lock.clear(std::memory_order_release); }

  std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
  FreeBlock* m_free[kSizeClasses] = {};
};

// Constant-initialised and trivially destructible, so it is never torn down:
// fields of tables that outlive static destruction still have somewhere to
// go back to, and no call checks whether it was made yet.
constinit CFieldPool g_pool;

bool IsPooled(std::size_t size) { return kPooled && size > 0 && size <= kGranule * kSizeClasses; }

}  // namespace

void* AllocateField(std::size_t size) { return IsPooled(size) ? g_pool.Allocate(size) : ::operator new(size); }

void FreeField(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (IsPooled(size)) {
    g_pool.Free(block, size);
  } else {
    ::operator delete(block);
  }
}

}  // namespace ledra
