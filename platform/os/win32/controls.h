// Dialog boxes and their controls, under their Win32 names: window and
// control styles, the notifications a control sends its dialog, the ids of
// the standard buttons, the errors of list and combo boxes, and the help
// commands. The dialogs themselves are the class library's (CDialog).
#pragma once
#include "os/win32/process.h"  // SW_HIDE, SW_SHOW
#include "os/win32/win_types.h"

// Window styles.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u

// Dialog styles.
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_CENTER 0x0800u

// Button styles.
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_GROUPBOX 0x0007u
#define BS_TYPEMASK 0x000Fu

// Edit styles.
#define ES_LEFT 0x0000u
#define ES_PASSWORD 0x0020u
#define ES_AUTOHSCROLL 0x0080u

// Combo box styles.
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_SORT 0x0100u
#define CBS_HASSTRINGS 0x0200u

// List box styles.
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_HASSTRINGS 0x0040u

// Static styles.
#define SS_LEFT 0x0000u
#define SS_NOPREFIX 0x0080u

// Notifications (the high word of WM_COMMAND's wParam).
#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Results of list and combo boxes.
#define CB_OKAY 0
#define CB_ERR (-1)
#define LB_OKAY 0
#define LB_ERR (-1)

// Check states.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001

// Ids of the standard buttons (IDOK .. IDNO come with the message boxes).
#define IDHELP 9

// WinHelp commands.
#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_INDEX 0x0003u
