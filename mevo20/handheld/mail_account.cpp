/*
 * Keeps one process-wide function pointer and asks it afresh on each call.
 */
#include "handheld/mail_account.h"

namespace {
UserAccountSource g_pfnUserAccount = nullptr;
}

void SetUserAccountSource(UserAccountSource pfnSource) { g_pfnUserAccount = pfnSource; }

CString CurrentUserAccount() { return g_pfnUserAccount ? g_pfnUserAccount() : CString(); }
