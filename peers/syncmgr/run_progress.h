// Progress of a sync run on the terminal: how many records went to the
// handheld and came from it so far, and what the run is doing now (reading
// the desktop's messages, checking the handheld's records, writing records)
// with its count, kept on one line that is rewritten as the run goes. A long
// quiet run shows its reading of the desktop too. Output that is not a
// terminal gets none of it.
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
  static void OnPhase(std::uint8_t phase, std::uint32_t done, std::uint32_t total);
  void ShowNow();
  void Show(bool bFinal);

  bool m_bTerminal;
  bool m_bShown = false;
  std::uint32_t m_nSent = 0;
  std::uint32_t m_nReceived = 0;
  std::uint8_t m_nPhase = 0;  // none yet
  std::uint32_t m_nDone = 0;
  std::uint32_t m_nTotal = 0;
  std::chrono::steady_clock::time_point m_lastShown;
};
