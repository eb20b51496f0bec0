// run and configure: syncmgr as the host of a conduit library.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/entry_point.h"
#include "commands.h"
#include "conmgr20.h"
#include "kvlog20.h"
#include "os/host_ext.h"
#include "os/win32/modules.h"
#include "os/internal/presenter.h"
#include "os/win32/profile.h"
#include "run_progress.h"
#include "sync_host.h"

namespace {

namespace fs = std::filesystem;

// Carries one conduit operation from option checks to exit status: it loads the library, prints
// its identity, points the log module at a file, calls the export and reports what it left behind.
// A run also hands conmgr20 the handheld file and judges success from two sources, the number
// OpenConduit returns and the log entries appended during the call. The log size and the presence
// of sync.ini must therefore be taken before that call. Progress texts gather in g_progress during
// the call and are searched afterwards. Configuring passes a structure by pointer and prints the
// values found in it on return.
void Say(const std::string& text) { std::printf("%s\n", text.c_str()); }

// Raw progress texts in order of arrival, kept at file level because the callback receives only
// the text and no context pointer. RunConduitCommand searches them once OpenConduit has returned.
std::vector<std::string> g_progress;

void OnProgress(const char* text) {
  CRunProgress::ClearLine();
  // A null text is stored as an empty string, since building a std::string from a null pointer is
  // undefined.
  g_progress.emplace_back(text ? text : "");
  Say("Progreso: " + cp1252::ToUtf8(text ? text : ""));
}

// The conduit library and its four exports.
class CConduit {
 public:
  // Also frees a library that loaded but lacked an export, because m_module is set before the
  // exports are checked. The four function pointers are unusable once this has run.
  ~CConduit() {
    if (m_module && !m_keepLoaded) FreeLibrary(m_module);
  }
  // On false, error holds the message and some function pointers may still be null, so both
  // callers return at once without using the object.
  bool Load(const std::string& path, std::string& error) {
    // Loaded by its full path: the module search never looks in the current directory.
    m_module = LoadLibraryA(fs::absolute(path).string().c_str());
    if (!m_module) {
      error = "no se ha podido cargar el conducto " + path;
      return false;
    }
    version = kd::EntryAs<GetConduitVersionFn>(GetProcAddress(m_module, "GetConduitVersion"));
    name = kd::EntryAs<GetConduitNameFn>(GetProcAddress(m_module, "GetConduitName"));
    open = kd::EntryAs<OpenConduitFn>(GetProcAddress(m_module, "OpenConduit"));
    configure = kd::EntryAs<ConfigureConduitFn>(GetProcAddress(m_module, "ConfigureConduit"));
    // All four are required, although a single command calls only one of open and configure.
    if (!version || !name || !open || !configure) {
      error = "el conducto " + path + " no exporta las cuatro funciones";
      return false;
    }
    return true;
  }
  // Leaves the library mapped until the process ends; it must be called before the object goes out
  // of scope.
  void KeepLoaded() { m_keepLoaded = true; }

  GetConduitVersionFn version = nullptr;
  GetConduitNameFn name = nullptr;
  OpenConduitFn open = nullptr;
  ConfigureConduitFn configure = nullptr;

