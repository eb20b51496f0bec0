// String table ids of the uninstall launcher.
#pragma once

#define IDS_DESKTOP_NAME 201
#define IDS_DESKTOP_EDITING_NAME 202
#define IDS_DESKTOP_OPEN 203
#define IDS_DESKTOP_CAPTION 204
#define IDS_MANAGER_OPEN 205
#define IDS_MANAGER_CAPTION 206
#define IDS_DESKTOP_CLASS 207
#define IDS_MANAGER_CLASS 208
