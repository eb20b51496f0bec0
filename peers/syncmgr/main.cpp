// syncmgr: the sync manager as a person runs it. It loads a conduit and runs
// a sync against a handheld kept in a file, and it plays the handheld user's
// part on that file: databases, records and preference blocks.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const COptions&);
  const char* usage;
};

const Command kCommands[] = {
    {"run", RunConduitCommand,
     "run --conduit LIB --user DIR [--handheld FILE] [--log FILE] [--conduit-dir DIR] [--store NAME]\n"
     "      [--db NAME] [--creator CODE] [--type CODE] [--card N] [--pref-selector N] [--sync-type N]\n"
     "      [--fail FUNCTION=STATUS[@AFTER]]... [--skip-version]"},
    {"configure", ConfigureConduitCommand,
     "configure --conduit LIB --user DIR [--help-file PATH] [--app-profile FILE]"},
    {"new-handheld", NewHandheldCommand, "new-handheld FILE"},
    {"create-db", CreateDatabaseCommand, "create-db FILE NAME [--creator CODE] [--type CODE] [--card N]"},
    {"databases", ListDatabasesCommand, "databases FILE"},
    {"list", ListRecordsCommand, "list FILE DB"},
    {"get", GetRecordCommand, "get FILE DB ID"},
    {"add", AddRecordCommand, "add FILE DB CATEGORY (--hex BYTES | --file PATH)"},
    {"change", ChangeRecordCommand, "change FILE DB ID (--hex BYTES | --file PATH)"},
    {"move", MoveRecordCommand, "move FILE DB ID CATEGORY"},
    {"delete", DeleteRecordCommand, "delete FILE DB ID"},
    {"prefs", ListPreferencesCommand, "prefs FILE"},
    {"get-pref", GetPreferenceCommand, "get-pref FILE CREATOR ID"},
    {"set-pref", SetPreferenceCommand, "set-pref FILE CREATOR ID (--hex BYTES | --file PATH)"},
    {"delete-pref", DeletePreferenceCommand, "delete-pref FILE CREATOR ID"},
    {"dump-store", DumpStoreCommand, "dump-store MAIL.DAT"},
};

int Usage() {
  std::fprintf(stderr, "uso: syncmgr ORDEN ...\n");
  for (const Command& command : kCommands) std::fprintf(stderr, "  syncmgr %s\n", command.usage);
  std::fprintf(stderr,
               "Los cambios de registros (add, change, move, delete) son los del usuario del handheld:\n"
               "marcan el registro como modificado (delete, como eliminado) hasta la siguiente sincronización.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& command : kCommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    COptions options;
    if (!options.Parse(argc, argv, 2)) return Fail(options.Error());
    return command.run(options);
  }
  return Usage();
}
