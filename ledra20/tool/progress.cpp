/*
 * Redraws a single line on standard error: the constructor decides once whether to show it,
 * Advance rewrites it in place, and the destructor clears it if it was drawn.
 */
#include "progress.h"

#include <cstdio>

#include "text.h"

namespace ledra_tool {

// Requiring a total above zero also keeps Advance from dividing by zero.
CProgress::CProgress(std::string what, long total, long large)
    : m_What(std::move(what)), m_Total(total), m_Shown(total >= large && total > 0 && IsTerminal(stderr)) {}

CProgress::~CProgress() {
  if (m_Written) std::fprintf(stderr, "\r\033[K");
}

void CProgress::Advance(long done) {
  if (!m_Shown) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call draws at once; later ones wait 200 ms.
  if (m_Written && now - m_Last < std::chrono::milliseconds(200)) return;
  m_Last = now;
  m_Written = true;
  std::fprintf(stderr, "\r%s: %ld de %ld (%lld %%)", m_What.c_str(), done, m_Total,
               static_cast<long long>(done) * 100 / m_Total);
  std::fflush(stderr);
}

}  // namespace ledra_tool
