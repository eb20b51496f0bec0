// The built conduit library run by syncmgr, as a person would run it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/project_dirs.h"
#include "test_support/shell.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The library under test is not linked here: its path goes to syncmgr, or to nm in the test of its
// exports.
std::string Conduit() { return BuildPath("lib/libMevo20.so"); }

// A user folder "U" (its conduit folder is "U/mail/"), and syncmgr.
class SyncManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no command runs with a path
    // built from an empty folder name.
    ASSERT_FALSE(BuildDir().empty()) << "the build folder is unknown";
    // The folder starts without sync.ini and without a handheld. A test that needs either creates
    // it, and since each test gets a fixture of its own, nothing carries over.
    fs::create_directories(m_dir.Root() / "U" / "mail");
  }

  // Without a display or a terminal to answer: a dialog cannot be shown and
  // nothing waits for a person.
  Outcome Syncmgr(const std::vector<std::string>& args) const {
    // Both display variables are removed for this one command, so the result does not depend on
    // the desktop the tests run from. Each argument is quoted, so paths with spaces reach syncmgr
    // whole.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(BuildPath("bin/syncmgr"));
    for (const std::string& arg : args) command += " " + Quote(arg);
    return Shell(command + " </dev/null");
  }
  // The extra options follow the fixed ones, so a test names just what differs from a plain run.
  Outcome Run(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"run", "--conduit", Conduit(), "--user", User()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Syncmgr(args);
  }
  std::string User() const { return m_dir.Path("U"); }
  std::string Handheld() const { return m_dir.Path("U/handheld.db"); }
  std::string Read(const std::string& name) const { return m_dir.Read(name); }
  void Write(const std::string& name, const std::string& text) const { m_dir.Write(name, text); }
  bool Exists(const std::string& name) const { return fs::exists(m_dir.Root() / name); }

  TestDir m_dir;
};

TEST(ConduitLibrary, ExportsExactlyTheFourEntryPoints) {
  // Defined symbols are listed as address, type and name, which is why the loop can read three
  // words at a time. Undefined ones have no address and would shift the columns, so the option
  // leaves them out.
  const Outcome nm = Shell("nm -D --defined-only " + Quote(Conduit()));
  ASSERT_EQ(nm.status, 0) << nm.output;
  std::set<std::string> names;
  std::istringstream lines(nm.output);
  std::string address, type, name;
  while (lines >> address >> type >> name) names.insert(name);
  // Comparing whole sets fails for a missing entry point and equally for a symbol exported by
  // accident.
  EXPECT_EQ(names, (std::set<std::string>{"ConfigureConduit", "GetConduitName", "GetConduitVersion", "OpenConduit"}));
}

TEST_F(SyncManager, OpenConduitBeforeTheVersionWasAskedDoesNothing) {
  // This option makes syncmgr go straight to OpenConduit. The library answers -1, and syncmgr
  // turns that refusal into exit status 3.
  const Outcome run = Run({"--skip-version"});
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_TRUE(Contains(run.output, "OpenConduit: -1\n")) << run.output;
  EXPECT_TRUE(Contains(run.output, "syncmgr: el conducto ha rechazado la sincronización (OpenConduit -1): no se le "
                                   "ha pedido la versión\n"))
      << run.output;
  // The version number would appear here if it had been asked for, so its absence shows that the
  // option took effect.
  EXPECT_FALSE(Contains(run.output, "0x101"));
  EXPECT_FALSE(Exists("U/sync.ini")) << "not even the settings were looked at";
  EXPECT_EQ(Read("U/sync.log"), "");
}

