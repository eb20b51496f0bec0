// Progress of a sync run on the terminal: how many records went to the
// handheld and came from it so far, kept on one line that is rewritten as
// the run goes. Output that is not a terminal gets none of it.
#pragma once
#include <chrono>
#include <cstdint>

class CRunProgress {
 public:
  // Shows the progress of the runs while it exists, when the standard
  // output is a terminal.
  CRunProgress();
  // Leaves the final counts on their line.
  ~CRunProgress();
  CRunProgress(const CRunProgress&) = delete;
  CRunProgress& operator=(const CRunProgress&) = delete;

  // Clears the progress line before other output takes the terminal.
  static void ClearLine();

 private:
  static void OnTransfer(std::uint32_t sent, std::uint32_t received);
  void Show(bool bFinal);

  bool m_bTerminal;
  bool m_bShown = false;
  std::uint32_t m_nSent = 0;
  std::uint32_t m_nReceived = 0;
  std::chrono::steady_clock::time_point m_lastShown;
};
