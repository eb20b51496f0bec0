// The desktop mail user name (the setting UserAccount) as record packing
// reads it: the sent-to text of inbox records and the addressing bits. A
// sync run installs the source from the settings it loaded, for as long as
// it lasts; the name is read at each pack. Without a source it is empty.
#pragma once
#include "classlib/cstring.h"

using UserAccountSource = CString (*)();

void SetUserAccountSource(UserAccountSource pfnSource);
CString CurrentUserAccount();
