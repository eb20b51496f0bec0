// The library's logged-on sessions, each bound to one profile and its store.
#pragma once
#include <memory>

#include "mailbox/maildir.h"
#include "os/mapi.h"
#include "profiles.h"

namespace mapi32 {

struct Session {
  Profile profile;
  mailbox::CMaildir store;
};

// Registers a session and returns its handle (never 0).
LHANDLE OpenSession(std::shared_ptr<const Session> session);
// The session behind a handle; null for 0 or a handle that is not open.
std::shared_ptr<const Session> FindSession(LHANDLE handle);
// False when the handle was not open.
bool CloseSession(LHANDLE handle);

}  // namespace mapi32
