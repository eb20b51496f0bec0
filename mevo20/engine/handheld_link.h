// The link to the handheld as one run sees it. Every call of the sync
// manager's library that reaches the handheld goes through Call: once one
// reports the link gone, no further call is made and each is answered with
// that status, so a run never goes on talking to a handheld that is not
// there (and never closes its database or ends its registration then).
#pragma once
#include <cstdint>
#include <utility>

#include "engine/engine_status.h"

class CHandheldLink {
 public:
  template <typename... Params, typename... Args>
  LONG Call(std::int32_t (*pfnCall)(Params...), Args&&... args) {
    if (m_nLost != 0) return m_nLost;
    const LONG status = pfnCall(std::forward<Args>(args)...);
    if (IsLinkError(status)) m_nLost = status;
    return status;
  }

  bool IsLost() const { return m_nLost != 0; }
  // The status that ended the link, or 0.
  LONG Status() const { return m_nLost; }

 private:
  LONG m_nLost = 0;
};
