/*
 * Keeps the most recently constructed application object in one pointer for AfxGetApp.
 */
#include "classlib/app.h"

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

CWinApp* AfxGetApp() { return g_app; }
