// The library's logged-on sessions, each bound to one profile and its store.
#pragma once
#include <memory>

#include "mailbox/folder_index.h"
#include "mailbox/maildir.h"
#include "os/mapi.h"
#include "profiles.h"

namespace mapi32 {

struct Session {
  explicit Session(Profile p) : profile(std::move(p)), store(profile.maildir) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Profile profile;
  mailbox::CMaildir store;
  // The inbox as this session walks and reads it: a caller's walk lists it
  // once, not once a message.
  mutable mailbox::CFolderIndex inbox{store, mailbox::MailFolder::Inbox};
};

// Registers a session and returns its handle (never 0).
LHANDLE OpenSession(std::shared_ptr<const Session> session);
// The session behind a handle; null for 0 or a handle that is not open.
std::shared_ptr<const Session> FindSession(LHANDLE handle);
// False when the handle was not open.
bool CloseSession(LHANDLE handle);

}  // namespace mapi32
