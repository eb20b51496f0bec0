// The handheld side of syncmgr: what the handheld user does to the file
// between runs, and ways to look at it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "commands.h"
#include "conmgr20.h"
#include "handheld_file.h"

namespace {

// Implements the commands that inspect and edit a handheld file, each as a single pass: check the
// words, open the file, perform one operation on CHandheldFile, then print the result or the
// failure. The helpers report their own errors through Fail and hand back null, false or an empty
// optional, so a command that gets one of these just returns 1 and a single message appears.
// Commands on records share CDatabaseArgs, which turns a file name and a database name into an
// open file and a key. Stored bytes are shown as hexadecimal, and lists are separated by tabs.
// Fail also serves the other command files.
std::unique_ptr<CHandheldFile> OpenFile(const std::string& path) {
  std::string error;
  auto file = CHandheldFile::Open(path, false, &error);
  if (!file) Fail(error);
  return file;
}

// The words after the command, each checked to be there.
bool Need(const COptions& options, std::size_t count, const char* usage) {
  // Guards the indexing of Words() in the callers, so it must come before any access. Surplus
  // words are accepted and ignored.
  if (options.Words().size() >= count) return true;
  Fail(std::string("uso: syncmgr ") + usage);
  return false;
}

// The record bytes of --hex or --file.
bool ReadBytes(const COptions& options, CmBytes& bytes) {
  std::string raw;
  // When both options are given, --hex wins and the file is not opened.
  if (options.Has("hex")) {
    if (!ParseHex(options.Value("hex"), raw)) {
      Fail("--hex necesita pares de cifras hexadecimales");
      return false;
    }
  } else if (options.Has("file")) {
    std::ifstream in(options.Value("file"), std::ios::binary);
    if (!in) {
      Fail("no se puede leer " + options.Value("file"));
      return false;
    }
    std::ostringstream content;
    // Copies the whole file unchanged. An empty file yields an empty block: inserting nothing only
    // sets the fail bit of content, and str() still returns an empty text.
    content << in.rdbuf();
    raw = content.str();
  } else {
    Fail("faltan los datos: --hex o --file");
    return false;
  }
  bytes.assign(raw.begin(), raw.end());
  return true;
}

// Adapts record bytes to the string that ToHex takes; no character conversion happens.
std::string AsText(const CmBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A record with both bits set shows "MD", and one with neither shows "-", so the column in the
// list is never empty.
std::string Marks(std::uint8_t attributes) {
  std::string marks;
  if (attributes & CM_ATTR_MODIFIED) marks += 'M';
  if (attributes & CM_ATTR_DELETED) marks += 'D';
  return marks.empty() ? "-" : marks;
}

// One handheld file and one of its databases, as the record commands take them.
struct CDatabaseArgs {
  std::unique_ptr<CHandheldFile> file;
  // Identifies the database within file and has a meaning only after Open has returned true.
  std::int64_t key = 0;

  // The word count covers the whole command, file and database included, so it must be at least 2
  // for the indexing below. Each failure has already been reported when false comes back.
  bool Open(const COptions& options, std::size_t words, const char* usage) {
    if (!Need(options, words, usage)) return false;
    file = OpenFile(options.Words()[0]);
    if (!file) return false;
    const auto db = file->FindDatabase(options.Words()[1]);
    if (!db) {
      Fail("el handheld no tiene la base de datos " + options.Words()[1]);
      return false;
    }
    key = db->key;
    return true;
  }
};

std::optional<std::uint32_t> RecordId(const std::string& text) {
  const auto id = ParseNumber(text);
  // The range is checked on the wide number before narrowing: 4294967295 is the highest id
  // accepted, while 4294967296 would become 0 in 32 bits. Zero itself is refused.
  if (!id || *id <= 0 || *id > 0xFFFFFFFFLL) {
    Fail("identificador de registro mal escrito: " + text);
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*id);
}

std::optional<std::int16_t> Category(const std::string& text) {
  const auto category = ParseNumber(text);
  // Categories are signed 16-bit numbers. Without this test 40000 would turn into -25536 in the
  // cast.
  if (!category || *category < -32768 || *category > 32767) {
    Fail("categoría mal escrita: " + text);
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*category);
}

// The creator and id of a preference block, from the words at 1 and 2.
bool PreferenceKey(const COptions& options, std::uint32_t& creator, std::uint16_t& id) {
  // Callers run Need with a count of 3 first, since words 1 and 2 are read unchecked here. Both
  // outputs are written only on success.
  const auto c = ParseNumberOrCode(options.Words()[1]);
  const auto i = ParseNumber(options.Words()[2]);
  if (!c || !i || *i < 0 || *i > 0xFFFF) {
    Fail("creador o identificador de preferencias mal escrito");
    return false;
  }
  creator = *c;
  id = static_cast<std::uint16_t>(*i);
  return true;
}

// Reads the value from its highest byte down: 0x6D61696C gives "mail". One byte outside printable
// ASCII switches the whole value to hexadecimal, so 0x6D610001 is shown as "0x6D610001" and never
// as a mixture.
std::string Code(std::uint32_t value) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(value >> shift);
    if (c < 0x20 || c > 0x7E) {
      char number[16];
      std::snprintf(number, sizeof number, "0x%08X", value);
      return number;
    }
    text += c;
  }
  return text;
}

