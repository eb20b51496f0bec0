// Progress of a long step on standard error, for a person watching: shown
// only when standard error is a terminal and the step is large, at most a
// few times a second, and wiped when the step ends.
#pragma once
#include <chrono>
#include <string>

namespace ledra_tool {

class CProgress {
 public:
  // Steps of fewer than `large` units pass silently.
  static constexpr long kLargeStep = 5000;

  CProgress(std::string what, long total, long large = kLargeStep);
  ~CProgress();
  CProgress(const CProgress&) = delete;
  CProgress& operator=(const CProgress&) = delete;

  void Advance(long done);

 private:
  std::string m_What;
  long m_Total;
  bool m_Shown;
  bool m_Written = false;
  std::chrono::steady_clock::time_point m_Last;
};

}  // namespace ledra_tool
