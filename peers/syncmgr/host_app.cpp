// The sync manager's application object, as far as conduits reach it: its
// help file and its application profile, exported by name from the program.
#include <climits>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "commands.h"
#include "os/host_ext.h"
#include "os/win32/profile.h"
#include "os/win32/text.h"
#include "os/win32/win_types.h"
#include "sync_host.h"

namespace {

struct AppState {
  std::string helpFilePath;
  std::string profilePath;
  std::vector<std::string> helpShown;
  bool initialised = false;
};

AppState& App() {
  static AppState app;
  if (!app.initialised) {
    const std::string folder = std::filesystem::path(ProgramPath()).parent_path().string();
    app.helpFilePath = folder + "/kelvane.hlp";
    app.profilePath = folder + "/kelvane.ini";
    app.initialised = true;
  }
  return app;
}

}  // namespace

std::string ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void SetHostHelpFilePath(const std::string& path) { App().helpFilePath = path; }
std::string HostHelpFilePath() { return App().helpFilePath; }
void SetHostProfilePath(const std::string& path) { App().profilePath = path; }
std::vector<std::string> HostHelpShown() { return App().helpShown; }

extern "C" {

DECLSPEC_EXPORT const char* HostAppGetHelpFilePath() { return App().helpFilePath.c_str(); }

DECLSPEC_EXPORT void HostAppSetHelpFilePath(const char* path) { App().helpFilePath = path ? path : ""; }

// This sync manager has no help viewer: it notes what it was asked to show
// and tells once the dialog is gone (a terminal form owns the screen meanwhile).
DECLSPEC_EXPORT void HostAppWinHelp(std::uint32_t data, std::uint32_t command) {
  char request[64];
  std::snprintf(request, sizeof request, " (contexto 0x%X, orden %u)", static_cast<unsigned>(data),
                static_cast<unsigned>(command));
  App().helpShown.push_back(cp1252::ToUtf8(App().helpFilePath) + request);
}

// The application profile; the program's own path answers for KelvanePath in
// [Core] when the profile does not name it, as an installed sync manager's does.
DECLSPEC_EXPORT std::uint32_t HostAppGetProfileString(const char* section, const char* key, const char* fallback,
                                                char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return 0;
  const DWORD n = GetPrivateProfileStringA(section, key, "", buffer, size, App().profilePath.c_str());
  if (n > 0 || !section || !key) return n;
  const std::string value =
      lstrcmpiA(section, "Core") == 0 && lstrcmpiA(key, "KelvanePath") == 0 ? ProgramPath() : (fallback ? fallback : "");
  const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
  value.copy(buffer, count);
  buffer[count] = '\0';
  return static_cast<std::uint32_t>(count);
}

}  // extern "C"
