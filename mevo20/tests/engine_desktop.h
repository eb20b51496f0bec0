// An in-memory desktop mail system for running the sync engine: an inbox,
// a sent box and a record of the operations the engine asked for, all of
// which the test sets up and inspects, with injected failures of each
// operation. The state outlives the adapter object, which (as in the
// conduit) is made anew for every run.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/mail_sync.h"

struct CDesktopRecipient {
  LONG nType = RECIPIENT_TO;
  std::string strName;
  std::string strAddress;
};

struct CDesktopMail {
  std::string strId;
  MailRef ref;
  bool bRead = false;
  std::string strSubject;
  std::string strFromName;
  std::string strFromAddr;
  std::string strBody;
  std::int64_t nDate = 0;  // seconds since 1970, 0: none
  LONG nPriority = PRIORITY_NORMAL;
  std::vector<CDesktopRecipient> recipients;
};

class CDesktopState {
 public:
  std::vector<CDesktopMail> inbox;
  // What SendMail was given: subject, then the To addresses.
  std::vector<std::string> sent;
  // The operations that reached the mail system, with what they acted on:
  // "MarkMailRead <id> [<subject of the message in hand>]", and so on.
  std::vector<std::string> calls;
  int nKeepsMailIds = 0;
  // Mail that arrives during a walk: called at every FindNextMail.
  std::function<void()> arrivals;

  // From its (after + 1)-th call on, for `times` calls, the operation fails
  // as a mail system's operation does: its usual report and status.
  void Fail(const std::string& operation, int after = 0, int times = INT_MAX) {
    m_failures[operation] = {after, times, 0};
  }
  bool Fails(const std::string& operation);
  void ClearFailures() { m_failures.clear(); }

  // The calls recorded since the last time.
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
  // The position of the message in the inbox (the size when it is not
  // there). A walk through the inbox asks for the position it is at, so
  // that position is tried first.
  std::size_t IndexOf(const std::string& strId) const;
  CDesktopMail* Find(const std::string& strId);
  // The inbox as "<id> <subject> read|unread" lines.
  std::vector<std::string> Inbox() const;

 private:
  struct Failure {
    int after = 0;
    int times = 0;
    int calls = 0;
  };
  std::map<std::string, Failure> m_failures;
  mutable std::size_t m_nLastIndex = 0;
};

class CMemoryDesktop : public CMailSync {
 public:
  CMemoryDesktop(CDesktopState& state, const void* pSyncProperties)
      : CMailSync(nullptr, pSyncProperties), m_State(state) {}

  LONG SendMail(CMessage* pMessage) override;
  LONG FindNextMail() override;
  LONG DeleteMail() override;
  LONG MarkMailRead() override;
  LONG ReadMail() override;
  int KeepsMailIds() override { return m_State.nKeepsMailIds; }
  LONG OpenMailSystem() override;
  LONG CloseMailSystem() override;

  using CMailSync::m_pCurMessage;
  using CMailSync::m_pfnMakeMessageStore;
  using CMailSync::m_szCurMailId;

 protected:
  void ConvertDesktopMail(CMessage* pMessage) override;

 private:
  void Called(const std::string& operation);
  std::string CurrentId() const { return std::string(m_szCurMailId); }

  CDesktopState& m_State;
};
