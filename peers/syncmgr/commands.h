// The commands of syncmgr. Each takes the options after its name and gives
// the program's exit status; messages go to the terminal in UTF-8.
#pragma once
#include <string>
#include <vector>

#include "options.h"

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

// Prints "syncmgr: <message>" on the error stream and gives the status 1.
int Fail(const std::string& message);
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
