// The conduit's copy of the sync-properties block of a run. Texts are read
// within their fields only, whatever the host left in them.
#pragma once
#include "classlib/cstring.h"
#include "conmgr20.h"
#include "os/win32.h"
#include "sync_host.h"

class CSyncPropertiesCopy {
 public:
  explicit CSyncPropertiesCopy(const CSyncProperties& properties);

  LONG GetSyncType() const { return m_block.syncType; }
  // The conduit's folder for this user (at most 256 bytes of the field).
  CString GetConduitDirectory() const;
  // The message store's file name (at most 512 bytes of the field; empty
  // when the host leaves the default).
  CString GetStoreFileName() const;
  // The handheld database name, at most 31 characters of the host's text.
  CString GetDatabaseName() const;
  DWORD GetCreator() const { return m_block.creator; }
  BYTE GetCard() const { return m_block.card; }
  DWORD GetDatabaseType() const { return m_block.databaseType; }
  LONG GetPreferenceSelector() const { return m_block.preferenceSelector; }

  // A create request for the handheld mail database: creator, card, type,
  // and the name cut to the 31 characters and terminator its field holds.
  CmCreateRequest MakeCreateRequest() const;

 private:
  CSyncProperties m_block;
};
