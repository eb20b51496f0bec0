// The conduit's settings: section [Mail] of the user's "sync.ini". One
// library-wide object holds them; every run loads it, and the setup dialog
// and the desktop-overwrites-handheld pass save it.
#pragma once
#include "classlib/cstring.h"
#include "classlib/object.h"
#include "os/win32.h"
#include "settings/password_scrambler.h"

class CMailSettings : public CObject {
 public:
  // Reads the settings from the sync.ini of the conduit folder. When the
  // file is missing, two lines go to the sync log, the file is made with
  // Activate=0 (readable and writable by the user alone), nothing changes
  // here and the result is -1. Otherwise every value is read; the result is
  // -1 when Activate is 0, else 0.
  LONG Load(const char* directory);
  // Writes every value, the password scrambled, "No corresponde" as an empty
  // text; -1 when any write failed (all are tried).
  LONG Save(const char* directory);

  LONG GetActivate() const { return m_nActivate; }
  void SetActivate(LONG value) { m_nActivate = value; }
  LONG GetDesktopToHandheld() const { return m_nDesktopToHandheld; }
  void SetDesktopToHandheld(LONG value) { m_nDesktopToHandheld = value; }
  CString GetSystem() const { return m_strSystem; }
  void SetSystem(const CString& text) { m_strSystem = text; }
  CString GetInterface() const { return m_strInterface; }
  void SetInterface(const CString& text) { m_strInterface = text; }
  CString GetUserAccount() const { return m_strUserAccount; }
  void SetUserAccount(const CString& text) { m_strUserAccount = text; }
  CString GetProfile() const { return m_strProfile; }
  void SetProfile(const CString& text) { m_strProfile = text; }
  // The password in clear: held so in memory only, never logged or shown.
  CString GetPassword() const { return m_strPassword; }
  void SetPassword(const CString& text) { m_strPassword = text; }
  CString GetPostOffice() const { return m_strPostOffice; }
  void SetPostOffice(const CString& text) { m_strPostOffice = text; }
  CString GetGateway() const { return m_strGateway; }
  void SetGateway(const CString& text) { m_strGateway = text; }

  // The key of the stored password's scrambling (the built-in one unless set).
  const CScrambleKey& GetScrambleKey() const { return m_ScrambleKey; }
  void SetScrambleKey(const CScrambleKey& key) { m_ScrambleKey = key; }

 private:
  LONG m_nActivate = 0;
  LONG m_nDesktopToHandheld = 0;
  CString m_strSystem;
  CString m_strInterface;
  CString m_strUserAccount;
  CString m_strProfile;
  CString m_strPassword;
  CString m_strPostOffice;
  CString m_strGateway;
  CScrambleKey m_ScrambleKey = CScrambleKey::BuiltIn();
};

// Makes the file, when it is missing, readable and writable by its owner
// alone, as every file that may hold a password must be; false when it
// cannot be made.
bool CreatePrivateProfile(const char* path);
