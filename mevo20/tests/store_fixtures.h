// Sample messages and recipients for the conduit's tests.
#pragma once
#include <cstdint>
#include <string>

#include "store/message.h"

inline CRecipient* NewRecipient(LONG nType, const char* pszName, const char* pszAddress) {
  auto* r = new CRecipient;
  r->m_nType = nType;
  r->m_strName = pszName;
  r->m_strAddress = pszAddress;
  return r;
}

// A message with the fields Match compares.
inline CMessage* NewMessage(const char* pszSubject, const char* pszFrom, std::int64_t date, const char* pszBody,
                            LONG nCategory = 0) {
  auto* m = new CMessage;
  m->m_strSubject = pszSubject;
  m->m_strFromAddr = pszFrom;
  m->m_Date = CTime(date);
  m->m_strBody = pszBody;
  m->m_nCategory = nCategory;
  return m;
}
