// Memory that the library hands to its caller. Everything one returned
// structure points to lives in one CMapiBuffer; MAPIFreeBuffer with the
// structure's address releases all of it. Addresses the library never
// handed out are refused instead of freed.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "os/win32/mapi.h"

namespace mapi32 {

class CMapiBuffer {
 public:
  // A zero-filled array of n objects, owned by the buffer.
  template <typename T>
  T* Array(std::size_t n) {
    auto block = std::make_unique<T[]>(n);
    T* first = block.get();
    m_blocks.emplace_back(std::move(block));
    return first;
  }
  // A terminated copy of the text, owned by the buffer.
  LPSTR Text(std::string_view text);

 private:
  std::vector<std::shared_ptr<void>> m_blocks;
};

// Registers the buffer under the address of the structure it holds, which is
// then the caller's to free.
void HandOut(void* top, std::unique_ptr<CMapiBuffer> buffer);

// Releases what HandOut registered under the address: SUCCESS_SUCCESS, also
// for a null address; MAPI_E_FAILURE for an address that is not registered.
ULONG FreeHandedOut(void* top);

}  // namespace mapi32
