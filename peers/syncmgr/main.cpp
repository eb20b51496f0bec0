// syncmgr: the sync manager as a person runs it. It loads a conduit and runs
// a sync against a handheld kept in a file, and it plays the handheld user's
// part on that file: databases, records and preference blocks.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "manager_window.h"

namespace {

// Turns the first argument into a call: main finds its row in kCommands, parses the remaining
// arguments and returns the status of the row's function. The same table feeds the usage text, so
// a new row is enough to make a command both callable and listed. The window flag tells main
// whether to hold a CManagerWindow open around the call. Errors in usage go to the error stream,
// while requested help goes to standard output.
struct Command {
  const char* name;
  int (*run)(const COptions&);
  const char* usage;
  bool window;  // the manager's window is open while the command runs
};

// Stays open, as the manager does between syncs, until it is asked to quit.
int WaitCommand(const COptions& options) {
  if (!options.Words().empty()) return Fail("uso: syncmgr wait");
  // The table marks this command as needing no window from main, so this is the only one open
  // while it waits.
  CManagerWindow window;
  std::printf("El Administrador de Kelvane espera.\n");
  // The next call blocks, and a buffered line would stay unseen when the output is a pipe or a
  // file.
  std::fflush(stdout);
  window.RunUntilQuit();
  std::printf("El Administrador de Kelvane se cierra.\n");
  return 0;
}

// Listed in the order in which usage shows them. The usage texts omit the program name, which
// PrintUsage puts in front, and the longer one carries its own line breaks and indentation.
const Command kCommands[] = {
    {"run", RunConduitCommand,
     "run --conduit LIB --user DIR [--handheld FILE] [--log FILE] [--conduit-dir DIR] [--store NAME]\n"
     "      [--db NAME] [--creator CODE] [--type CODE] [--card N] [--pref-selector N] [--sync-type N]\n"
     "      [--fail FUNCTION=STATUS[@AFTER]]... [--skip-version]",
     true},
    {"configure", ConfigureConduitCommand,
     "configure --conduit LIB --user DIR [--help-file PATH] [--app-profile FILE] [--log FILE]", true},
    {"wait", WaitCommand, "wait", false},  // opens its own window
    {"new-handheld", NewHandheldCommand, "new-handheld FILE", false},
    {"create-db", CreateDatabaseCommand, "create-db FILE NAME [--creator CODE] [--type CODE] [--card N]", false},
    {"databases", ListDatabasesCommand, "databases FILE", false},
    {"list", ListRecordsCommand, "list FILE DB", false},
    {"get", GetRecordCommand, "get FILE DB ID", false},
    {"add", AddRecordCommand, "add FILE DB CATEGORY (--hex BYTES | --file PATH)", false},
    {"change", ChangeRecordCommand, "change FILE DB ID (--hex BYTES | --file PATH)", false},
    {"move", MoveRecordCommand, "move FILE DB ID CATEGORY", false},
    {"delete", DeleteRecordCommand, "delete FILE DB ID", false},
    {"prefs", ListPreferencesCommand, "prefs FILE", false},
    {"get-pref", GetPreferenceCommand, "get-pref FILE CREATOR ID", false},
    {"set-pref", SetPreferenceCommand, "set-pref FILE CREATOR ID (--hex BYTES | --file PATH)", false},
    {"delete-pref", DeletePreferenceCommand, "delete-pref FILE CREATOR ID", false},
    {"dump-store", DumpStoreCommand, "dump-store MAIL.DAT", false},
};

// The caller picks the stream: the error stream after a wrong call, standard output when help was
// asked for.
void PrintUsage(FILE* out) {
  std::fprintf(out, "uso: syncmgr ORDEN ...\n");
  for (const Command& command : kCommands) std::fprintf(out, "  syncmgr %s\n", command.usage);
  std::fprintf(out,
               "Los cambios de registros (add, change, move, delete) son los del usuario del handheld:\n"
               "marcan el registro como modificado (delete, como eliminado) hasta la siguiente sincronización.\n");
}

int Usage() {
  PrintUsage(stderr);
  return exit_status::kUsage;
}

int Help() {
  PrintUsage(stdout);
  std::printf(
      "Estado de salida (cada fallo se explica en una línea en la salida de errores):\n"
      "  0  la sincronización ha terminado bien, el conducto está desactivado, o la orden se ha cumplido\n"
      "  1  opción mal escrita, archivo o carpeta que no existe, conducto que no se puede cargar, o\n"
      "     diálogo de configuración que no se puede mostrar (sin pantalla ni terminal)\n"
      "  2  orden desconocida\n"
      "  3  el conducto ha rechazado la sincronización (OpenConduit -1) o no la ha hecho\n"
      "  4  no se ha podido registrar la sincronización con el handheld (falta el archivo, es una carpeta\n"
      "     o no es un handheld)\n"
      "  5  la sincronización se ha hecho y ha fallado; el registro dice por qué\n"
      "  6  el conducto no está configurado (faltaba sync.ini; se ha creado desactivado)\n"
      "  7  otra sincronización del mismo usuario (la misma carpeta del conducto) sigue en curso: el\n"
      "     conducto la ha esperado 5 segundos y no ha hecho nada; basta con volver a sincronizar\n");
  return exit_status::kOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Handled before the table is searched, so help needs no row and is not parsed for options.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) return Help();
  for (const Command& command : kCommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    COptions options;
    // Parsing starts at index 2, past the program name and the command. In "syncmgr list FILE DB"
    // the first word is therefore FILE.
    if (!options.Parse(argc, argv, 2)) return Fail(options.Error());
    if (!command.window) return command.run(options);
    // Opened only once the options have parsed, so a mistyped call never shows a window. It lives
    // until main returns and so covers the whole command.
    CManagerWindow window;
    const int status = command.run(options);
    // A request to quit adds this line but leaves the command's own status unchanged.
    if (CManagerWindow::QuitRequested()) std::printf("El Administrador de Kelvane se cierra a petición.\n");
    return status;
  }
  // An unknown command ends like a missing one, with the usage text and its status.
  return Usage();
}