// The first run finds no settings, reports status 6 and leaves a file with Activate=0; the second
// finds that file and ends with status 0. The library returns 0 from OpenConduit both times, so
// the difference lies in the exit status and the log.
TEST_F(SyncManager, MissingSettingsAreLoggedAndCreatedInactive) {
  const Outcome run = Run();
  EXPECT_EQ(run.status, 6) << run.output;
  EXPECT_TRUE(Contains(run.output, "syncmgr: el conducto no está configurado: falta " + User() + "/sync.ini")) << run.output;
  EXPECT_TRUE(Contains(run.output, "Versión del conducto: 0x101\nConducto: Correo\n")) << run.output;
  EXPECT_TRUE(Contains(run.output, "OpenConduit: 0\n")) << run.output;
  EXPECT_TRUE(Contains(run.output, "  [-1] \tEl conducto de Mail no está configurado correctamente.")) << run.output;

  // The log file holds single-byte text, with \xE1 and \xF3 for the accented letters, while
  // syncmgr prints the same message in UTF-8. The comparison is on exact bytes, tabs and line ends
  // included.
  EXPECT_EQ(Read("U/sync.log"),
            "-1\t--Correo\n"
            "-1\t\tEl conducto de Mail no est\xE1 configurado correctamente.  Utilice la opci\xF3n Personalizar del "
            "Administrador de Kelvane para configurar el conducto de Mail.\n");
  // The settings file is written with CR LF line ends, unlike the log.
  EXPECT_EQ(Read("U/sync.ini"), "[Mail]\r\nActivate=0\r\n");
  struct stat st {};
  ASSERT_EQ(stat(m_dir.Path("U/sync.ini").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds. What remains must be read and write
  // for the owner and nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Uses the file the first run has just written, so the two runs cannot be swapped or split into
  // separate tests.
  const Outcome again = Run();
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_TRUE(Contains(again.output, "OpenConduit: 0\n")) << again.output;
  EXPECT_TRUE(Contains(again.output, "El conducto está desactivado")) << again.output;
  EXPECT_TRUE(Contains(again.output, "(sin entradas)")) << "an inactive conduit logs nothing more";
}

TEST_F(SyncManager, InterfaceChoosesTheMailSystemAndMapiStaysLoaded) {
  // One settings text per row with the line OpenConduit must print, whether the library stays
  // loaded, and the exit status. The rows show that an inactive conduit succeeds whatever its
  // interface, that an unsupported interface gives -1 and status 3, and that the case of the
  // interface name makes no difference.
  struct Case {
    const char* settings;
    const char* result;
    bool staysLoaded;
    int exitStatus;
  } cases[] = {
      {"Activate=0\nInterface=mapi\n", "OpenConduit: 0\n", false, 0},
      {"Activate=1\nInterface=exchange\n", "OpenConduit: -1\n", false, 3},
      {"Activate=1\nInterface=\n", "OpenConduit: -1\n", false, 3},
      // Through the 16-bit thunk; without a handheld the sync manager refuses
      // the run (0x2001, not connected), and the conduit still stays loaded.
      {"Activate=1\nInterface=mapi\n", "OpenConduit: 8193\n", true, 4},
      {"Activate=1\nInterface=Mapi\n", "OpenConduit: 8193\n", true, 4},
      // VIM likewise.
      {"Activate=1\nInterface=VIM32\n", "OpenConduit: 8193\n", false, 4},
  };
  for (const Case& c : cases) {
    // Each round replaces the whole file, so no setting of the row before is left.
    Write("U/sync.ini", std::string("[Mail]\n") + c.settings);
    const Outcome run = Run();
    EXPECT_EQ(run.status, c.exitStatus) << run.output;
    EXPECT_TRUE(Contains(run.output, c.result)) << c.settings << run.output;
    // Comparing with the flag tests both directions: the line must appear for the MAPI rows that
    // are active and must be absent for the others.
    EXPECT_EQ(Contains(run.output, "Progreso: NoUnload\n"), c.staysLoaded) << c.settings << run.output;
    EXPECT_EQ(Contains(run.output, "El conducto sigue cargado (NoUnload)."), c.staysLoaded) << c.settings;
    // A mail system without an adapter is named in the log, not passed over in silence.
    EXPECT_EQ(Contains(run.output, "no est\xC3\xA1 configurado correctamente"),
              Contains(run.output, "OpenConduit: -1\n"))
        << c.settings << run.output;
  }
}

// Every way a run can fail ends syncmgr with its own exit status and one
// line on the error stream that says why; --help lists the statuses.
TEST_F(SyncManager, EveryFailedRunExitsNonzeroWithItsReason) {
  // Active settings with a supported interface, so a run gets past the checks on settings and
  // fails for the reason its row names. The profile does not exist, which is what the last row
  // runs into.
  Write("U/sync.ini", "[Mail]\nActivate=1\nInterface=mapi32\nProfile=absent\n");
  // Two paths that exist but are no handheld, a folder and a text file, so each must get a reason
  // different from that of a missing file.
  fs::create_directories(m_dir.Root() / "folder.db");
  Write("text.db", "not a handheld");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string reason;
  } cases[] = {
      {"user folder missing", {"run", "--conduit", Conduit(), "--user", m_dir.Path("nobody")}, 1,
       "syncmgr: no existe la carpeta del usuario " + m_dir.Path("nobody") + "\n"},
      {"handheld missing", {"run", "--conduit", Conduit(), "--user", User(), "--handheld", m_dir.Path("absent.db")},
       4, "syncmgr: no se ha podido registrar la sincronización con el handheld (estado 8193): no existe " + m_dir.Path("absent.db") + "\n"},
      {"handheld is a folder",
       {"run", "--conduit", Conduit(), "--user", User(), "--handheld", m_dir.Path("folder.db")}, 4,
       "syncmgr: no se ha podido registrar la sincronización con el handheld (estado 8193): " + m_dir.Path("folder.db") +
           " es una carpeta\n"},
      {"not a handheld", {"run", "--conduit", Conduit(), "--user", User(), "--handheld", m_dir.Path("text.db")}, 4,
       "syncmgr: no se ha podido registrar la sincronización con el handheld (estado 8193): " + m_dir.Path("text.db") +
           " no es un handheld\n"},
      {"registration refused", {"run", "--conduit", Conduit(), "--user", User(), "--fail", "CmBeginRun=5"}, 4,
       "syncmgr: no se ha podido registrar la sincronización con el handheld (estado 5)\n"},
      {"the run failed", {"run", "--conduit", Conduit(), "--user", User()}, 5,
       "syncmgr: la sincronización ha fallado: Fallo al intentar conectarse al Desktop Mail System.\n"},
  };
  // The last row names no handheld and still has to get past registration to fail later, so the
  // user folder must hold one.
  ASSERT_EQ(Syncmgr({"new-handheld", Handheld()}).status, 0);
  for (const Case& c : cases) {
    const std::string command = Quote(BuildPath("bin/syncmgr"));
    std::string args;
    for (const std::string& arg : c.args) args += " " + Quote(arg);
    // The braces keep the redirection with syncmgr alone: its normal output is dropped and the
    // error stream is what remains to compare. Syncmgr() of the fixture has no place for that, so
    // the command is put together here.
    const Outcome errors = Shell("{ " + command + args + " >/dev/null; }");
    EXPECT_EQ(errors.status, c.status) << c.name << ": " << errors.output;
    // Equality instead of a search, so a second line on the error stream would fail the test too.
    EXPECT_EQ(errors.output, c.reason) << c.name;
  }

  const Outcome help = Syncmgr({"--help"});
  EXPECT_EQ(help.status, 0);
  // The spaces on both sides tie each digit to its entry in the table of statuses, so a digit
  // elsewhere in the help does not count.
  for (const char* line : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  "})
    EXPECT_TRUE(Contains(help.output, line)) << help.output;
}

// The host passes the name of its help file, and after the call the same name must be printed
// again. The library's own result is 0 here even though syncmgr ends with 1, because the call
// succeeded and just the dialog was missing.
TEST_F(SyncManager, ConfigureGivesTheHostItsHelpFileBack) {
  for (const std::string& help : {std::string("/opt/kelvane/help/kelvane.hlp"), std::string("")}) {
    const Outcome configure =
        Syncmgr({"configure", "--conduit", Conduit(), "--user", User(), "--help-file", help});
    EXPECT_EQ(configure.status, 1) << "no dialog could be shown: " << configure.output;
    EXPECT_TRUE(Contains(configure.output, "ConfigureConduit: 0\n")) << configure.output;
    EXPECT_TRUE(Contains(configure.output, "Archivo de ayuda después: " + help + "\n")) << configure.output;
    EXPECT_TRUE(Contains(configure.output, "no hay pantalla (DISPLAY) ni terminal.\n")) << "says why no dialog showed";
  }
}

// Two different causes must give two different reasons: no display named at all, and a display
// named that cannot be opened.
TEST_F(SyncManager, ConfigureSaysWhyNoDialogCouldBeShown) {
  struct Case {
    const char* environment;
    const char* reason;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY", "no hay pantalla (DISPLAY) ni terminal.\n"},
      {"env -u WAYLAND_DISPLAY DISPLAY=:9999", "no se ha podido abrir la pantalla que indica DISPLAY y no hay terminal.\n"},
  };
  for (const Case& c : cases) {
    // Syncmgr() would remove DISPLAY, which the second row has to set, so the command line is
    // written out. Input still comes from /dev/null, so no terminal can stand in for the display.
    const Outcome configure = Shell(std::string(c.environment) + " " + Quote(BuildPath("bin/syncmgr")) +
                                    " configure --conduit " + Quote(Conduit()) + " --user " + Quote(User()) + " </dev/null");
    EXPECT_EQ(configure.status, 1) << c.environment << ": " << configure.output;
    EXPECT_TRUE(Contains(configure.output, c.reason)) << c.environment << ": " << configure.output;
  }
}

// Walks one handheld file through its life by way of the command line: file, database, records,
// preferences, then the errors. Each step depends on what the earlier ones left in the file.
TEST_F(SyncManager, ScriptsTheHandheldSide) {
  ASSERT_EQ(Syncmgr({"new-handheld", Handheld()}).status, 0);
  // The same command a second time has to fail, so a script cannot wipe a handheld by creating it
  // again.
  EXPECT_EQ(Syncmgr({"new-handheld", Handheld()}).status, 1) << "an existing file is kept";
  ASSERT_EQ(Syncmgr({"create-db", Handheld(), "MailDB", "--creator", "mail", "--type", "DATA"}).status, 0);
  EXPECT_EQ(Syncmgr({"databases", Handheld()}).output, "nombre\tcreador\ttipo\ttarjeta\tregistros\nMailDB\tmail\tDATA\t0\t0\n");

  // The two records are added by the two ways of giving data, bytes in hex with spaces between the
  // pairs and the contents of a file.
  const Outcome first = Syncmgr({"add", Handheld(), "MailDB", "1", "--hex", "48 6f 6c 61 00"});
  // The length is given because the data begins with a zero byte; a string made from the literal
  // alone would end there and be empty.
  Write("record.bin", std::string("\x00\x01\x02", 3));
  const Outcome second = Syncmgr({"add", Handheld(), "MailDB", "0", "--file", m_dir.Path("record.bin")});
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(second.status, 0) << second.output;
  // The command prints the new record's id and a line end. The last character is cut off so that
  // the id can be used as an argument and in the expected listing.
  const std::string a = first.output.substr(0, first.output.size() - 1);
  const std::string b = second.output.substr(0, second.output.size() - 1);
  EXPECT_NE(a, b);

  // Moving, changing and deleting are spread over both records so that the listing can tell them
  // apart. The id in a is changed before it is deleted, and b is just moved.
  EXPECT_EQ(Syncmgr({"move", Handheld(), "MailDB", b, "3"}).status, 0);
  EXPECT_EQ(Syncmgr({"change", Handheld(), "MailDB", a, "--hex", "ff"}).status, 0);
  EXPECT_EQ(Syncmgr({"delete", Handheld(), "MailDB", a}).status, 0);
  EXPECT_EQ(Syncmgr({"get", Handheld(), "MailDB", b}).output, "000102\n");
  // A deleted record stays in the listing with its new data and the marks MD, one byte in category
  // 1. The moved one shows M, category 3 and its three bytes unchanged.
  EXPECT_EQ(Syncmgr({"list", Handheld(), "MailDB"}).output,
            "id\tcategoría\tmarcas\tbytes\tdatos\n" + a + "\t1\tMD\t1\tff\n" + b + "\t3\tM\t3\t000102\n");

  EXPECT_EQ(Syncmgr({"set-pref", Handheld(), "mail", "1", "--hex", "0001000000ff"}).status, 0);
  // The same creator written as a number: the letters m, a, i and l are 6D, 61, 69 and 6C, the
  // first in the highest byte. The preference stored under the name must be found under it.
  EXPECT_EQ(Syncmgr({"get-pref", Handheld(), "0x6D61696C", "1"}).output, "0001000000ff\n");
  EXPECT_EQ(Syncmgr({"prefs", Handheld()}).output, "creador\tid\tbytes\tdatos\nmail\t1\t6\t0001000000ff\n");
  EXPECT_EQ(Syncmgr({"delete-pref", Handheld(), "mail", "1"}).status, 0);
  // After the deletion the same query ends with status 1, so a script can tell a missing
  // preference from one that is there.
  EXPECT_EQ(Syncmgr({"get-pref", Handheld(), "mail", "1"}).status, 1);

  // Wrong commands and the part of the message that must name the cause. "abc" fails because three
  // digits do not make whole pairs, and the --fail value because it lacks the "=number" part used
  // elsewhere.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } errors[] = {
      {{"list", Handheld(), "NoDB"}, "no tiene la base de datos NoDB"},
      {{"add", Handheld(), "MailDB", "1", "--hex", "abc"}, "pares de cifras"},
      {{"add", Handheld(), "MailDB", "1"}, "--hex o --file"},
      {{"delete", Handheld(), "MailDB", "999999"}, "no existe el registro 999999"},
      {{"list", m_dir.Path("absent.db"), "MailDB"}, "no existe el archivo"},
      {{"run", "--conduit", Conduit(), "--user", User(), "--fail", "CmWriteRecord"}, "fallo mal escrito"},
      {{"run", "--conduit", m_dir.Path("absent.so"), "--user", User()}, "no se ha podido cargar el conducto"},
  };
  for (const Case& c : errors) {
    const Outcome outcome = Syncmgr(c.args);
    EXPECT_EQ(outcome.status, 1) << c.message;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << outcome.output;
  }
}

}  // namespace

