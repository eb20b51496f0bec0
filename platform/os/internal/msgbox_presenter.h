// Where message boxes go. Tests install a scripted presenter; the default one
// shows the box on the terminal (UTF-8) and waits for Enter, or, when there
// is no terminal to answer, prints it and takes the default button at once.
// One presenter serves the whole process, whichever module shows the box.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "os/win32/win_types.h"

namespace os_msgbox {

struct MessageBoxRequest {
  HWND owner;
  std::string text;     // code page 1252
  std::string caption;  // code page 1252
  UINT type;
};

using Presenter = std::function<int(const MessageBoxRequest&)>;

// Every message box from now on goes to this presenter; an empty one brings
// back the terminal. Returns the presenter it replaces (empty for the terminal).
KD_OS_API Presenter SetPresenter(Presenter presenter);

// The terminal presenter over given streams. Interactive: the box is written
// and a line is read: Enter takes the default button, a button's initial
// takes that button. Otherwise the box is written and the default button
// taken at once.
KD_OS_API int PresentOnTerminal(const MessageBoxRequest& request, std::FILE* in, std::FILE* out, bool interactive);

}  // namespace os_msgbox
