// The Simple MAPI library as its callers reach it: loaded by file name,
// every entry point looked up by its published name.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "os/win32/mapi.h"

// Opens a shared library by path and looks up Simple MAPI's entry points by name into typed
// pointers, which tests then call like methods. The object owns the handle and its destructor
// closes it, so the pointers must not be used once the object is gone; copying is deleted because
// two owners would close one handle twice.
class CMapiLibrary {
 public:
  explicit CMapiLibrary(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(m_handle, nullptr) << dlerror();
    Logon = Entry<LPMAPILOGON>("MAPILogon");
    Logoff = Entry<LPMAPILOGOFF>("MAPILogoff");
    SendMail = Entry<LPMAPISENDMAIL>("MAPISendMail");
    FindNext = Entry<LPMAPIFINDNEXT>("MAPIFindNext");
    ReadMail = Entry<LPMAPIREADMAIL>("MAPIReadMail");
    DeleteMail = Entry<LPMAPIDELETEMAIL>("MAPIDeleteMail");
    FreeBuffer = Entry<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
    ResolveName = Entry<LPMAPIRESOLVENAME>("MAPIResolveName");
  }
  ~CMapiLibrary() {
    if (m_handle) dlclose(m_handle);
  }
  CMapiLibrary(const CMapiLibrary&) = delete;
  CMapiLibrary& operator=(const CMapiLibrary&) = delete;

  template <typename F>
  F Entry(const char* name) const {
    // Null both when the library did not load and when it lacks the name, so one null test covers
    // both.
    return m_handle ? reinterpret_cast<F>(dlsym(m_handle, name)) : nullptr;
  }

  LPMAPILOGON Logon = nullptr;
  LPMAPILOGOFF Logoff = nullptr;
  LPMAPISENDMAIL SendMail = nullptr;
  LPMAPIFINDNEXT FindNext = nullptr;
  LPMAPIREADMAIL ReadMail = nullptr;
  LPMAPIDELETEMAIL DeleteMail = nullptr;
  LPMAPIFREEBUFFER FreeBuffer = nullptr;
  LPMAPIRESOLVENAME ResolveName = nullptr;

 private:
  void* m_handle;
};
