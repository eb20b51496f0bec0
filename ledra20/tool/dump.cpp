// ledra dump: the library's own comma-separated dump of the rows.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "commands.h"
#include "exit_codes.h"
#include "os/host_ext.h"
#include "table_kinds.h"
#include "text.h"

namespace ledra_tool {

namespace {

namespace fs = std::filesystem;

// A folder only this user can enter, made new (never one that was there), and
// removed with what it holds.
class CPrivateFolder {
 public:
  // Tries up to 16 random names. create_directory returns false when the name already exists, so a
  // folder made by someone else is never taken over. If no attempt works m_Path stays empty, and
  // the caller must test Path() before use.
  CPrivateFolder() {
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; attempt < 16 && m_Path.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path(error) / ("ledra-" + Hex(random(), 8));
      if (!error && fs::create_directory(candidate, error) && !error) m_Path = candidate;
    }
    if (!m_Path.empty()) fs::permissions(m_Path, fs::perms::owner_all, fs::perm_options::replace, error);
  }
  ~CPrivateFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) fs::remove_all(m_Path, ignored);
  }
  // A copy would hold the same path, and the first of the two to be destroyed would remove the
  // folder under the other.
  CPrivateFolder(const CPrivateFolder&) = delete;
  CPrivateFolder& operator=(const CPrivateFolder&) = delete;

  const fs::path& Path() const { return m_Path; }

 private:
  fs::path m_Path;
};

}  // namespace

int DumpCommand(const CArgs& args) {
  const std::string& path = args.words[0];
  COpenedTable opened;
  if (const int status = OpenTable(path, opened); status != eExitOk) return status;

  if (args.words.size() == 2) {
    const std::string& out = args.words[1];
    std::error_code same;
    // When the output does not exist yet, equivalent reports an error through `same` and returns
    // false, so a new file passes this test.
    if (fs::equivalent(path, out, same)) return Fail(eExitFileError, out + " es la tabla misma; el volcado va a otro fichero");
    opened.table->DumpRecords(out.c_str(), 0);
    if (!fs::exists(out)) return Fail(eExitFileError, "no se puede escribir " + out);
    return eExitOk;
  }

  // Declared before the stream that reads the dump, so it is destroyed after it: the file is
  // closed by the time its folder is removed. Each return below removes the folder too.
  CPrivateFolder folder;
  if (folder.Path().empty()) return Fail(eExitFileError, "no se puede crear una carpeta temporal");
  const fs::path dump = folder.Path() / "volcado.csv";
  opened.table->DumpRecords(dump.string().c_str(), 0);
  std::ifstream in(dump, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The dump is code page 1252; a terminal shows UTF-8.
  const std::string text = IsTerminal(stdout) ? cp1252::ToUtf8(bytes.str()) : bytes.str();
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Output is buffered, so a full disk or a closed pipe may show up only at this flush.
  return std::fflush(stdout) == 0 ? eExitOk : Fail(eExitFileError, "no se puede escribir la salida");
}

}  // namespace ledra_tool
