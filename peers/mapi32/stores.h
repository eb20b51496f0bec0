// The mailbox a profile names, opened for a session, and the store's
// results as Simple MAPI statuses.
#pragma once
#include <memory>
#include <string_view>

#include "mailbox/mail_store.h"
#include "os/win32/mapi.h"
#include "profiles.h"

namespace mapi32 {

// Opens the profile's IMAP account (logged in with the password), else its
// Maildir (making its missing folders). On failure nullptr, with the status
// for MAPILogon in rStatus (MAPI_E_LOGIN_FAILURE: the server refused the
// password) and the reason reported.
std::unique_ptr<mailbox::CMailStore> OpenStore(const Profile& profile, std::string_view password, ULONG& rStatus);

// Ok is SUCCESS_SUCCESS, a message that is not there MAPI_E_INVALID_MESSAGE,
// and a failure MAPI_E_FAILURE, its reason reported first.
ULONG StatusOf(const mailbox::CMailStore& store, mailbox::eStoreResult result);
ULONG StoreFailure(const mailbox::CMailStore& store);

// Tells why the mail system failed, in one line: into the sync manager's
// log when the library runs inside it, else on standard error.
void ReportFailure(std::string_view why);

}  // namespace mapi32
