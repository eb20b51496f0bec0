// The walk that renames every folder called "backup" in a tree to "BakOld.V10".
#pragma once
#include "classlib/cstring.h"

// Renames, depth first, every folder below strDir whose name is "backup" in
// any letter case to "BakOld.V10". An empty "BakOld.V10" beside it gives way;
// a non-empty one keeps both as they are. A renamed folder is not entered,
// nor is a link to a folder. Nothing is reported and nothing stops the walk.
void RenameBackupFolders(const CString& strDir);

// Whether a walk may start at strDir: an existing folder, named (an empty
// name would mean the root of the current drive) and not the root of the
// file system.
bool IsWalkableStart(const CString& strDir);
