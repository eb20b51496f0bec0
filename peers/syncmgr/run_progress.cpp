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
  CmSetPhaseHandler(&CRunProgress::OnPhase);
}

CRunProgress::~CRunProgress() {
  if (!m_bTerminal) return;
  CmSetTransferHandler(nullptr);
  CmSetPhaseHandler(nullptr);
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
  g_pProgress->m_nSent = sent;
  g_pProgress->m_nReceived = received;
  g_pProgress->ShowNow();
}

void CRunProgress::OnPhase(std::uint8_t phase, std::uint32_t done, std::uint32_t total) {
  if (!g_pProgress) return;
  g_pProgress->m_nPhase = phase;
  g_pProgress->m_nDone = done;
  g_pProgress->m_nTotal = total;
  g_pProgress->ShowNow();
}

void CRunProgress::ShowNow() {
  const auto now = std::chrono::steady_clock::now();
  if (m_bShown && now - m_lastShown < kInterval) return;
  m_lastShown = now;
  Show(false);
}

void CRunProgress::Show(bool bFinal) {
  std::printf("\r\033[KHandheld: %lu registros enviados, %lu recibidos", static_cast<unsigned long>(m_nSent),
              static_cast<unsigned long>(m_nReceived));
  const auto done = static_cast<unsigned long>(m_nDone);
  if (!bFinal && m_nPhase == CM_PHASE_DESKTOP)
    std::printf(" · leyendo el escritorio: %lu de %lu mensajes", done, static_cast<unsigned long>(m_nTotal));
  else if (!bFinal && m_nPhase == CM_PHASE_CHECKING)
    std::printf(" · revisando el handheld: %lu registros", done);
  else if (!bFinal && m_nPhase == CM_PHASE_WRITING)
    std::printf(" · escribiendo en el handheld: %lu registros", done);
  std::fputs(bFinal ? "\n" : "", stdout);
  std::fflush(stdout);
  m_bShown = !bFinal;
}
