#include "stores.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mailbox/maildir_store.h"
#include "os/host_ext.h"

// The sync manager's log of this process, when there is one. A detail does
// not count as the run's first problem: the conduit still writes its own
// account of the failure, and the detail says why.
extern "C" __attribute__((weak, visibility("default"))) void KvAddDetailLine(const char* text);

namespace mapi32 {

namespace {

// The IMAP account's store lives in a module of its own beside this
// library: a Maildir profile never loads the IMAP and TLS libraries.
using ImapOpener = mailbox::CMailStore* (*)(const Profile*, const char*, ULONG*, std::string*);
constexpr const char* kImapModule = "mapi32_imap.so";

ImapOpener FindImapOpener(std::string& rWhy) {
  Dl_info self{};
  if (!::dladdr(reinterpret_cast<void*>(&FindImapOpener), &self) || !self.dli_fname) {
    rWhy = "no se sabe dónde está la biblioteca de correo";
    return nullptr;
  }
  const std::string module = (std::filesystem::path(self.dli_fname).parent_path() / kImapModule).string();
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    rWhy = "no se puede cargar " + module + " (la cuenta IMAP lo necesita)";
    return nullptr;
  }
  auto opener = reinterpret_cast<ImapOpener>(::dlsym(handle, "KdOpenImapStore"));
  if (!opener) rWhy = module + " no tiene KdOpenImapStore";
  return opener;
}

std::unique_ptr<mailbox::CMailStore> OpenImap(const Profile& profile, std::string_view password, ULONG& rStatus) {
  rStatus = MAPI_E_FAILURE;
  std::string why;
  static const ImapOpener opener = FindImapOpener(why);
  if (!opener) {
    ReportFailure(why.empty() ? std::string("no se puede cargar ") + kImapModule : why);
    return nullptr;
  }
  const std::string text(password);
  std::unique_ptr<mailbox::CMailStore> store(opener(&profile, text.c_str(), &rStatus, &why));
  if (!store) ReportFailure(why);
  return store;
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
