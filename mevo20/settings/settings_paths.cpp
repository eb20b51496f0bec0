/*
 * Builds the paths of the profile files from the folder or program path the caller gives. FolderOf
 * keeps the last separator and WithTrailingSeparator adds one only where it is lacking, so a file
 * name can be appended directly. An empty folder gives the bare file name.
 */
#include "settings/settings_paths.h"

#include "os/host_ext.h"
#include "resources/conduit_strings.h"

namespace {

bool EndsWithSeparator(const CString& text) {
  return !text.IsEmpty() && os_paths::IsSeparator(text[text.GetLength() - 1]);
}

int LastSeparator(const CString& text) {
  for (int i = text.GetLength() - 1; i >= 0; --i)
    if (os_paths::IsSeparator(text[i])) return i;
  return -1;
}

}  // namespace

CString WithTrailingSeparator(const CString& text) {
  return text.IsEmpty() || EndsWithSeparator(text) ? text : text + os_paths::kHostSeparator;
}

CString FolderOf(const char* path) {
  const CString text(path);
  // Without a separator the -1 becomes a length of 0, the empty text.
  return text.Left(LastSeparator(text) + 1);
}

CString SyncIniPath(const char* conduitDirectory) {
  const CString fileName = ConduitString(IDS_SYNC_INI);
  CString path(conduitDirectory);
  // 'C:\U\mail\' loses its last separator first, because FolderOf would otherwise return the same
  // folder; the climb then gives 'C:\U\'. A path that holds the file name anywhere but at its end
  // gets the name appended without climbing.
  if (path.Find(fileName) < 0) {
    // Climb from the conduit's folder to the user's.
    if (EndsWithSeparator(path)) path = path.Left(path.GetLength() - 1);
    if (LastSeparator(path) >= 0) path = FolderOf(path);
  } else if (path.Right(fileName.GetLength()) == fileName) {
    return path;
  }
  return WithTrailingSeparator(path) + fileName;
}

CString UserSyncIniPath(const char* userDirectory) {
  return WithTrailingSeparator(CString(userDirectory)) + ConduitString(IDS_SYNC_INI);
}

CString MailInfPath(const char* programPath) {
  return WithTrailingSeparator(FolderOf(programPath)) + ConduitString(IDS_MAIL_INF);
}
