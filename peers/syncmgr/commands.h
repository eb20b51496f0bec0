// The commands of syncmgr. Each takes the options after its name and gives
// the program's exit status; messages go to the terminal in UTF-8.
#pragma once
#include <string>
#include <vector>

#include "options.h"

// Exit statuses of syncmgr, as --help lists them.
namespace exit_status {
constexpr int kOk = 0;
constexpr int kFailed = 1;         // a bad option, a missing file or folder, a library that cannot be loaded
constexpr int kUsage = 2;          // no such command
constexpr int kRefused = 3;        // the conduit refused the run or did not run
constexpr int kNotRegistered = 4;  // the run could not be registered with the handheld
constexpr int kRunFailed = 5;      // the run took place and failed; the sync log says why
constexpr int kNotConfigured = 6;  // the conduit has no settings (sync.ini) yet
constexpr int kBusy = 7;           // another sync of the same user was still running
}  // namespace exit_status

// Conduit runs.
int RunConduitCommand(const COptions& options);
int ConfigureConduitCommand(const COptions& options);

// The handheld side, on a handheld file.
int NewHandheldCommand(const COptions& options);
int CreateDatabaseCommand(const COptions& options);
int ListDatabasesCommand(const COptions& options);
int ListRecordsCommand(const COptions& options);
int GetRecordCommand(const COptions& options);
int AddRecordCommand(const COptions& options);
int ChangeRecordCommand(const COptions& options);
int MoveRecordCommand(const COptions& options);
int DeleteRecordCommand(const COptions& options);
int ListPreferencesCommand(const COptions& options);
int GetPreferenceCommand(const COptions& options);
int SetPreferenceCommand(const COptions& options);
int DeletePreferenceCommand(const COptions& options);

// The conduit's message store file, shown as text.
int DumpStoreCommand(const COptions& options);

// Prints "syncmgr: <message>" on the error stream and gives the status
// (exit_status::kFailed unless another is named).
int Fail(const std::string& message, int status = exit_status::kFailed);
// The bytes of a text of hexadecimal digit pairs (blanks allowed between).
bool ParseHex(const std::string& text, std::string& bytes);
std::string ToHex(const std::string& bytes);

// The host's application object, as the conduit reaches it (host_app.cpp).
void SetHostHelpFilePath(const std::string& path);
std::string HostHelpFilePath();
void SetHostProfilePath(const std::string& path);
// The help requests of the conduit, each as help file and context.
std::vector<std::string> HostHelpShown();
std::string ProgramPath();
