// Message boxes, shown through a presenter. Tests install a scripted one
// (here, or the dialog presenter of os/presenter.h); while a dialog is up the
// box goes to the window or terminal form that shows the dialog. Otherwise
// the box is shown on the terminal (UTF-8) and waits for Enter, or, when
// there is no terminal to answer, it is printed and the default button taken
// at once.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "os/win_types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Returns the id of the button chosen, or 0 when the box cannot be shown.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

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
Presenter SetPresenter(Presenter presenter);

// The terminal presenter over given streams. Interactive: the box is written
// and a line is read: Enter takes the default button, a button's initial
// takes that button. Otherwise the box is written and the default button
// taken at once.
int PresentOnTerminal(const MessageBoxRequest& request, std::FILE* in, std::FILE* out, bool interactive);

}  // namespace os_msgbox
