/*
 * Keeps the open sessions in one table by handle, with a mutex held during each lookup or change.
 */
#include "sessions.h"

#include <map>
#include <mutex>

namespace mapi32 {
namespace {

struct Table {
  std::mutex lock;
  std::map<LHANDLE, std::shared_ptr<const Session>> sessions;
  LHANDLE last = 0;
};

Table& Sessions() {
  static Table table;
  return table;
}

}  // namespace

LHANDLE OpenSession(std::shared_ptr<const Session> session) {
  Table& t = Sessions();
  std::lock_guard<std::mutex> guard(t.lock);
  do {
    ++t.last;
  } while (t.last == 0 || t.sessions.count(t.last));
  t.sessions[t.last] = std::move(session);
  return t.last;
}

std::shared_ptr<const Session> FindSession(LHANDLE handle) {
  Table& t = Sessions();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.sessions.find(handle);
  // The pointer is copied under the lock, so a session stays alive for its user even if another
  // thread closes it.
  return it == t.sessions.end() ? nullptr : it->second;
}

bool CloseSession(LHANDLE handle) {
  Table& t = Sessions();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.sessions.erase(handle) > 0;
}

}  // namespace mapi32
