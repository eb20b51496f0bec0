// The conduit's exports: the only names the library shows the sync manager
// (the linker's version script hides everything else).
#include "entry/conduit_library.h"
#include "os/win32.h"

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

DECLSPEC_EXPORT LONG GetConduitVersion() { return g_Library.GetConduitVersion(); }

DECLSPEC_EXPORT LONG GetConduitName(char* buffer, std::int16_t maxLength) {
  return g_Library.GetConduitName(buffer, maxLength);
}

DECLSPEC_EXPORT LONG OpenConduit(SyncProgressFn progress, CSyncProperties* properties) {
  return g_Library.OpenConduit(progress, properties);
}

DECLSPEC_EXPORT LONG ConfigureConduit(CConduitConfig* config) { return g_Library.ConfigureConduit(config); }

}  // extern "C"