 private:
  HMODULE m_module = nullptr;
  bool m_keepLoaded = false;
};

// With askVersion false the conduit is never asked its version. RunOutcome receives the same fact
// in versionAsked and uses it to explain a refusal.
void Identify(CConduit& conduit, bool askVersion) {
  if (askVersion) {
    char version[16];
    std::snprintf(version, sizeof version, "0x%X", static_cast<unsigned>(conduit.version()));
    Say(std::string("Versión del conducto: ") + version);
  }
  char name[64] = "";
  // The name is printed only when the export answers 0; the buffer starts empty and its size is
  // passed along.
  if (conduit.name(name, sizeof name) == 0) Say("Conducto: " + cp1252::ToUtf8(name));
}

// N is deduced from the array, so the limit follows the field's declaration. One place is kept for
// the terminator: a field of 16 takes at most 15 characters. A text that is too long leaves the
// field unchanged.
template <std::size_t N>
bool CopyField(char (&field)[N], const std::string& text, const char* what, std::string& error) {
  if (text.size() >= N) {
    error = std::string(what) + " es demasiado largo";
    return false;
  }
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// An empty folder stays empty, because adding the separator would turn it into the root. "data"
// becomes "data/" and "data/" is left alone.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// "FUNCTION=STATUS[@AFTER]": the named conmgr20 call fails from its
// (AFTER + 1)-th call on.
bool InjectFailure(const std::string& failure, std::string& error) {
  // For "Call=5@2", eq is 4 and at is 6, so the status is "5", the count is "2", and the third
  // call is the first to fail. Without "@", at is npos and the length at - eq - 1 is a huge
  // unsigned number, which substr cuts to the end of the text.
  const auto eq = failure.find('=');
  const auto at = failure.find('@', eq == std::string::npos ? 0 : eq);
  const auto status = eq == std::string::npos ? std::nullopt : ParseNumber(failure.substr(eq + 1, at - eq - 1));
  const auto after = at == std::string::npos ? std::optional<std::int64_t>(0) : ParseNumber(failure.substr(at + 1));
  if (!status || !after) {
    error = "fallo mal escrito: " + failure;
    return false;
  }
  CmInjectFailure(failure.substr(0, eq).c_str(), static_cast<std::int32_t>(*status), static_cast<std::int32_t>(*after));
  return true;
}

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // A log that does not exist yet counts as size 0, so its first run is read from the beginning.
  return ec ? 0 : size;
}

struct LogEntry {
  // The text before the first tab, kept as a string and compared as one, as in "20" or "21".
  std::string kind;
  std::string text;  // code page 1252
};

// The log entries written since the given size of the log file.
std::vector<LogEntry> ReadLog(const std::string& path, std::uintmax_t from) {
  std::vector<LogEntry> entries;
  std::ifstream in(path, std::ios::binary);
  if (!in) return entries;
  // Skips what earlier runs wrote: with 1200 bytes before the call, reading starts at byte 1200.
  // Binary mode keeps this offset in step with the size in bytes.
  in.seekg(static_cast<std::streamoff>(from));
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // "20<tab>text" splits into kind "20" and the text. A line with no tab becomes all kind with
    // an empty text, since substr(0, npos) takes the whole line.
    entries.push_back({line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)});
  }
  return entries;
}

void ShowLog(const std::vector<LogEntry>& entries) {
  Say("Registro de la sincronización:");
  for (const LogEntry& entry : entries) Say("  [" + entry.kind + "] " + cp1252::ToUtf8(entry.text));
  if (entries.empty()) Say("  (sin entradas)");
}

// Where the conduit keeps its settings: the folder above its own.
std::string SettingsPath(const std::string& conduitDirectory) {
  fs::path folder(conduitDirectory);
  // A trailing separator must go first. "u/mail/" becomes "u/mail", whose parent gives
  // "u/sync.ini"; without this step the result would be "u/mail/sync.ini".
  if (!folder.has_filename()) folder = folder.parent_path();
  return (folder.parent_path() / "sync.ini").string();
}

// The first problem the run logged, as a person reads it: without the
// indentation and dash the log puts before it, followed by the first detail
// a library gave of why it failed.
std::string FirstProblem(const std::vector<LogEntry>& entries) {
  std::string problem, detail;
  for (const LogEntry& entry : entries) {
    if (entry.kind == "22" && detail.empty()) detail = cp1252::ToUtf8(entry.text);
    if (!problem.empty() || entry.kind == "-1" || entry.kind == "19" || entry.kind == "20" || entry.kind == "21" ||
        entry.kind == "22")
      continue;
    const auto start = entry.text.find_first_not_of(" \t-");
    problem = cp1252::ToUtf8(start == std::string::npos ? std::string() : entry.text.substr(start));
  }
  if (problem.empty()) problem = "el registro no dice por qué";
  return detail.empty() ? problem : problem + " (" + detail + ")";
}