int Done(bool ok, const std::string& failure) { return ok ? 0 : Fail(failure); }

}  // namespace

// Returns the status it was given, so a command can report and finish in one return statement.
// Messages go to the error stream, which keeps standard output for data.
int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "syncmgr: %s\n", message.c_str());
  return status;
}

// The value -1 in high means that no first digit is waiting. "4a 4B" gives the bytes 74 and 75.
// Blanks are skipped even between the two digits of a pair. An empty text is valid and gives no
// bytes; after a failure, bytes still holds the pairs decoded so far.
bool ParseHex(const std::string& text, std::string& bytes) {
  bytes.clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  // A digit left without its partner makes the text invalid, as in "4a4".
  return high < 0;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned type matters: a negative char from 0x80 up would index outside the digit table.
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

int NewHandheldCommand(const COptions& options) {
  if (!Need(options, 1, "new-handheld FILE")) return 1;
  const std::string path = options.Words()[0];
  // Tested first because Open is called with true below, where OpenFile passes false, and a file
  // already there must not reach that call.
  if (std::filesystem::exists(path)) return Fail(path + " ya existe");
  std::string error;
  if (!CHandheldFile::Open(path, true, &error)) return Fail(error);
  std::printf("Handheld creado: %s\n", path.c_str());
  return 0;
}

int CreateDatabaseCommand(const COptions& options) {
  if (!Need(options, 2, "create-db FILE NAME")) return 1;
  const auto creator = ParseNumberOrCode(options.Value("creator", "mail"));
  const auto type = ParseNumberOrCode(options.Value("type", "DATA"));
  const auto card = ParseNumber(options.Value("card", "0"));
  // The card is limited before it is narrowed to 8 bits, where 256 would become 0.
  if (!creator || !type || !card || *card < 0 || *card > 255) return Fail("número o código mal escrito");
  const std::string name = options.Words()[1];
  // The length is counted in bytes, so an accented letter in UTF-8 uses two of the 31.
  if (name.empty() || name.size() > 31) return Fail("el nombre de una base de datos tiene de 1 a 31 caracteres");
  auto file = OpenFile(options.Words()[0]);
  if (!file) return 1;
  // Looked up beforehand so that a duplicate name gets a message of its own.
  if (file->FindDatabase(name)) return Fail("la base de datos " + name + " ya existe");
  return Done(file->CreateDatabase(name, *creator, *type, static_cast<std::uint8_t>(*card)).has_value(),
              file->LastError());
}

int ListDatabasesCommand(const COptions& options) {
  if (!Need(options, 1, "databases FILE")) return 1;
  auto file = OpenFile(options.Words()[0]);
  if (!file) return 1;
  std::printf("nombre\tcreador\ttipo\ttarjeta\tregistros\n");
  // The last column is found by fetching the records of each database and counting them.
  for (const CmDatabaseInfo& db : file->Databases())
    std::printf("%s\t%s\t%s\t%u\t%zu\n", db.name.c_str(), Code(db.creator).c_str(), Code(db.type).c_str(),
                static_cast<unsigned>(db.card), file->Records(db.key).size());
  return 0;
}

int ListRecordsCommand(const COptions& options) {
  CDatabaseArgs args;
  if (!args.Open(options, 2, "list FILE DB")) return 1;
  std::printf("id\tcategoría\tmarcas\tbytes\tdatos\n");
  for (const CmRecord& record : args.file->Records(args.key))
    std::printf("%u\t%d\t%s\t%zu\t%s\n", record.id, record.category, Marks(record.attributes).c_str(),
                record.data.size(), ToHex(AsText(record.data)).c_str());
  return 0;
}

int GetRecordCommand(const COptions& options) {
  CDatabaseArgs args;
  if (!args.Open(options, 3, "get FILE DB ID")) return 1;
  const auto id = RecordId(options.Words()[2]);
  if (!id) return 1;
  const auto record = args.file->RecordById(args.key, *id);
  if (!record) return Fail("no existe el registro " + options.Words()[2]);
  std::printf("%s\n", ToHex(AsText(record->data)).c_str());
  return 0;
}

int AddRecordCommand(const COptions& options) {
  CDatabaseArgs args;
  CmBytes bytes;
  if (!args.Open(options, 3, "add FILE DB CATEGORY (--hex BYTES | --file PATH)")) return 1;
  const auto category = Category(options.Words()[2]);
  // The data is read only after the file, the database and the category have been accepted, so the
  // first mistake is the only one reported.
  if (!category || !ReadBytes(options, bytes)) return 1;
  const auto id = args.file->UserAdd(args.key, *category, bytes);
  if (!id) return Fail(args.file->LastError());
  // Prints the new id alone, ready to be passed to get, change, move or delete.
  std::printf("%u\n", *id);
  return 0;
}

int ChangeRecordCommand(const COptions& options) {
  CDatabaseArgs args;
  CmBytes bytes;
  if (!args.Open(options, 3, "change FILE DB ID (--hex BYTES | --file PATH)")) return 1;
  const auto id = RecordId(options.Words()[2]);
  if (!id || !ReadBytes(options, bytes)) return 1;
  // A false from UserChange is reported as a missing record, whatever lies behind it.
  return Done(args.file->UserChange(args.key, *id, bytes), "no existe el registro " + options.Words()[2]);
}

int MoveRecordCommand(const COptions& options) {
  CDatabaseArgs args;
  if (!args.Open(options, 4, "move FILE DB ID CATEGORY")) return 1;
  const auto id = RecordId(options.Words()[2]);
  // The category is parsed only when the id was good, so two bad words give one message. The test
  // below then covers both values.
  const auto category = id ? Category(options.Words()[3]) : std::nullopt;
  if (!category) return 1;
  return Done(args.file->UserMove(args.key, *id, *category), "no existe el registro " + options.Words()[2]);
}

int DeleteRecordCommand(const COptions& options) {
  CDatabaseArgs args;
  if (!args.Open(options, 3, "delete FILE DB ID")) return 1;
  const auto id = RecordId(options.Words()[2]);
  if (!id) return 1;
  return Done(args.file->UserDelete(args.key, *id), "no existe el registro " + options.Words()[2]);
}

int ListPreferencesCommand(const COptions& options) {
  if (!Need(options, 1, "prefs FILE")) return 1;
  auto file = OpenFile(options.Words()[0]);
  if (!file) return 1;
  std::printf("creador\tid\tbytes\tdatos\n");
  for (const CmPreference& pref : file->Preferences())
    std::printf("%s\t%u\t%zu\t%s\n", Code(pref.creator).c_str(), static_cast<unsigned>(pref.id), pref.data.size(),
                ToHex(AsText(pref.data)).c_str());
  return 0;
}

int GetPreferenceCommand(const COptions& options) {
  std::uint32_t creator = 0;
  std::uint16_t id = 0;
  // The order of the two tests matters: Need proves that the words exist before PreferenceKey
  // indexes them.
  if (!Need(options, 3, "get-pref FILE CREATOR ID") || !PreferenceKey(options, creator, id)) return 1;
  auto file = OpenFile(options.Words()[0]);
  if (!file) return 1;
  const auto block = file->Preference(creator, id);
  if (!block) return Fail("no existe ese bloque de preferencias");
  std::printf("%s\n", ToHex(AsText(*block)).c_str());
  return 0;
}

int SetPreferenceCommand(const COptions& options) {
  std::uint32_t creator = 0;
  std::uint16_t id = 0;
  CmBytes bytes;
  // Key and data are both parsed before the file is opened, so a mistyped command never touches
  // it.
  if (!Need(options, 3, "set-pref FILE CREATOR ID (--hex BYTES | --file PATH)") ||
      !PreferenceKey(options, creator, id) || !ReadBytes(options, bytes))
    return 1;
  auto file = OpenFile(options.Words()[0]);
  if (!file) return 1;
  return Done(file->SetPreference(creator, id, bytes), file->LastError());
}

int DeletePreferenceCommand(const COptions& options) {
  std::uint32_t creator = 0;
  std::uint16_t id = 0;
  if (!Need(options, 3, "delete-pref FILE CREATOR ID") || !PreferenceKey(options, creator, id)) return 1;
  auto file = OpenFile(options.Words()[0]);
  if (!file) return 1;
  return Done(file->RemovePreference(creator, id), "no existe ese bloque de preferencias");
}