namespace {

// A "mail.dat" of one message, assembled by hand: record id 7, mail id "m1",
// category 0, subject "Año", then the file is cut inside the sender's name.
std::string OneMessageStoreCutShort() {
  // Writes the lowest byte first: 7 becomes 07 00 00 00. The braces build a string of exactly four
  // characters, so zero bytes are kept.
  auto le32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The count of messages comes first, then the fields of the message. The text has its length in
  // one byte before it, so these parts take 4 + 4 + 3 + 5 * 4 = 31 bytes.
  std::string bytes = le32(1) + le32(7) + "\x02m1" + le32(0) + le32(1) + le32(0) + le32(1) + le32(0);
  // The literal is split after \x03 because 'A' is a hex digit and would be read as part of the
  // escape. The length 4 covers the count byte and three letters, which brings the total to 35.
  bytes += std::string("\x03" "A\xF1o", 4);
  // Three more bytes make 38. Reading stops at 36, just after the length byte, where 5 bytes are
  // claimed and 2 are left.
  bytes += "\x05" "Ma";  // sender name claims 5 bytes, the file holds 2
  return bytes;
}

TEST_F(SyncManager, DumpsAMessageStoreAndSaysWhereADamagedOneStops) {
  // Four zero bytes are a message count of 0, a complete store with nothing in it, so the command
  // succeeds.
  Write("mail.dat", std::string("\0\0\0\0", 4));
  const Outcome empty = Syncmgr({"dump-store", m_dir.Path("mail.dat")});
  EXPECT_EQ(empty.status, 0) << empty.output;

  Write("cut.dat", OneMessageStoreCutShort());
  const Outcome cut = Syncmgr({"dump-store", m_dir.Path("cut.dat")});
  // The command fails because of the cut, yet what was read before it, the id and the subject,
  // must still be printed.
  EXPECT_EQ(cut.status, 1) << cut.output;
  EXPECT_TRUE(Contains(cut.output, "Año")) << cut.output;  // shown in UTF-8
  EXPECT_TRUE(Contains(cut.output, "m1")) << cut.output;
  EXPECT_TRUE(Contains(cut.output, "stopped at byte")) << cut.output;

  EXPECT_EQ(Syncmgr({"dump-store"}).status, 1);
}

// The conduit's own program lists the texts as stored (1252) and repeats
// where and why it stopped in one line on its error stream.
TEST_F(SyncManager, DumpProgramListsTheStoredBytesAndSaysWhyItStopped) {
  const std::string program = Quote(BuildPath("bin/dump_store"));
  Write("cut.dat", OneMessageStoreCutShort());
  const std::string cut = Quote(m_dir.Path("cut.dat"));

  // Here the error stream is dropped, so the text compared is the listing alone; the next command
  // does the reverse.
  const Outcome listing = Shell("{ " + program + " " + cut + " 2>/dev/null; }");
  EXPECT_EQ(listing.status, 1) << listing.output;
  // The single byte \xF1 has to come through as stored, where syncmgr's dump-store shows the same
  // letter in UTF-8.
  EXPECT_TRUE(Contains(listing.output, "m_strSubject: \"A\xF1o\"\n")) << listing.output;
  EXPECT_TRUE(Contains(listing.output, "\nstopped at byte 36 of 38:")) << listing.output;

  const Outcome reason = Shell("{ " + program + " " + cut + " >/dev/null; }");
  // The position matches the built file: 31 bytes of fields, 4 of subject and 1 of length make 36
  // of 38. The message being read is counted from 1, while the one cut short does not count as
  // read.
  EXPECT_EQ(reason.output,
            "dump_store: stopped at byte 36 of 38: the file ends inside message 1 after m_strSubject; "
            "0 of 1 messages read\n");

  Write("mail.dat", std::string("\0\0\0\0", 4));
  const Outcome whole = Shell("{ " + program + " " + Quote(m_dir.Path("mail.dat")) + " >/dev/null; }");
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.output, "") << "nothing on the error stream";

