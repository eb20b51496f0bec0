/*
 * Shows a message box by the first means at hand and returns the id of the chosen button. A
 * presenter installed with SetPresenter gets the request as it came; failing that, the UI
 * presenter gets a view with its texts in UTF-8; failing both, the box is printed on stdout and
 * the answer read from stdin. The view and the terminal form take buttons and default from the
 * same helpers, so a given type offers the same choices in both.
 */
#include "os/win32/msgbox.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "os/host_ext.h"
#include "os/internal/msgbox_presenter.h"
#include "os/internal/presenter.h"

namespace {

struct Button {
  int id;
  const char* label;  // UTF-8, for the terminal
};

// The order counts, as the default is an index into it. Within a set the labels must differ in
// their first letter, or ButtonForAnswer could never reach the later one.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "Aceptar"}, {IDCANCEL, "Cancelar"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Anular"}, {IDRETRY, "Reintentar"}, {IDIGNORE, "Omitir"}};
    case MB_YESNOCANCEL: return {{IDYES, "Sí"}, {IDNO, "No"}, {IDCANCEL, "Cancelar"}};
    case MB_YESNO: return {{IDYES, "Sí"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Reintentar"}, {IDCANCEL, "Cancelar"}};
    default: return {{IDOK, "Aceptar"}};
  }
}

std::size_t DefaultIndex(UINT type, std::size_t count) {
  // The default is a zero-based index in the bits from 8 up: MB_DEFBUTTON3 (0x200) gives 2, which
  // a box with two buttons turns into 0.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < count ? index : 0;
}

// A text from outside must not steer the terminal: control characters other
// than line breaks and tabs, and the bytes that code page 1252 leaves
// undefined, are shown as '?'.
std::string ForTerminal(const std::string& text, bool singleLine) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Dropped, so that a CR LF pair makes one line break, or one space in a caption.
    if (c == '\r') continue;
    if (c == '\n' || c == '\t') clean += singleLine ? ' ' : c;
    else if (u < 0x20 || u == 0x7F || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D) clean += '?';
    else clean += c;
  }
  // Converted last: the checks above judge single code page 1252 bytes, and in UTF-8 a byte such
  // as 0x81 can be part of a valid character.
  return cp1252::ToUtf8(clean);
}

std::string ButtonLine(const std::vector<Button>& buttons, std::size_t defaultIndex) {
  std::string line;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (i) line += "  ";
    if (i != defaultIndex) {
      line += buttons[i].label;
      continue;
    }
    line += '[';
    line += buttons[i].label;
    line += ']';
  }
  return line;
}

// The button whose label starts with the answer's first letter (ASCII case
// folded; every label starts with an ASCII letter); -1 when none does.
int ButtonForAnswer(const std::vector<Button>& buttons, const std::string& answer) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Only the first letter is compared, so "nunca" answers No.
  for (const Button& b : buttons)
    if (fold(b.label[0]) == fold(answer[0])) return b.id;
  return -1;
}

bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  // An int, because a char could not tell the byte 0xFF from EOF.
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  // A last line without a line break still counts as read.
  return c != EOF || !line.empty();
}

os_ui::eMessageIcon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return os_ui::eMessageIcon::Error;
    case MB_ICONQUESTION: return os_ui::eMessageIcon::Question;
    case MB_ICONEXCLAMATION: return os_ui::eMessageIcon::Warning;
    case MB_ICONASTERISK: return os_ui::eMessageIcon::Information;
    default: return os_ui::eMessageIcon::None;
  }
}

// The box as a window or a terminal form shows it: texts in UTF-8, the
// buttons with their labels. Esc answers Cancel, or OK when that is the
// only button, as on Windows.
os_ui::MessageBoxView ViewOf(const os_msgbox::MessageBoxRequest& request) {
  os_ui::MessageBoxView view;
  view.text = ForTerminal(request.text, false);
  view.caption = ForTerminal(request.caption, true);
  const std::vector<Button> buttons = ButtonsOf(request.type);
  for (const Button& b : buttons) {
    view.buttons.push_back({b.id, b.label});
    // Yes/No and Abort/Retry/Ignore have no Cancel, so cancelId keeps the view's initial value for
    // them.
    if (b.id == IDCANCEL) view.cancelId = IDCANCEL;
  }
  if (buttons.size() == 1 && buttons[0].id == IDOK) view.cancelId = IDOK;
  view.defaultIndex = DefaultIndex(request.type, buttons.size());
  view.icon = IconOf(request.type);
  return view;
}

os_msgbox::Presenter& CurrentPresenter() {
  static os_msgbox::Presenter presenter;
  return presenter;
}

}  // namespace

namespace os_msgbox {

// Hands back the previous presenter, so a caller can restore it; an empty one brings the other
// means back into use.
Presenter SetPresenter(Presenter presenter) { return std::exchange(CurrentPresenter(), std::move(presenter)); }

int PresentOnTerminal(const MessageBoxRequest& request, std::FILE* in, std::FILE* out, bool interactive) {
  const std::vector<Button> buttons = ButtonsOf(request.type);
  const std::size_t defaultIndex = DefaultIndex(request.type, buttons.size());
  const std::string buttonLine = ButtonLine(buttons, defaultIndex);
  std::fprintf(out, "\n*** %s ***\n%s\n%s\n", ForTerminal(request.caption, true).c_str(),
               ForTerminal(request.text, false).c_str(), buttonLine.c_str());
  std::fflush(out);
  if (!interactive) return buttons[defaultIndex].id;
  std::string answer;
  for (;;) {
    std::fputs("> ", out);
    std::fflush(out);
    // End of input takes the default just as an empty line does; otherwise a closed input would
    // keep this loop asking forever.
    if (!ReadLine(in, answer) || answer.empty()) return buttons[defaultIndex].id;
    const int chosen = ButtonForAnswer(buttons, answer);
    if (chosen >= 0) return chosen;
    std::fprintf(out, "%s\n", buttonLine.c_str());
  }
}

}  // namespace os_msgbox

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const os_msgbox::MessageBoxRequest request{hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType};
  if (const os_msgbox::Presenter& presenter = CurrentPresenter()) return presenter(request);
  if (os_ui::IPresenter* presenter = os_ui::MessageBoxPresenter()) return presenter->MessageBox(ViewOf(request));
  // Both ends must be terminals: the user has to see the question and be able to answer it.
  // Otherwise the box is only printed and the default returned.
  const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  return os_msgbox::PresentOnTerminal(request, stdin, stdout, interactive);
}