// Why the handheld could not take part, as far as the file shows it.
std::string HandheldProblem(std::int32_t status, const std::string& handheld) {
  std::string reason = "no se ha podido registrar la sincronización con el handheld (estado " + std::to_string(status) + ")";
  // Only this status leads to a look at the file; any other is reported by its number alone.
  if (status != CM_NOT_CONNECTED) return reason;
  std::error_code ec;
  // Existence is tested before the directory test, which is false for a missing path too and would
  // let it be described as a file of the wrong kind.
  if (!fs::exists(handheld, ec)) return reason + ": no existe " + handheld;
  if (fs::is_directory(handheld, ec)) return reason + ": " + handheld + " es una carpeta";
  return reason + ": " + handheld + " no es un handheld";
}

// The mail conduit's status for a run it did not make because another run
// of the same user held the conduit's folder for as long as it waits.
constexpr std::int32_t kMailSyncBusy = 0x1103;

struct RunContext {
  std::string handheld;
  std::string conduitDirectory;
  std::string settings;
  // Taken before OpenConduit, because sync.ini may be created during the call and would then look
  // as if it had been there from the start.
  bool settingsExisted = false;
  bool versionAsked = true;
};

// The exit status of a run, with its reason on the error stream.
int RunOutcome(std::int32_t result, const std::vector<LogEntry>& entries, const RunContext& run) {
  if (result == -1)
    return Fail(std::string("el conducto ha rechazado la sincronización (OpenConduit -1): ") +
                    (run.versionAsked ? "compruebe Interface en " + run.settings : "no se le ha pedido la versión"),
                exit_status::kRefused);
  if (result == kMailSyncBusy)
    return Fail("otra sincronización de este usuario sigue en curso en " + run.conduitDirectory +
                    "; no se ha hecho nada, vuelva a sincronizar cuando termine",
                exit_status::kBusy);
  if (result != 0) return Fail(HandheldProblem(result, run.handheld), exit_status::kNotRegistered);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->kind == "20") return exit_status::kOk;
    if (it->kind == "21") return Fail("la sincronización ha fallado: " + FirstProblem(entries), exit_status::kRunFailed);
  }
  if (!run.settingsExisted)
    return Fail("el conducto no está configurado: falta " + run.settings + " (se ha creado desactivado)",
                exit_status::kNotConfigured);
  if (GetPrivateProfileIntA("Mail", "Activate", 0, run.settings.c_str()) == 0) {
    Say("El conducto está desactivado (Activate=0 en " + run.settings + "): no se ha sincronizado nada.");
    return exit_status::kOk;
  }
  return Fail("el conducto no ha sincronizado: " + FirstProblem(entries), exit_status::kRefused);
}

}  // namespace

int RunConduitCommand(const COptions& options) {
  const std::string user = options.Value("user");
  if (!options.Has("conduit") || user.empty()) return Fail("run necesita --conduit y --user");
  if (std::error_code ec; !fs::is_directory(user, ec)) return Fail("no existe la carpeta del usuario " + user);
  const std::string handheld = options.Value("handheld", WithSeparator(user) + "handheld.db");
  const std::string log = options.Value("log", WithSeparator(user) + "sync.log");
  const std::string databaseName = options.Value("db", "MailDB");

  CSyncProperties properties{};
  std::string error;
  const auto creator = ParseNumberOrCode(options.Value("creator", "mail"));
  const auto type = ParseNumberOrCode(options.Value("type", "DATA"));
  const auto card = ParseNumber(options.Value("card", "0"));
  const auto selector = ParseNumber(options.Value("pref-selector", "0"));
  const auto syncType = ParseNumber(options.Value("sync-type", "0"));
  if (!creator || !type || !card || !selector || !syncType) return Fail("número o código mal escrito");
  properties.syncType = static_cast<std::int32_t>(*syncType);
  properties.databaseName = databaseName.c_str();
  properties.creator = *creator;
  properties.databaseType = *type;
  properties.card = static_cast<std::uint8_t>(*card);
  properties.preferenceSelector = static_cast<std::int32_t>(*selector);
  const std::string conduitDirectory = options.Value("conduit-dir", WithSeparator(user) + "mail/");
  if (!CopyField(properties.conduitDirectory, conduitDirectory, "--conduit-dir", error) ||
      !CopyField(properties.storeFileName, options.Value("store", ""), "--store", error))
    return Fail(error);
  for (const std::string& failure : options.Values("fail"))
    if (!InjectFailure(failure, error)) return Fail(error);

  CConduit conduit;
  if (!conduit.Load(options.Value("conduit"), error)) return Fail(error);
  Identify(conduit, !options.Has("skip-version"));

  RunContext run;
  run.handheld = handheld;
  run.conduitDirectory = conduitDirectory;
  run.settings = SettingsPath(conduitDirectory);
  run.settingsExisted = fs::exists(run.settings);
  run.versionAsked = !options.Has("skip-version");

  CmSetHandheldFile(handheld.c_str());
  KvSetLogFile(log.c_str());
  const std::uintmax_t logStart = SizeOf(log);
  std::int32_t result = 0;
  {
    const CRunProgress progress;
    result = conduit.open(OnProgress, &properties);
  }
  Say("OpenConduit: " + std::to_string(result));
  const std::vector<LogEntry> entries = ReadLog(log, logStart);
  ShowLog(entries);
  for (const std::string& text : g_progress) {
    if (text != "NoUnload") continue;
    Say("El conducto sigue cargado (NoUnload).");
    conduit.KeepLoaded();
  }
  std::fflush(stdout);
  return RunOutcome(result, entries, run);
}

