// Windows and messages. A program that owns a window class registers it
// (RegisterClassA) and creates its window (CreateWindowExA); messages posted
// to its windows wait in the thread's queue until PeekMessageA/GetMessageA
// take them and DispatchMessageA hands them to the class's procedure.
//
// Other programs of the same user find the window (FindWindowA) and post to
// it (PostMessageA) through a registry folder that only the user can enter:
// $KD_WINDOW_REGISTRY when set, else "kelvane-windows" in $XDG_RUNTIME_DIR,
// else /tmp/kelvane-windows-<uid>. A window is listed there from its
// creation until it is destroyed or its program ends.
#pragma once
#include "os/win32/win_types.h"

struct HMENU__;
using HMENU = HMENU__*;
using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x;
  LONG y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  void* hIcon;
  void* hCursor;
  void* hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_USER 0x0400
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#ifndef ERROR_NOT_ENOUGH_QUOTA
#define ERROR_NOT_ENOUGH_QUOTA 1816L
#endif

using ATOM = WORD;

KD_OS_API ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
KD_OS_API HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Sends WM_DESTROY to the window's procedure, then removes the window and
// the messages still queued for it.
KD_OS_API BOOL DestroyWindow(HWND hWnd);
KD_OS_API BOOL IsWindow(HWND hWnd);

// A top-level window by class name (letter case aside) and title, unless
// null: this thread's windows first, then those of other threads and programs.
KD_OS_API HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
// Queues the message for the window, in whatever program it lives; a null
// window posts to this thread. Never waits for the message to be handled.
KD_OS_API BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
KD_OS_API void PostQuitMessage(int nExitCode);

KD_OS_API BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for a message (from other programs too, while this thread has
// windows); 0 for the quit message, -1 when no message can come.
KD_OS_API BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
KD_OS_API BOOL TranslateMessage(const MSG* lpMsg);
KD_OS_API LRESULT DispatchMessageA(const MSG* lpMsg);
KD_OS_API LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Returns nonzero when the window was disabled before the call.
KD_OS_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
KD_OS_API BOOL IsWindowEnabled(HWND hWnd);
