// The module that opens a profile's IMAP account for the Simple MAPI
// library (mapi32_imap.so): it alone links the IMAP, SMTP and TLS libraries.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "../profiles.h"
#include "mailbox/imap_store.h"
#include "mailbox/text.h"
#include "os/host_ext.h"
#include "os/win32/mapi.h"

namespace mapi32 {
namespace {

// The account's own folder in the user's cache: one account's mail never
// mixes with another's.
std::filesystem::path CacheFolder(const Profile& profile, const mailbox::ServerUrl& url) {
  std::filesystem::path root = profile.imapCache;
  if (root.empty()) {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') root = cache;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') root = std::filesystem::path(home) / ".cache";
    else return {};
    root = root / "kelvane" / "imap";
  }
  return root / mailbox::PortableFileName(url.user + "@" + url.host + "-" + std::to_string(url.port)) / "INBOX";
}

// The store of the profile's account, logged in with the password (code
// page 1252, as the logon got it); nullptr with the logon's status and the
// reason when it cannot be opened.
std::unique_ptr<mailbox::CMailStore> OpenImap(const Profile& profile, std::string_view password, ULONG& rStatus,
                                              std::string& rWhy) {
  rStatus = MAPI_E_FAILURE;
  std::string why;
  mailbox::ImapAccount account;
  const auto imap = mailbox::ParseServerUrl(profile.imap, why);
  if (!imap || imap->protocol != mailbox::ServerUrl::eProtocol::Imap || imap->user.empty()) {
    rWhy = "Imap=" + profile.imap + ": " + (imap ? "hace falta imaps://usuario@servidor/ o imap://usuario@servidor/" : why);
    return nullptr;
  }
  account.imap = *imap;
  if (!profile.smtp.empty()) {
    account.submission = mailbox::ParseServerUrl(profile.smtp, why);
    if (!account.submission || account.submission->protocol != mailbox::ServerUrl::eProtocol::Submission) {
      rWhy = "Smtp=" + profile.smtp + ": " + (account.submission ? "hace falta submission:// o submissions://" : why);
      return nullptr;
    }
  }
  account.tls.caFile = profile.caFile;
  account.tls.allowPlainText = profile.plainTextLogin;
  account.cache = CacheFolder(profile, *imap);
  if (!profile.imapCacheSize.empty()) {
    const auto limit = mailbox::ParseCacheLimit(profile.imapCacheSize);
    if (!limit) {
      rWhy = "ImapCacheSize=" + profile.imapCacheSize + ": hace falta un tamaño como 256M (K, M o G)";
      return nullptr;
    }
    account.cacheLimit = *limit;
  }
  auto store = std::make_unique<mailbox::CImapStore>(std::move(account), cp1252::ToUtf8(password));
  switch (store->Open()) {
    case mailbox::CImapStore::eOpen::Ok: return store;
    case mailbox::CImapStore::eOpen::LoginRefused: rStatus = MAPI_E_LOGIN_FAILURE; break;
    case mailbox::CImapStore::eOpen::Failed: break;
  }
  rWhy = store->Error();
  return nullptr;
}

}  // namespace
}  // namespace mapi32

// The library's one way in; the store is the caller's to delete.
extern "C" __attribute__((visibility("default"))) mailbox::CMailStore* KdOpenImapStore(const mapi32::Profile* profile,
                                                                                     const char* password,
                                                                                     ULONG* status, std::string* why) {
  try {
    return mapi32::OpenImap(*profile, password, *status, *why).release();
  } catch (const std::exception& e) {
    *status = MAPI_E_FAILURE;
    *why = e.what();
    return nullptr;
  }
}
