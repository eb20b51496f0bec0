#include "os/internal/presenter.h"

#include <unistd.h>

#include <cstdlib>

#include "os/win32.h"

namespace {

os_ui::IPresenter* g_installed = nullptr;
int g_nDialogsUp = 0;
int g_nWaitDepth = 0;

// A presenter module stays loaded once it gave a presenter: the toolkit it
// brought into the process cannot be unloaded cleanly (the modules are built
// so that unloading them is a no-op anyway).
os_ui::IPresenter* LoadPresenter(const char* moduleName) {
  HMODULE module = LoadLibraryA(moduleName);
  if (!module) return nullptr;
  const auto create = reinterpret_cast<os_ui::CreatePresenterFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, os_ui::kCreatePresenterEntry)));
  os_ui::IPresenter* presenter = create ? create(os_ui::kPresenterInterfaceVersion) : nullptr;
  if (!presenter) FreeLibrary(module);
  return presenter;
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Why no presenter was chosen, for the message that says so.
const char* g_pszNoPresenter = "no hay pantalla (DISPLAY) ni terminal.";

// Chosen once, at the first dialog, and kept for the life of the process.
os_ui::IPresenter* ChosenPresenter() {
#if defined(_WIN32)
  // The system shows dialogs itself there; no module is loaded by name for it.
  return nullptr;
#endif
  static os_ui::IPresenter* const chosen = []() -> os_ui::IPresenter* {
    if (HasDisplay()) {
      if (os_ui::IPresenter* window = LoadPresenter(os_ui::kWindowPresenterModule)) return window;
      g_pszNoPresenter = "no se ha podido abrir la pantalla que indica DISPLAY y no hay terminal.";
    }
    if (isatty(STDIN_FILENO))
      if (os_ui::IPresenter* form = LoadPresenter(os_ui::kTerminalPresenterModule)) return form;
    return nullptr;
  }();
  return chosen;
}

os_ui::IPresenter* WaitCursorPresenter() { return g_installed ? g_installed : os_ui::MessageBoxPresenter(); }

}  // namespace

namespace os_ui {

IPresenter* InstallPresenter(IPresenter* presenter) {
  IPresenter* previous = g_installed;
  g_installed = presenter;
  return previous;
}

IPresenter* DialogPresenter() { return g_installed ? g_installed : ChosenPresenter(); }

const char* NoPresenterReason() { return g_pszNoPresenter; }

void RunDialog(IPresenter& presenter, IDialogSession& session) {
  struct CDialogUp {
    CDialogUp() { ++g_nDialogsUp; }
    ~CDialogUp() { --g_nDialogsUp; }
  } up;
  presenter.RunDialog(session);
}

IPresenter* MessageBoxPresenter() {
  if (g_installed) return g_installed;
  return g_nDialogsUp > 0 ? ChosenPresenter() : nullptr;
}

#if defined(_WIN32)
// The cursor the wait cursor replaced, while it shows on the system's screen.
HCURSOR g_hCursorBeforeWait = nullptr;
#endif

void BeginWaitCursor() {
  if (g_nWaitDepth++ > 0) return;
  if (IPresenter* presenter = WaitCursorPresenter()) presenter->SetWaitCursor(true);
#if defined(_WIN32)
  else g_hCursorBeforeWait = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
#endif
}

void EndWaitCursor() {
  if (g_nWaitDepth == 0 || --g_nWaitDepth > 0) return;
  if (IPresenter* presenter = WaitCursorPresenter()) presenter->SetWaitCursor(false);
#if defined(_WIN32)
  else SetCursor(g_hCursorBeforeWait ? g_hCursorBeforeWait : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
#endif
}

}  // namespace os_ui
