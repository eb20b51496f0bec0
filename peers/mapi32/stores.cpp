#include "stores.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "mailbox/maildir_store.h"
#include "os/host_ext.h"

// The sync manager's log of this process, when there is one. A detail does
// not count as the run's first problem: the conduit still writes its own
// account of the failure, and the detail says why.
extern "C" __attribute__((weak, visibility("default"))) void KvAddDetailLine(const char* text);

namespace mapi32 {

std::unique_ptr<mailbox::CMailStore> OpenStore(const Profile& profile, std::string_view, ULONG& rStatus) {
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
