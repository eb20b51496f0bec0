// The per-user registry of windows, through which the programs of one user
// find each other's windows (FindWindowA) and post to them (PostMessageA).
//
// It is a folder that only the user can enter: $KD_WINDOW_REGISTRY when set,
// else "kelvane-windows" in $XDG_RUNTIME_DIR, else /tmp/kelvane-windows-<uid>.
// It holds, for every thread with windows, a datagram socket (its endpoint,
// "e<pid>-<n>") and, for every window, a small record ("w<pid>-<n>":
// endpoint, class, title). A window handle carries its process id and a
// number, so a poster finds the window's record from the handle alone.
// Records of a process that ended without tidying up are recognised (nobody
// answers at their endpoint) and removed by whoever comes across them.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

#include "os/win32/messages.h"

namespace os_windows {

// A new handle for a window of this process.
HWND NewWindowHandle();
// The process a window handle belongs to.
pid_t ProcessOf(HWND hWnd);
// A class name as class names compare: without regard to case.
std::string FoldedClassName(LPCSTR name);

// Where a thread with windows receives what other processes post to it.
struct Endpoint {
  int fd = -1;
  pid_t owner = 0;     // the process that bound it (a forked child holds a copy)
  std::string folder;  // the registry folder it is bound in
  std::string name;
};

// Lists a window in the registry, binding the thread's endpoint first when
// needed. Returns the folder that holds its record; empty when the registry
// cannot be used, and the window then stays private to its process.
std::string Publish(Endpoint& endpoint, HWND hWnd, const std::string& className, const std::string& title);
// Takes the window's record away (only in the process that published it)
// and empties folder.
void Unpublish(HWND hWnd, std::string& folder);
// Closes the endpoint; only the process that bound it removes its name.
void CloseEndpoint(Endpoint& endpoint);

// Hands every message waiting at the endpoint to take. Only the same user
// may post here: the folder keeps others out, and the sender's credentials
// are checked as well.
void ReceiveWaiting(const Endpoint& endpoint, const std::function<void(const MSG&)>& take);
// Waits until something arrives at the endpoint (or a signal interrupts);
// false when nothing can ever arrive.
bool WaitForArrival(const Endpoint& endpoint);

// Windows of other threads and processes.
HWND FindRegistered(LPCSTR lpClassName, LPCSTR lpWindowName);
BOOL PostRegistered(const MSG& msg);
bool IsRegistered(HWND hWnd);

}  // namespace os_windows
