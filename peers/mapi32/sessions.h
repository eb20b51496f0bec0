// The library's logged-on sessions, each bound to one profile and its store.
#pragma once
#include <memory>

#include "mailbox/mail_store.h"
#include "os/win32/mapi.h"
#include "profiles.h"

namespace mapi32 {

struct Session {
  Session(Profile p, std::unique_ptr<mailbox::CMailStore> s) : profile(std::move(p)), store(std::move(s)) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Profile profile;
  // The mailbox the profile names; a caller's walk over its inbox lists it
  // once, not once a message.
  std::unique_ptr<mailbox::CMailStore> store;
};

// Registers a session and returns its handle (never 0).
LHANDLE OpenSession(std::shared_ptr<const Session> session);
// The session behind a handle; null for 0 or a handle that is not open.
std::shared_ptr<const Session> FindSession(LHANDLE handle);
// False when the handle was not open.
bool CloseSession(LHANDLE handle);

}  // namespace mapi32
