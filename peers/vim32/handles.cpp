#include "handles.h"

namespace vim32 {
namespace {

struct LibraryState {
  std::mutex lock;
  int initializations = 0;
  DWORD lastHandle = 0;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace

std::unique_lock<std::mutex> VIMLock() { return std::unique_lock<std::mutex>(State().lock); }

void CountInitialize() { ++State().initializations; }

bool IsInitialized() { return State().initializations > 0; }

int DecrementInitializations() { return State().initializations > 0 ? --State().initializations : 0; }

DWORD NewHandle() {
  // Handles are counted up; one in 2^32 is never met by a sync run.
  DWORD& last = State().lastHandle;
  if (++last == 0) ++last;
  return last;
}

}  // namespace vim32
