#include "settings/settings_paths.h"

#include "classlib/path_text.h"
#include "os/host_ext.h"
#include "resources/conduit_strings.h"

CString WithTrailingSeparator(const CString& text) {
  return text.IsEmpty() || kd::EndsWithSeparator(text) ? text : text + os_paths::kHostSeparator;
}

CString FolderOf(const char* path) {
  const CString text(path);
  return text.Left(kd::NameStart(text));
}

CString SyncIniPath(const char* conduitDirectory) {
  const CString fileName = ConduitString(IDS_SYNC_INI);
  CString path(conduitDirectory);
  if (path.Find(fileName) < 0) {
    // Climb from the conduit's folder to the user's.
    if (kd::EndsWithSeparator(path)) path = path.Left(path.GetLength() - 1);
    if (kd::NameStart(path) > 0) path = FolderOf(path);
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
