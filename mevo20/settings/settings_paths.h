// Where the conduit's profile files are. The paths the sync manager gives
// use the backslash; either separator is accepted, and a separator that has
// to be added is the host's.
#pragma once
#include "classlib/cstring.h"

// The "sync.ini" of the user whose conduit folder is given: the file lives in
// the folder's parent, the user's folder ('C:\U\mail\' and 'C:\U\mail' give
// 'C:\U\sync.ini'; 'mail' gives 'mail\sync.ini'). A text that already ends in
// "sync.ini" names the file itself.
CString SyncIniPath(const char* conduitDirectory);
// "sync.ini" in the user's folder itself (the setup dialog's form).
CString UserSyncIniPath(const char* userDirectory);
// "mail.inf" beside the program whose full path is given.
CString MailInfPath(const char* programPath);
// The folder part of a path, up to and with its last separator; empty when
// it has none.
CString FolderOf(const char* path);
// The text with a separator at its end, unless it is empty or ends in one.
CString WithTrailingSeparator(const CString& text);
