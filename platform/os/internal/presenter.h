// How dialogs, message boxes and the wait cursor reach a person: through a
// presenter. The class library's dialogs describe themselves as a session
// (their layout from the template, the state of every control, what the
// person did); a presenter shows the session and reports the person's
// actions back to it.
//
// Three presenters exist: a window (GTK, module "kdui_gtk"), a terminal form
// (ncurses, module "kdui_curses") and a scripted one for tests
// (scripted_presenter.h). The window and terminal modules are host code that
// no deliverable links: the platform loads one of them by name when the
// first dialog is shown. Texts cross this seam in UTF-8; the dialogs keep
// code page 1252.
//
// This is a host extension: a Windows build shows dialogs, message boxes and
// the wait cursor through the system, and keeps the seam only for a
// presenter a test installs (no module is ever loaded by name there).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "os/api.h"

#if defined(_WIN32)
#define KD_PRESENTER_API
#else
// The interfaces are shared by the platform and the presenter modules; their
// type information must be one and the same in both.
#define KD_PRESENTER_API __attribute__((visibility("default")))
#endif

namespace os_ui {

enum class eControlKind { Static, GroupBox, PushButton, CheckBox, Edit, ComboBox, ListBox };

struct ControlLayout {
  int id = 0;                          // -1 for labels and frames that code never reaches
  eControlKind kind = eControlKind::Static;
  std::string text;                    // '&' marks the accelerator letter, "&&" is a plain '&'
  int x = 0, y = 0, cx = 0, cy = 0;    // dialog units
  bool tabStop = false;
  bool isDefault = false;              // the button that Enter presses
  bool password = false;               // an edit that never shows what it holds
};

struct DialogLayout {
  std::string caption;
  std::string fontName;
  int fontSize = 8;                    // points
  int x = 0, y = 0, cx = 0, cy = 0;    // dialog units, from the parent's corner (the screen's without one)
  bool centered = false;               // over the parent (the screen) instead of at x, y
  std::vector<ControlLayout> controls; // in tab order
};

struct ControlState {
  std::string text;                    // an edit's text, a label, a combo box's selection
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::vector<std::string> items;      // list and combo boxes
  int selected = -1;                   // -1: no item
  int limit = 0;                       // most characters an edit takes; 0: no limit
};

// One dialog while it is up. Actions on a disabled or hidden control are
// ignored, as a person cannot reach one.
class KD_PRESENTER_API IDialogSession {
 public:
  virtual const DialogLayout& Layout() const = 0;
  // The control at this position of Layout().controls.
  virtual ControlState State(std::size_t index) const = 0;
  // The id of the control that should have the keyboard focus; 0: none.
  virtual int FocusId() const = 0;
  // Moves on with every change the dialog makes; a presenter shows the
  // states again when it moved.
  virtual unsigned long Revision() const = 0;
  // True once the dialog has ended; the presenter then takes it away.
  virtual bool Ended() const = 0;

  virtual void Clicked(int id) = 0;                         // a button or a check box
  virtual void TextEdited(int id, const std::string& text) = 0;
  virtual void Selected(int id, int index) = 0;             // an item of a list or combo box
  virtual void Activated(int id, int index) = 0;            // a list item opened (double click, Enter)
  virtual void Focused(int id) = 0;
  virtual void Cancelled() = 0;                             // Esc, or the window was closed
  virtual void Painted() = 0;                               // the dialog has been drawn

 protected:
  ~IDialogSession() = default;
};

struct MessageBoxButton {
  int id = 0;         // IDOK, IDYES, ...
  std::string label;
};

enum class eMessageIcon { None, Error, Question, Warning, Information };

struct MessageBoxView {
  std::string text;
  std::string caption;
  std::vector<MessageBoxButton> buttons;  // in order, at least one
  std::size_t defaultIndex = 0;           // the button Enter takes
  int cancelId = 0;                       // what Esc gives; 0: Esc does nothing
  eMessageIcon icon = eMessageIcon::None;
};

class KD_PRESENTER_API IPresenter {
 public:
  virtual ~IPresenter() = default;
  // Shows the dialog and passes the person's actions to it until it ends.
  // A dialog started meanwhile is modal over the one before.
  virtual void RunDialog(IDialogSession& session) = 0;
  // The id of the button chosen.
  virtual int MessageBox(const MessageBoxView& box) = 0;
  virtual void SetWaitCursor(bool on) = 0;
};

// A control text as shown: without its '&' marks ("&&" shows one '&'), and
// the position of the accelerator letter in that shown text (npos: none).
struct ShownText {
  std::string text;
  std::size_t accelerator = std::string::npos;
};
inline ShownText ShowText(const std::string& marked) {
  ShownText shown;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '&' && i + 1 < marked.size()) {
      ++i;
      if (marked[i] != '&' && shown.accelerator == std::string::npos) shown.accelerator = shown.text.size();
    }
    shown.text += marked[i];
  }
  return shown;
}

// Every presenter module exports this factory; it gives null when it cannot
// present here (no display it can open, no terminal).
using CreatePresenterFn = IPresenter* (*)(int interfaceVersion);
constexpr const char* kCreatePresenterEntry = "KdCreatePresenter";
constexpr int kPresenterInterfaceVersion = 1;
constexpr const char* kWindowPresenterModule = "kdui_gtk";
constexpr const char* kTerminalPresenterModule = "kdui_curses";

// Installs the presenter of everything shown from now on (not owned); null
// brings back the choice at run time. Gives the one it replaces.
KD_OS_API IPresenter* InstallPresenter(IPresenter* presenter);

// The presenter of dialogs: the installed one or, without one, the one chosen
// at the first dialog: a window when DISPLAY names a display and the window
// module can open it, else a terminal form when standard input is a
// terminal. Null when nothing can show a dialog here.
KD_OS_API IPresenter* DialogPresenter();
// Why DialogPresenter gives null, as the end of a sentence in Spanish
// (code page 1252): no display or one that cannot be opened, and no terminal.
KD_OS_API const char* NoPresenterReason();

// Shows the dialog through the presenter; message boxes meanwhile go to the
// same presenter.
KD_OS_API void RunDialog(IPresenter& presenter, IDialogSession& session);

// The presenter of message boxes: the installed one, or the one showing a
// dialog at the moment; null otherwise (MessageBoxA then uses the terminal).
KD_OS_API IPresenter* MessageBoxPresenter();

// The wait cursor, counted: it shows from the first Begin to the matching End.
KD_OS_API void BeginWaitCursor();
KD_OS_API void EndWaitCursor();

}  // namespace os_ui
