// Helpers shared by the conduit's tests: a time-zone guard, little-endian
// byte assembly for hand-built files, and a sample message.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "store/message.h"

// Sets TZ for the life of the object and puts the old zone back.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* pszZone = "Europe/Madrid") {
    const char* old = std::getenv("TZ");
    m_hadZone = old != nullptr;
    if (old) m_oldZone = old;
    setenv("TZ", pszZone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  bool m_hadZone = false;
  std::string m_oldZone;
};

// Four bytes, least significant first.
inline std::string Le32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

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
