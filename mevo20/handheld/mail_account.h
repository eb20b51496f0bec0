// The desktop mail user name (the setting UserAccount) as record packing
// reads it: the sent-to text of inbox records and the addressing bits. The
// library's settings object installs the source; the name is read at each
// pack, so a reloaded sync.ini takes effect. Without a source it is empty.
#pragma once
#include "classlib/cstring.h"

using UserAccountSource = CString (*)();

void SetUserAccountSource(UserAccountSource pfnSource);
CString CurrentUserAccount();
