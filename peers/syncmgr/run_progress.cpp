/*
 * Redraws one terminal line with the running record counts. The constructor registers OnTransfer
 * as the transfer handler and publishes the object in g_pProgress, through which the static
 * methods reach it.
 */
#include "run_progress.h"

#include <unistd.h>

#include <cstdio>

#include "conmgr20.h"

namespace {

// Often enough to look alive, seldom enough not to slow a run.
constexpr std::chrono::milliseconds kInterval(100);

CRunProgress* g_pProgress = nullptr;

}  // namespace

CRunProgress::CRunProgress() : m_bTerminal(::isatty(STDOUT_FILENO) == 1) {
  if (!m_bTerminal) return;
  g_pProgress = this;
  CmSetTransferHandler(&CRunProgress::OnTransfer);
}

CRunProgress::~CRunProgress() {
  if (!m_bTerminal) return;
  CmSetTransferHandler(nullptr);
  g_pProgress = nullptr;
  if (m_bShown) Show(true);
}

void CRunProgress::ClearLine() {
  if (!g_pProgress || !g_pProgress->m_bShown) return;
  std::fputs("\r\033[K", stdout);
  std::fflush(stdout);
  g_pProgress->m_bShown = false;
}

void CRunProgress::OnTransfer(std::uint32_t sent, std::uint32_t received) {
  if (!g_pProgress) return;
  // The counts are stored before the interval check, so the destructor's final line has them even
  // when the last redraws were skipped.
  g_pProgress->m_nSent = sent;
  g_pProgress->m_nReceived = received;
  const auto now = std::chrono::steady_clock::now();
  // After ClearLine the line is not shown, so the next transfer redraws it without waiting for the
  // interval.
  if (g_pProgress->m_bShown && now - g_pProgress->m_lastShown < kInterval) return;
  g_pProgress->m_lastShown = now;
  g_pProgress->Show(false);
}

void CRunProgress::Show(bool bFinal) {
  std::printf("\r\033[KHandheld: %lu registros enviados, %lu recibidos%s", static_cast<unsigned long>(m_nSent),
              static_cast<unsigned long>(m_nReceived), bFinal ? "\n" : "");
  std::fflush(stdout);
  m_bShown = !bFinal;
}
