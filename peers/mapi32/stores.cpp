#include "stores.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <cstdlib>

#include "mailbox/imap_store.h"
#include "mailbox/maildir_store.h"
#include "mailbox/text.h"
#include "os/host_ext.h"

// The sync manager's log of this process, when there is one. A detail does
// not count as the run's first problem: the conduit still writes its own
// account of the failure, and the detail says why.
extern "C" __attribute__((weak, visibility("default"))) void KvAddDetailLine(const char* text);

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

std::unique_ptr<mailbox::CMailStore> OpenImap(const Profile& profile, std::string_view password, ULONG& rStatus) {
  rStatus = MAPI_E_FAILURE;
  std::string why;
  mailbox::ImapAccount account;
  const auto imap = mailbox::ParseServerUrl(profile.imap, why);
  if (!imap || imap->protocol != mailbox::ServerUrl::eProtocol::Imap || imap->user.empty()) {
    ReportFailure("Imap=" + profile.imap + ": " + (imap ? "hace falta imaps://usuario@servidor/ o imap://usuario@servidor/" : why));
    return nullptr;
  }
  account.imap = *imap;
  if (!profile.smtp.empty()) {
    account.submission = mailbox::ParseServerUrl(profile.smtp, why);
    if (!account.submission || account.submission->protocol != mailbox::ServerUrl::eProtocol::Submission) {
      ReportFailure("Smtp=" + profile.smtp + ": " + (account.submission ? "hace falta submission:// o submissions://" : why));
      return nullptr;
    }
  }
  account.tls.caFile = profile.caFile;
  account.tls.allowPlainText = profile.plainTextLogin;
  account.cache = CacheFolder(profile, *imap);
  auto store = std::make_unique<mailbox::CImapStore>(std::move(account), cp1252::ToUtf8(password));
  switch (store->Open()) {
    case mailbox::CImapStore::eOpen::Ok: return store;
    case mailbox::CImapStore::eOpen::LoginRefused: rStatus = MAPI_E_LOGIN_FAILURE; break;
    case mailbox::CImapStore::eOpen::Failed: break;
  }
  ReportFailure(store->Error());
  return nullptr;
}

}  // namespace

std::unique_ptr<mailbox::CMailStore> OpenStore(const Profile& profile, std::string_view password, ULONG& rStatus) {
  if (!profile.imap.empty()) return OpenImap(profile, password, rStatus);
  auto store = std::make_unique<mailbox::CMaildirStore>(profile.maildir, profile.submit);
  if (!store->Open()) {
    ReportFailure("no se pueden crear las carpetas de " + profile.maildir.string());
    rStatus = MAPI_E_FAILURE;
    return nullptr;
  }
  return store;
}

ULONG StoreFailure(const mailbox::CMailStore& store) {
  ReportFailure(store.Error());
  return MAPI_E_FAILURE;
}

ULONG StatusOf(const mailbox::CMailStore& store, mailbox::eStoreResult result) {
  switch (result) {
    case mailbox::eStoreResult::Ok: return SUCCESS_SUCCESS;
    case mailbox::eStoreResult::Gone: return MAPI_E_INVALID_MESSAGE;
    case mailbox::eStoreResult::Failed: break;
  }
  return StoreFailure(store);
}

void ReportFailure(std::string_view why) {
  if (why.empty()) return;
  const std::string line = "Mapi32: " + std::string(why);
  if (KvAddDetailLine) KvAddDetailLine(cp1252::FromUtf8(line).c_str());
  else std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace mapi32
