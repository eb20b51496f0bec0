/*
 * Starts the walk only when the command-line folder passes the check.
 */
#include "bakmov_app.h"

#include "backup_renamer.h"

BOOL CBakmovApp::InitInstance() {
  const CString strStart(m_lpCmdLine);
  if (IsWalkableStart(strStart)) RenameBackupFolders(strStart);
  return FALSE;
}
