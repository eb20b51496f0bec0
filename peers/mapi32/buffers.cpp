/*
 * Every address given to a caller is a key in one process-wide map, guarded by a mutex, whose
 * value owns the memory behind it. Freeing removes the entry, so freeing the same address twice
 * fails the second time.
 */
#include "buffers.h"

#include <cstring>
#include <map>
#include <mutex>

namespace mapi32 {
namespace {

struct Registry {
  std::mutex lock;
  std::map<void*, std::unique_ptr<CMapiBuffer>> buffers;
};

Registry& Buffers() {
  static Registry registry;
  return registry;
}

}  // namespace

LPSTR CMapiBuffer::Text(std::string_view text) {
  char* copy = Array<char>(text.size() + 1);
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  return copy;
}

void HandOut(void* top, std::unique_ptr<CMapiBuffer> buffer) {
  Registry& r = Buffers();
  std::lock_guard<std::mutex> guard(r.lock);
  r.buffers[top] = std::move(buffer);
}

ULONG FreeHandedOut(void* top) {
  if (!top) return SUCCESS_SUCCESS;
  // Declared outside the locked block, so the memory is released after the mutex is.
  std::unique_ptr<CMapiBuffer> released;
  {
    Registry& r = Buffers();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.buffers.find(top);
    if (it == r.buffers.end()) return MAPI_E_FAILURE;
    released = std::move(it->second);
    r.buffers.erase(it);
  }
  return SUCCESS_SUCCESS;
}

}  // namespace mapi32
