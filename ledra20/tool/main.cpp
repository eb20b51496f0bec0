// ledra: a command for the table library's files, for the people who hold
// them. It opens, describes, dumps, exports, imports and checks table files
// through the Ledra20 library, as any outside program would.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "exit_codes.h"

namespace {

using namespace ledra_tool;

// One row of the command table: its texts, what its command line may hold, and the function that
// does the work. main calls run only after ParseArgs has accepted the arguments, so a command may
// read args.words up to minWords without checking the size.
struct CCommand {
  const char* name;
  const char* usage;
  const char* help;
  // Names with their leading dashes, for options that take a value: "--format csv" or
  // "--format=csv".
  std::vector<std::string> valueOptions;
  // Options that are either present or absent; they end up in args.flags.
  std::vector<std::string> flagOptions;
  // Limits for the words that are not options, both included: dump has 1 and 2, so its output file
  // may be left out.
  std::size_t minWords, maxWords;
  int (*run)(const CArgs&);
};

// Follows the values of eLedraExit in exit_codes.h; a change there must be made here too.
const char kExitCodes[] =
    "Estado de salida:\n"
    "  0  hecho (check: el fichero está sano)\n"
    "  1  la tabla no se puede leer: no es una tabla o está dañada (check dice dónde)\n"
    "  2  la orden está mal escrita\n"
    "  3  import: el CSV tiene un error (se dice la línea y la columna); no se escribe nada\n"
    "  4  un fichero no se encuentra, no se abre, ya existe o no se puede escribir\n"
    "  5  check: se lee, pero tiene bytes que la lectura pasa por alto\n";

// Each row follows the field order of CCommand. The order of the rows is the order in which
// PrintUsage lists them, and main finds a command by its name here, so a new command needs only a
// new row.
const CCommand kCommands[] = {
    {"info", "info FICHERO",
     "Muestra la clase de tabla (por su firma), sus columnas, sus categorías, el número de filas por\n"
     "estado y los ajustes que guarda la tabla.",
     {}, {}, 1, 1, InfoCommand},
    {"dump", "dump FICHERO [SALIDA]",
     "Escribe las filas como las vuelca la biblioteca: un valor entre comillas por columna, separados\n"
     "por comas, en la página de códigos 1252. Sin SALIDA va a la salida estándar (en UTF-8 si es una\n"
     "terminal). SALIDA se reemplaza si existe; nunca puede ser la tabla misma.",
     {}, {}, 1, 2, DumpCommand},
    {"export", "export FICHERO --format csv|json",
     "Escribe la tabla en la salida estándar, en UTF-8: una fila por registro (CSV con cabecera, o un\n"
     "objeto JSON por línea dentro de \"registros\"). Las categorías van por su nombre (\"#id\" si el id\n"
     "no tiene categoría), las fechas en ISO 8601 con la diferencia horaria, y las reglas de repetición\n"
     "de la agenda en palabras y por campos.",
     {"--format"}, {}, 1, 1, ExportCommand},
    {"import", "import CLASE FICHERO.csv SALIDA [--force]",
     "Crea la tabla SALIDA a partir de un CSV como el que escribe export. CLASE es address, memo o todo.\n"
     "La primera línea nombra las columnas, en cualquier orden; las que falten toman el valor de una\n"
     "fila nueva. Un error se dice con su línea y su columna y no se escribe nada. SALIDA no se\n"
     "reemplaza si ya existe, salvo con --force.",
     {}, {"--force"}, 3, 3, ImportCommand},
    {"check", "check FICHERO",
     "Lee la tabla como la biblioteca y dice el primer problema con su posición en bytes: lo que impide\n"
     "leerla (estado 1) o lo que la lectura pasa por alto (estado 5).",
     {}, {}, 1, 1, CheckCommand},
    {"occurrences", "occurrences AGENDA DESDE HASTA",
     "Lista las citas de la agenda entre dos fechas (AAAA-MM-DD, ambas incluidas): cada aparición de\n"
     "las citas que se repiten, las excepciones marcadas, y las citas sueltas. Las filas borradas no\n"
     "cuentan.",
     {}, {}, 3, 3, OccurrencesCommand},
};

// The stream is the caller's choice: standard error when the command is missing, standard output
// when help was asked for.
void PrintUsage(std::FILE* out) {
  std::fprintf(out, "uso: ledra ORDEN ...   (ledra ORDEN --help explica cada una)\n");
  for (const CCommand& command : kCommands) std::fprintf(out, "  ledra %s\n", command.usage);
  std::fprintf(out, "\n%s", kExitCodes);
}

void PrintHelp(const CCommand& command) {
  std::printf("uso: ledra %s\n\n%s\n\n%s", command.usage, command.help, kExitCodes);
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& listed : names)
    if (listed == name) return true;
  return false;
}

// The words and options after the command's name; false with a message when
// an option is unknown or lacks its value.
bool ParseArgs(const CCommand& command, int argc, char** argv, CArgs& args, std::string& error) {
  // argv[0] is the program and argv[1] the command's name, which main has already matched.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Only an argument that starts with two dashes and has something after them is an option. "-x"
    // and a lone "--" are kept as words; "--" does not end the options.
    if (arg.rfind("--", 0) != 0 || arg == "--") {
      args.words.push_back(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    // For "--format=csv" the equals sign is at 8, so the name is "--format" and the value starts
    // at 9. Without one, find gives npos and substr returns the whole argument.
    const std::string name = arg.substr(0, equals);
    // A flag written with a value, such as "--force=1", fails this test and ends as an unknown
    // option.
    if (Listed(command.flagOptions, name) && equals == std::string::npos) {
      args.flags.insert(name);
    } else if (Listed(command.valueOptions, name)) {
      if (equals != std::string::npos) {
        // "--format=" stores an empty value, which the command itself has to judge. A repeated
        // option keeps the last value.
        args.values[name] = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // i past it so that it is not read again as a word.
        args.values[name] = argv[++i];
      } else {
        error = name + " necesita un valor";
        return false;
      }
    } else {
      error = "ledra " + std::string(command.name) + " no conoce " + arg;
      return false;
    }
  }
  // Counted after the loop because options may stand before, between or after the words.
  if (args.words.size() < command.minWords || args.words.size() > command.maxWords) {
    error = "uso: ledra " + std::string(command.usage);
    return false;
  }
  return true;
}

}  // namespace

// Handing the status back lets a caller report and leave in one statement: return Fail(...).
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "ledra: %s\n", message.c_str());
  return status;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return eExitUsage;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintUsage(stdout);
    return eExitOk;
  }
  for (const CCommand& command : kCommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    // Looked for before ParseArgs, so "ledra import --help" explains the command instead of
    // complaining that its three words are missing.
    for (int i = 2; i < argc; ++i) {
      if (!std::strcmp(argv[i], "--help")) {
        PrintHelp(command);
        return eExitOk;
      }
    }
    CArgs args;
    std::string error;
    if (!ParseArgs(command, argc, argv, args, error)) return Fail(eExitUsage, error);
    return command.run(args);
  }
  // Reached only when no row of kCommands has this name, since a match returns from inside the
  // loop.
  return Fail(eExitUsage, std::string("no hay orden ") + argv[1] + "; ledra --help las lista");
}