  const Outcome usage = Shell(program);
  // A missing argument has status 2 here, apart from the 1 of a damaged store; syncmgr's own
  // dump-store answers 1 in both cases.
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.output, "dump_store: uso: dump_store MAIL.DAT\n");
}

// dump-store runs the program beside syncmgr's own binary: a syncmgr
// without one fails, whatever the search path or the current folder hold.
TEST_F(SyncManager, DumpStoreRunsOnlyTheProgramBesideSyncmgr) {
  fs::create_directories(m_dir.Root() / "alone");
  // The copy stands in a folder without dump_store, which is the condition under test.
  fs::copy_file(BuildPath("bin/syncmgr"), m_dir.Root() / "alone" / "syncmgr");
  Write("mail.dat", std::string("\0\0\0\0", 4));
  const std::string bin = Quote(BuildPath("bin"));
  // The real dump_store is put within reach in two ways, as the current folder and as the first
  // entry of PATH. The run can fail as expected only if syncmgr uses neither of them.
  const Outcome run = Shell("cd " + bin + " && PATH=" + bin + ":\"$PATH\" " + Quote(m_dir.Path("alone/syncmgr")) +
                            " dump-store " + Quote(m_dir.Path("mail.dat")));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(Contains(run.output, "syncmgr: no se puede ejecutar " + m_dir.Path("alone/dump_store"))) << run.output;
  // A listing would contain this word, so its absence shows that no other dump_store was run in
  // place of the missing one.
  EXPECT_FALSE(Contains(run.output, "messages:")) << run.output;
}

}  // namespace
