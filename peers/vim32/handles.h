// What the library keeps between calls: whether VIM is initialised, and the
// objects its handles stand for. Every entry point works under the one lock
// of the library (VIMLock), so these tables need no lock of their own.
#pragma once
#include <map>
#include <memory>
#include <mutex>

#include "os/win32/vim.h"

namespace vim32 {

// The lock every entry point holds while it runs.
std::unique_lock<std::mutex> VIMLock();

// VIMInitialize and VIMTerminate count; at the last VIMTerminate every open
// handle is closed.
void CountInitialize();
bool CountTerminate();  // false when VIM was not initialised
bool IsInitialized();
// One initialisation less; the number left.
int DecrementInitializations();

// A fresh handle, never 0 and never one that is open, whatever its kind.
DWORD NewHandle();

// The open objects of one kind.
template <typename T>
class CHandleTable {
 public:
  DWORD Add(std::shared_ptr<T> object) {
    const DWORD handle = NewHandle();
    m_objects[handle] = std::move(object);
    return handle;
  }
  std::shared_ptr<T> Find(DWORD handle) const {
    const auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
  }
  bool Close(DWORD handle) { return m_objects.erase(handle) > 0; }
  bool Contains(DWORD handle) const { return m_objects.count(handle) > 0; }
  void CloseAll() { m_objects.clear(); }

 private:
  std::map<DWORD, std::shared_ptr<T>> m_objects;
};

}  // namespace vim32
