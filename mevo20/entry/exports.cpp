// The conduit's exports: the only names the library shows the sync manager
// (the linker's version script hides everything else; on Windows the
// module-definition file exports.def names them).
#include "entry/conduit_library.h"
#include "os/win32.h"

#if defined(_WIN32)
#define CONDUIT_EXPORT
#else
#define CONDUIT_EXPORT __attribute__((visibility("default")))
#endif

namespace {

CConduitLibrary g_Library;

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&g_Library), &module);
  return module;
}

// Attach when the library is loaded, detach when it is unloaded; defined
// after the library object, so it ends before the object does.
struct CLibraryAttachment {
  CLibraryAttachment() { g_Library.Attach(ThisModule()); }
  ~CLibraryAttachment() { g_Library.Detach(); }
} g_Attachment;

}  // namespace

extern "C" {

CONDUIT_EXPORT LONG GetConduitVersion() { return g_Library.GetConduitVersion(); }

CONDUIT_EXPORT LONG GetConduitName(char* buffer, std::int16_t maxLength) {
  return g_Library.GetConduitName(buffer, maxLength);
}

CONDUIT_EXPORT LONG OpenConduit(SyncProgressFn progress, CSyncProperties* properties) {
  return g_Library.OpenConduit(progress, properties);
}

CONDUIT_EXPORT LONG ConfigureConduit(CConduitConfig* config) { return g_Library.ConfigureConduit(config); }

}  // extern "C"
