// The conduit's dialog resources: the setup dialog (6001) and the directory
// dialog (6002), their control ids, and the help context of a dialog.
#pragma once
#include "os/win32.h"

enum : UINT {
  IDD_MAIL_SETUP = 6001,
  IDD_CHOOSE_DIRECTORY = 6002,
};

// Controls of the setup dialog; each label follows its field.
enum : int {
  IDC_MAIL_SYSTEM = 6101,
  IDC_PROFILE = 6102,
  IDC_USER_ACCOUNT = 6103,
  IDC_PASSWORD = 6104,
  IDC_POST_OFFICE = 6105,
  IDC_GATEWAY = 6106,
  IDC_ACTIVATE = 6107,
  IDC_DESKTOP_OVERWRITES = 6108,
  IDC_BROWSE = 6109,
  IDC_MAIL_SYSTEM_LABEL = 6110,
  IDC_PROFILE_LABEL = 6111,
  IDC_USER_ACCOUNT_LABEL = 6112,
  IDC_PASSWORD_LABEL = 6113,
  IDC_POST_OFFICE_LABEL = 6114,
  IDC_GATEWAY_LABEL = 6115,
};

// A dialog's help context is this base plus its resource number.
constexpr DWORD HID_BASE_RESOURCE = 0x20000;
