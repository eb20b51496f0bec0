// The terminal presenter: dialogs and message boxes as ncurses forms on the
// controlling terminal, for when there is no display. Loaded by the
// platform at run time; nothing of the system links it. The form takes the
// whole screen while a dialog is up and gives the terminal back as it was
// when the dialog ends, so nothing of it stays in the scroll-back.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "curses_form.h"
#include "os/internal/presenter.h"

namespace kdui_curses {
namespace {

class CCursesPresenter final : public os_ui::IPresenter {
 public:
  void RunDialog(os_ui::IDialogSession& session) override {
    if (!Begin()) return session.Cancelled();
    {
      CCursesForm form(session);
      m_forms.push_back(&form);
      form.Run();
      m_forms.pop_back();
    }
    if (!m_forms.empty()) m_forms.back()->Draw();
    End();
  }

  int MessageBox(const os_ui::MessageBoxView& box) override {
    if (!Begin()) return box.buttons.at(box.defaultIndex).id;
    const int answer = RunMessageBox(box);
    if (!m_forms.empty()) m_forms.back()->Draw();
    End();
    return answer;
  }

  void SetWaitCursor(bool on) override {
    if (!m_forms.empty()) m_forms.back()->ShowWaiting(on);
  }

 private:
  // The terminal is taken at the outermost dialog and given back after it.
  // Texts are UTF-8 on the terminal whatever the process's locale says.
  bool Begin() {
    if (m_nDepth > 0) return ++m_nDepth > 0;
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    m_strLocale = locale ? locale : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
    m_out = std::fopen("/dev/tty", "w");
    m_in = std::fopen("/dev/tty", "r");
    m_screen = m_out && m_in ? newterm(nullptr, m_out, m_in) : nullptr;
    if (!m_screen) {
      Release();
      return false;
    }
    set_term(m_screen);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    refresh();
    ++m_nDepth;
    return true;
  }

  void End() {
    if (--m_nDepth > 0) return;
    endwin();
    delscreen(m_screen);
    m_screen = nullptr;
    Release();
  }

  void Release() {
    if (m_out) std::fclose(m_out);
    if (m_in) std::fclose(m_in);
    m_out = m_in = nullptr;
    std::setlocale(LC_CTYPE, m_strLocale.c_str());
  }

  std::vector<CCursesForm*> m_forms;
  int m_nDepth = 0;
  SCREEN* m_screen = nullptr;
  FILE* m_out = nullptr;
  FILE* m_in = nullptr;
  std::string m_strLocale;
};

bool HasTerminal() {
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return false;
  FILE* tty = std::fopen("/dev/tty", "r");
  if (!tty) return false;
  std::fclose(tty);
  return true;
}

}  // namespace
}  // namespace kdui_curses

extern "C" __attribute__((visibility("default"))) os_ui::IPresenter* KdCreatePresenter(int interfaceVersion) {
  if (interfaceVersion != os_ui::kPresenterInterfaceVersion || !kdui_curses::HasTerminal()) return nullptr;
  static kdui_curses::CCursesPresenter presenter;
  return &presenter;
}