// Section [Mail] of the user's sync.ini as the conduit left it; the password
// is never shown.
void ShowSavedSettings(const std::string& user) {
  const std::string path = WithSeparator(user) + "sync.ini";
  if (!fs::exists(path)) {
    Say("sync.ini: no existe");
    return;
  }
  Say("Guardado en " + path + ":");
  for (const char* key : {"Activate", "DesktopToHandheld", "System", "Interface", "Profile", "UserAccount",
                          "PostOffice", "Gateway", "Password"}) {
    char value[1024];
    GetPrivateProfileStringA("Mail", key, "", value, sizeof value, path.c_str());
    // An empty password is printed as empty, which shows that none is stored. Any other appears as
    // eight asterisks, whatever its length.
    const bool secret = std::strcmp(key, "Password") == 0 && value[0] != '\0';
    Say(std::string("  ") + key + "=" + (secret ? "********" : cp1252::ToUtf8(value)));
  }
}

int ConfigureConduitCommand(const COptions& options) {
  const std::string user = options.Value("user");
  if (!options.Has("conduit") || user.empty()) return Fail("configure necesita --conduit y --user");
  const std::string log = options.Value("log", WithSeparator(user) + "sync.log");
  // The help and profile paths are replaced before the library is loaded, so the conduit sees the
  // chosen ones from its first request.
  if (options.Has("help-file")) SetHostHelpFilePath(options.Value("help-file"));
  if (options.Has("app-profile")) SetHostProfilePath(options.Value("app-profile"));

  CConduitConfig config{};
  std::string error;
  if (!CopyField(config.userDirectory, user, "--user", error)) return Fail(error);
  config.syncType = SYNC_TYPE_FAST;
  config.preferenceKind = 1;

  CConduit conduit;
  if (!conduit.Load(options.Value("conduit"), error)) return Fail(error);
  Identify(conduit, true);
  // Printed before and after the call, so a help path changed by the conduit shows up as a
  // difference.
  Say("Archivo de ayuda: " + HostHelpFilePath());
  // The logon test of the dialog reports its failures to the sync log.
  KvSetLogFile(log.c_str());
  // Buffered lines go out before the dialog, which may take over the terminal.
  std::fflush(stdout);
  const std::int32_t result = conduit.configure(&config);
  Say("ConfigureConduit: " + std::to_string(result));
  Say("Archivo de ayuda después: " + HostHelpFilePath());
  // Help requests made during the dialog were only noted by HostAppWinHelp and are listed now that
  // it has closed.
  for (const std::string& help : HostHelpShown()) Say("Ayuda pedida: " + help);
  Say("Tipo de sincronización: " + std::to_string(config.syncType) +
      ", preferencias: " + std::to_string(config.preferenceKind));
  ShowSavedSettings(user);
  // The conduit answers 0 whether or not its dialog could be shown; the
  // dialog has said why when nothing here can show it.
  return os_ui::DialogPresenter() ? exit_status::kOk : exit_status::kFailed;
}
