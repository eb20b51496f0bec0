// The sync manager's main window (class "Marlowind") while syncmgr runs. Other
// programs find it by its class; the manager's own request to quit, message
// 0xBEC5, closes it and ends the program once its work is done.
#pragma once

class CManagerWindow {
 public:
  CManagerWindow();
  ~CManagerWindow();
  CManagerWindow(const CManagerWindow&) = delete;
  CManagerWindow& operator=(const CManagerWindow&) = delete;

  // Handles the messages that wait, without blocking.
  static void PumpWaiting();
  // Handles messages until the window is asked to quit.
  void RunUntilQuit();
  static bool QuitRequested();
};
