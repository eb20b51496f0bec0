// ledra as people run it: real processes on table files that the library
// writes, their output, their exit status and the files they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/ctime.h"
#include "os/host_ext.h"
#include "tables/address_record.h"
#include "tables/address_table.h"
#include "tables/datebook_record.h"
#include "tables/memo_record.h"
#include "tables/memo_table.h"
#include "tables/todo_record.h"
#include "tables/todo_table.h"
#include "test_support/shell.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"

namespace {

// Used both for this process and for the ledra processes it starts, so times written here and
// offsets printed there agree: +02:00 in summer, +01:00 in winter.
constexpr const char* kZone = "Europe/Madrid";

// The date is read as local time, so it means Madrid time only while a fixture's m_zone is in
// place.
long At(int year, int month, int day, int hour = 0, int minute = 0) {
  return static_cast<long>(CTime(year, month, day, hour, minute, 0).GetTime());
}

// The literals here are UTF-8, while tables hold code page 1252.
CString Cp(const char* utf8) { return CString(cp1252::FromUtf8(utf8).c_str()); }

// Returns the new category's id, or -1 when the manager refuses it. The first one added to a table
// gets index 1 and id 128, as the JSON and info tests expect.
int AddCategory(CBaseTable& table, const char* name) {
  auto* category = new CCategory;
  category->SetName(Cp(name));
  if (table.GetCategoryManager()->Add(category) != eCatOk) {
    // The manager owns the category only after a successful Add; a refused one still belongs to
    // this function.
    delete category;
    return -1;
  }
  return category->GetID();
}

// Gives each test its own directory and time zone. A test builds a table with the library, saves
// it under Path, runs ledra on it as a separate process and then looks at the outcome and the
// files.
class LedraTool : public ::testing::Test {
 protected:
  LedraTool() : m_zone(kZone) {}

  // Runs ledra with the words given (each quoted for the shell) and anything
  // after them (redirections), in the tests' time zone.
  static Outcome Ledra(const std::vector<std::string>& words, const std::string& tail = "") {
    // The assignment before the program sets the zone for that one process. The tail is left
    // unquoted in the command because the shell has to interpret its redirections.
    std::string command = std::string("TZ=") + kZone + " " + Quote(KD_LEDRA);
    for (const std::string& word : words) command += " " + Quote(word);
    return Shell(command + " " + tail);
  }
  std::string Path(const std::string& name) const { return m_dir.Path(name); }
  std::string Read(const std::string& name) const { return m_dir.Read(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

 public:
  // A table of every kind that import takes, saved, with the values that are
  // hard to carry: accents, commas, quotes, line breaks, status bits, odd
  // flags, a category id without a category, dates either side of summer.
  void SaveAddressBook(const std::string& name) {
    CAddressTable table;
    const int friends = AddCategory(table, "Amigos");
    // The record starts on an empty table and is of use only after AppendBlankRecord has put it on
    // the new row. The second append moves it on, so later setters no longer touch the first row.
    CAddressRecord rec(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetRecordId(42);
    rec.SetStatus(eStatusModified);
    // Status and archive bit share one number: 2 for modified plus 128 for archived gives the 130
    // that the exports show.
    rec.SetArchiveBit(1);
    rec.SetName(Cp("Muñoz"));
    rec.SetFirst(Cp("Ángela"));
    rec.SetCompany(Cp("Dice \"hola\""));
    rec.SetAddress(Cp("Calle Mayor, 3"));
    rec.SetNote(Cp("uno\r\ndos"));
    // Labels are stored as numbers and exported as words: 7 comes out as "Móvil" and 4 as "Correo
    // elec.".
    rec.SetPhoneLabelID(1, 7);
    rec.SetPhone(1, Cp("600 000 000"));
    rec.SetPhoneLabelID(2, 4);
    rec.SetPhone(2, Cp("ana@example.org"));
    rec.SetDisplayPhone(2);
    rec.SetPrivate(1);
    rec.SetCategoryId(friends);
    // The euro sign is one byte in code page 1252 and three in UTF-8, so it shows whether text is
    // really converted both ways.
    rec.SetCustom(4, Cp("€ 5"));
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetName(Cp("Zapata"));  // never had a display phone
    // A deleted row is still exported, with status 4.
    rec.SetStatus(eStatusDeleted);
    ASSERT_EQ(table.SaveTo(Path(name).c_str()), 0);
  }

  void SaveMemoPad(const std::string& name) {
    CMemoTable table;
    const int ideas = AddCategory(table, "Ideas");
    CMemoRecord rec(table, 0);
    // Each row has its own difficulty: leading spaces with a comma, an empty text with a private
    // flag of 5, and a line feed with quotes. Category 0 is exported as "Sin archivar"; 9 belongs
    // to no category and is exported as "#9", which import has to turn back into 9.
    const struct {
      const char* text;
      int priv, category, status;
    } memos[] = {
        {"  sangría, primero", 0, ideas, eStatusNone},
        {"", 5, 0, eStatusAdded},
        {"línea\nsegunda \"entre comillas\"", 1, 9, eStatusPending},
    };
    for (const auto& m : memos) {
      ASSERT_EQ(table.AppendBlankRecord(rec), 0);
      rec.SetMemo(Cp(m.text));
      rec.SetPrivate(m.priv);
      rec.SetCategoryId(m.category);
      rec.SetStatus(m.status);
      // A chosen value, unlike the 2147483647 that a row shows when its placement is never set, as
      // in the address book.
      rec.SetPlacementPos(7);
    }
    ASSERT_EQ(table.SaveTo(Path(name).c_str()), 0);
  }

  void SaveToDoList(const std::string& name) {
    CToDoTable table;
    const int home = AddCategory(table, "Casa");
    CToDoRecord rec(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetDescription(Cp("Pagar el recibo"));
    // Midnight in summer, exported with +02:00.
    rec.SetDueDate(At(1997, 6, 10));
    rec.SetPriority(3);
    rec.SetCompleted(1);
    rec.SetCategoryId(home);
    rec.SetNote(Cp("antes del día 10"));
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetDescription(Cp("Sin fecha"));
    // Zero stands for no due date and is exported as an empty cell.
    rec.SetDueDate(0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetDescription(Cp("En invierno"));
    // A winter time with an hour and minute, exported with +01:00; a fixed offset for the zone
    // would get one of the two dated rows wrong.
    rec.SetDueDate(At(1997, 12, 24, 18, 30));
    ASSERT_EQ(table.SaveTo(Path(name).c_str()), 0);
  }

 protected:
  TestDir m_dir;

 private:
  // A member, so that the zone covers SetUp and the whole test body, including the times made with
  // At.
  TimeZoneGuard m_zone;
};

// Export, import and export again give the same CSV for every kind that
// import takes.
TEST_F(LedraTool, ExportImportExportGivesTheSameCsv) {
  const struct {
    const char* kind;
    // The tests are derived classes, and C++ does not let them form &LedraTool::SaveMemoPad for a
    // protected member; this is why the Save methods are public.
    void (LedraTool::*save)(const std::string&);
    std::vector<std::string> cells;  // some cells of the first export, as written
  } cases[] = {
      {"address",
       &LedraTool::SaveAddressBook,
       {"42,130,", "Muñoz,Ángela", "\"Dice \"\"hola\"\"\"", "Móvil,600 000 000,Correo elec.,ana@example.org",
        "\"Calle Mayor, 3\"", "\"uno\r\ndos\"", ",1,Amigos,", "€ 5,2\n", ",4,", "Zapata", ",0\n"}},
      {"memo",
       &LedraTool::SaveMemoPad,
       {"0,0,7,\"  sangría, primero\",0,Ideas\n", "0,1,7,,5,Sin archivar\n",
        "0,8,7,\"línea\nsegunda \"\"entre comillas\"\"\",1,#9\n"}},
      {"todo",
       &LedraTool::SaveToDoList,
       {"Pagar el recibo,1997-06-10T00:00:00+02:00,1,3,0,Casa,antes del día 10\n", "Sin fecha,,",
        "En invierno,1997-12-24T18:30:00+01:00,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The import goes to a new name, since it refuses to replace an existing table without
    // --force.
    const std::string table = std::string(c.kind) + ".dat", copy = std::string(c.kind) + "-copia.dat";
    (this->*c.save)(table);
    const Outcome first = Ledra({"export", Path(table), "--format", "csv"}, "> " + Quote(Path("1.csv")));
    ASSERT_EQ(first.status, 0) << first.output;
    // These cells are checked on their own because a value lost in the first export would be
    // missing from both files, and the comparison below would still pass. The commas and line ends
    // in them fix where a cell starts and stops.
    for (const std::string& cell : c.cells) EXPECT_TRUE(Contains(Read("1.csv"), cell)) << cell << "\n" << Read("1.csv");

    const Outcome import = Ledra({"import", c.kind, Path("1.csv"), Path(copy)});
    ASSERT_EQ(import.status, 0) << import.output;
    const Outcome second = Ledra({"export", Path(copy), "--format", "csv"}, "> " + Quote(Path("2.csv")));
    ASSERT_EQ(second.status, 0) << second.output;
    // The files must agree byte for byte, so a value that import drops or changes shows up here.
    EXPECT_EQ(Read("2.csv"), Read("1.csv"));
  }
}

TEST_F(LedraTool, JsonExportHoldsCategoriesAndOneObjectPerRecord) {
  SaveAddressBook("a.dat");
  const Outcome json = Ledra({"export", Path("a.dat"), "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.output;
  EXPECT_TRUE(Contains(json.output, "{\"clase\":\"address\",")) << json.output;
  // Index 1 is the first added category; index 0 is already taken, which is also why info counts
  // two categories after one is added.
  EXPECT_TRUE(Contains(json.output, "{\"indice\":1,\"id\":128,\"nombre\":\"Amigos\"}")) << json.output;
  // SaveAddressBook sets no placement, so the largest 32-bit number here is what a new row starts
  // with.
  EXPECT_TRUE(Contains(json.output, "\n{\"id\":42,\"estado\":130,\"posicion\":2147483647,\"apellido\":\"Muñoz\","))
      << json.output;
  EXPECT_TRUE(Contains(json.output, "\"nota\":\"uno\\r\\ndos\"")) << json.output;
  // The last record is followed directly by the closing brackets, with no comma, as JSON demands.
  EXPECT_TRUE(Contains(json.output, "\"telefono_visible\":0}\n]}\n")) << json.output;
}

// A mistake in the CSV is named by line and column, and no table is written.
TEST_F(LedraTool, ImportRefusesBadInputAndWritesNothing) {
  const struct {
    const char* what;
    const char* kind;
    std::string csv;
    int status;
    const char* message;
  } cases[] = {
      {"a number", "todo", "descripcion,prioridad\nuno,1\ndos,alta\n", 3, "línea 3, columna 2 (prioridad)"},
      {"a column the kind lacks", "memo", "texto,privado,apellido\n", 3, "línea 1, columna 3: «apellido»"},
      {"a column twice", "memo", "texto,texto\n", 3, "línea 1, columna 2: la columna «texto» ya está"},
      {"too few cells", "memo", "texto,privado\nhola\n", 3, "línea 2, hay 1 columnas y la cabecera tiene 2"},
      {"an open quote", "memo", "texto\n\"sin cerrar\n", 3, "línea 2, columna 1: faltan las comillas"},
      {"a character outside code page 1252", "memo", "texto\nok\nω\n", 3, "línea 3, columna 1 (texto)"},
      {"a date", "todo", "vencimiento\n1997-02-30\n", 3, "línea 2, columna 1 (vencimiento)"},
      {"a phone label", "address", "etiqueta1\nBuscapersonas\nSatélite\n", 3, "línea 3, columna 1 (etiqueta1)"},
      {"a display phone", "address", "telefono_visible\n6\n", 3, "línea 2, columna 1 (telefono_visible)"},
      {"a kind import does not make", "datebook", "descripcion\n", 2, "address, memo o todo"},
  };
  for (const auto& c : cases) {
    m_dir.Write("in.csv", c.csv);
    const Outcome outcome = Ledra({"import", c.kind, Path("in.csv"), Path("out.dat")});
    EXPECT_EQ(outcome.status, c.status) << c.what << ": " << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << c.what << ": " << outcome.output;
    // Exactly one line feed means a single message, without a second complaint or the usage text.
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << c.what << ": " << outcome.output;
    // The same name serves every case, so a table left by one case would also fail the ones after
    // it.
    EXPECT_FALSE(Exists("out.dat")) << c.what;
  }
}

TEST_F(LedraTool, ImportReplacesAnExistingTableOnlyWhenForced) {
  m_dir.Write("in.csv", "texto\nhola\n");
  // Not a table at all: the refusal must rest on the file being there, not on what it holds.
  m_dir.Write("out.dat", "antes");
  const Outcome refused = Ledra({"import", "memo", Path("in.csv"), Path("out.dat")});
  EXPECT_EQ(refused.status, 4) << refused.output;
  EXPECT_EQ(Read("out.dat"), "antes");
  const Outcome forced = Ledra({"import", "memo", Path("in.csv"), Path("out.dat"), "--force"});
  EXPECT_EQ(forced.status, 0) << forced.output;
  // Opened with the library rather than ledra, which shows that the forced file is a real table.
  // The header is not a record, so one text line gives a count of 1.
  CMemoTable table;
  ASSERT_EQ(table.OpenFrom(Path("out.dat").c_str()), 0);
  EXPECT_EQ(table.GetRecordCount(), 1);
}

// Byte offsets in a memo pad file with one row, counted from its layout:
// signature (4), file name (1 + its length), empty table string (1), no
// categories (8), schema (5 x 4 + 2 + 6 x 2), slot count (4), then id,
// status and placement (8 each) before the text field.
class LedraCheck : public LedraTool {
 protected:
  void SetUp() override {
    CMemoTable table;
    CMemoRecord rec(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetMemo("abc");
    ASSERT_EQ(table.SaveTo(Path("m.dat").c_str()), 0);
    m_good = Read("m.dat");
    // The file holds the path it was saved under, so every later offset depends on the length of
    // the temporary directory's name and has to be computed at run time.
    const std::size_t name = Path("m.dat").size();
    // The 34 is the schema's 20 + 2 + 12 bytes. With a path of 20 characters the slot count is at
    // 4 + 1 + 20 + 1 + 8 + 34 = 68.
    m_slotCount = 4 + 1 + name + 1 + 8 + 34;
    // Past the 4-byte slot count and three fields of 8 bytes: 68 + 4 + 24 = 96 in the same
    // example.
    m_text = m_slotCount + 4 + 24;
    // The text field has two 4-byte numbers, a length byte and the three letters of "abc", so the
    // next field starts at 96 + 12 = 108.
    m_private = m_text + 4 + 4 + 1 + 3;
    // The private flag and the category remain, 8 bytes each. If the layout ever differs from this
    // count, the test stops here instead of damaging the wrong bytes.
    ASSERT_EQ(m_good.size(), m_private + 16);
  }
  std::string m_good;
  std::size_t m_slotCount = 0, m_text = 0, m_private = 0;
};

TEST_F(LedraCheck, NamesTheFirstProblemAndItsByteOffset) {
  // Works on a copy, so each case starts from the sound file and has one change.
  auto with = [&](std::size_t at, char byte) {
    std::string bytes = m_good;
    bytes[at] = byte;
    return bytes;
  };
  // The message has two positions: the byte where reading stopped, and the byte where the field
  // being read began. These two strings hold the second.
  const std::string text = "fila 1, columna 3 «texto», texto, desde el byte " + std::to_string(m_text);
  const std::string flag = "fila 1, columna 4 «privado», sí/no, desde el byte " + std::to_string(m_private);
  // Status 1 means that the file cannot be read, 5 that it reads but something is wrong. A text
  // length of 200 fails right after the length byte, at m_text + 9, because far fewer bytes
  // follow. For the slot count of 7, a seventh 8-byte field is added so that every field reads and
  // only the whole-row rule fails; its length is given explicitly because it contains zero bytes.
  const struct {
    const char* what;
    std::string bytes;
    int status;
    std::string message;
  } cases[] = {
      {"sound", m_good, 0, "bloc de notas sana: 1 filas, 1 categorías"},
      {"another signature", with(3, 'X'), 1, "byte 0: la firma 0x58500100"},
      {"a text longer than the file", with(m_text + 8, char(200)), 1,
       "byte " + std::to_string(m_text + 9) + ": el fichero se acaba antes de lo que dice su contenido (leyendo " + text},
      {"a field of another kind", with(m_private, 5), 1,
       "byte " + std::to_string(m_private + 4) + ": un valor no es el que cabe aquí (leyendo " + flag},
      {"cut inside a field", m_good.substr(0, m_text + 6), 1,
       "byte " + std::to_string(m_text + 4) + ": el fichero se acaba"},
      {"bytes after the last field", m_good + "xyz", 5,
       "byte " + std::to_string(m_good.size()) + ": hay 3 bytes tras el último campo"},
      {"a slot count that is not whole rows", with(m_slotCount, 7) + std::string("\x01\0\0\0\0\0\0\0", 8), 5,
       "byte " + std::to_string(m_slotCount) + ": el fichero cuenta 7 campos, que no son filas enteras de 6"},
      {"too short for a signature", "AB", 1, "byte 2: el fichero se acaba antes de la firma"},
  };
  for (const auto& c : cases) {
    m_dir.Write("d.dat", c.bytes);
    const Outcome outcome = Ledra({"check", Path("d.dat")});
    EXPECT_EQ(outcome.status, c.status) << c.what << ": " << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << c.what << ": " << outcome.output;
  }
}

TEST_F(LedraCheck, OtherCommandsSendDamagedFilesToCheck) {
  // The cut comes well after the signature, so ledra still knows the file as a memo pad and fails
  // only when it loads the rows.
  m_dir.Write("d.dat", m_good.substr(0, m_text + 6));
  for (const char* command : {"info", "dump", "export"}) {
    std::vector<std::string> words = {command, Path("d.dat")};
    // Without a format, export would stop with status 2 for wrong use and never reach the damaged
    // file.
    if (std::string(command) == "export") words.insert(words.end(), {"--format", "csv"});
    const Outcome outcome = Ledra(words);
    EXPECT_EQ(outcome.status, 1) << command << ": " << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "está dañado")) << command << ": " << outcome.output;
  }
  // A missing file is a file error, status 4, and not a damaged table, status 1.
  const Outcome missing = Ledra({"info", Path("nada.dat")});
  EXPECT_EQ(missing.status, 4) << missing.output;
}

TEST_F(LedraTool, InfoCountsRowsByStatus) {
  CMemoTable table;
  AddCategory(table, "Ideas");
  CMemoRecord rec(table, 0);
  for (int status : {0, 1, 2, 4, 2}) {
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetStatus(status);
  }
  // The record is still on the last row, whose status is 2. That row must count both as modified
  // and as archived, so the archived number overlaps the others, which alone add up to 5.
  rec.SetArchiveBit(1);
  ASSERT_EQ(table.SaveTo(Path("m.dat").c_str()), 0);
  const Outcome info = Ledra({"info", Path("m.dat")});
  ASSERT_EQ(info.status, 0) << info.output;
  // The spaces pad each column name to the same width: 5 + 16 and 7 + 14 are both 21, so the types
  // line up.
  const std::string lines[] = {
      "clase: bloc de notas (memo, firma 0x4D500100)\n",
      "columnas: 6\n",
      "   3  texto" + std::string(16, ' ') + "texto\n",
      "   4  privado" + std::string(14, ' ') + "sí/no\n",
      "categorías: 2\n",
      "   1  id 128  Ideas\n",
      "filas: 5 (sin cambios 1, añadidas 1, modificadas 2, borradas 1, pendientes 0; archivadas 1)\n",
  };
  for (const std::string& line : lines)
    EXPECT_TRUE(Contains(info.output, line)) << line << "\n" << info.output;
}

TEST_F(LedraTool, DumpIsTheLibrarysDump) {
  SaveAddressBook("a.dat");
  CAddressTable table;
  ASSERT_EQ(table.OpenFrom(Path("a.dat").c_str()), 0);
  // The library's own dump is the reference for both ways of calling the command, to standard
  // output and to a named file.
  table.DumpRecords(Path("library.csv").c_str(), 0);
  ASSERT_EQ(Ledra({"dump", Path("a.dat")}, "> " + Quote(Path("stdout.csv"))).status, 0);
  ASSERT_EQ(Ledra({"dump", Path("a.dat"), Path("out.csv")}).status, 0);
  EXPECT_EQ(Read("stdout.csv"), Read("library.csv"));
  EXPECT_EQ(Read("out.csv"), Read("library.csv"));
  // Dumping a table onto itself is refused, since the output would replace the source.
  EXPECT_EQ(Ledra({"dump", Path("a.dat"), Path("a.dat")}).status, 4);
}

// A date book for June 2011: a payment on the 4th of every month from
// Monday 30 May, a Monday meeting ending on the 27th without the 13th, a
// trip, a yearly untimed saint's day, and a deleted weekly row.
TEST_F(LedraTool, OccurrencesListsTheDateBookBetweenTwoDates) {
  CDateBkTable table;
  CDateBkRecord rec(table, 0);
  // Leaves the record on the new row, so the repeat rule, flag or status set after a call belongs
  // to that row.
  auto add = [&](const char* what, long start) {
    // A failed ASSERT inside the lambda returns from the lambda only, and the test goes on.
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetDescription(Cp(what));
    rec.SetStartTime(start);
  };
  add("cuota", At(2011, 5, 30, 10));
  // Day 4, every month, without an earlier end than the latest date, which is printed as
  // 2031-12-31. The start, 30 May, is not on the rule's day: the first occurrence is 4 June, at
  // the start's 10:00.
  rec.SetRepMonthlyByDate(CDateOfMonth(4, 1, maxDate()));
  add("reunión", At(2011, 6, 6, 9, 30));
  // The days are a bit mask, here with Monday's bit alone. The end is at 12:00 on the 27th, so the
  // 09:30 meeting that day still takes place.
  rec.SetRepWeekly(CWeekly(1 << eMonday, 1, At(2011, 6, 27, 12)));
  // The exception is given as midnight and still matches the 09:30 meeting, because the day
  // decides. The occurrence stays in the list with a mark.
  rec.AddException(At(2011, 6, 13));
  add("viaje", At(2011, 6, 15, 8));
  add("santo", At(2011, 6, 24));
  rec.SetUnTimedFlag(1);
  // The rule names 1 January, but the occurrence expected is 24 June: the day and month come from
  // the row's start.
  rec.SetRepYearlyByDate(CDateOfYear(eJanuary, 1, 1, maxDate()));
  add("borrada", At(2011, 6, 1, 12));
  rec.SetRepDaily(CDayName(eMonday, 1, maxDate()));
  // Its daily rule would fill the whole month, so any "borrada" line would show that deleted rows
  // are not skipped.
  rec.SetStatus(eStatusDeleted);
  // Just past the last day asked for, so it must not appear.
  add("julio", At(2011, 7, 1, 12));
  ASSERT_EQ(table.SaveTo(Path("agenda.dat").c_str()), 0);

  const Outcome outcome = Ledra({"occurrences", Path("agenda.dat"), "2011-06-01", "2011-06-30"});
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  // The whole text is compared, which also fixes the order: occurrences of different rows are
  // mixed by time and do not follow the table.
  EXPECT_EQ(outcome.output,
            "2011-06-04 10:00  cuota (cada mes, el día 4; hasta el 2031-12-31)\n"
            "2011-06-06 09:30  reunión (cada semana: lunes; hasta el 2011-06-27)\n"
            "2011-06-13 09:30  reunión [excepción: no se muestra] (cada semana: lunes; hasta el 2011-06-27)\n"
            "2011-06-15 08:00  viaje\n"
            "2011-06-20 09:30  reunión (cada semana: lunes; hasta el 2011-06-27)\n"
            "2011-06-24 --:--  santo (cada año, el día y mes del inicio; hasta el 2031-12-31)\n"
            "2011-06-27 09:30  reunión (cada semana: lunes; hasta el 2011-06-27)\n");

  const Outcome csv = Ledra({"export", Path("agenda.dat"), "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.output;
  EXPECT_TRUE(Contains(csv.output, ",repeticion,repetir,intervalo,hasta,dias,semana,dia_semana,dia_mes,mes,"
                                   "primer_dia_semana,excepciones\n"))
      << csv.output;
  // The cells that a weekly rule does not use stay empty: week, weekday, day of month and month
  // between "lunes" and "domingo".
  EXPECT_TRUE(Contains(csv.output, "cada semana: lunes; hasta el 2011-06-27,semanal,1,2011-06-27T12:00:00+02:00,"
                                   "lunes,,,,,domingo,2011-06-13\n"))
      << csv.output;

  // Dates in reverse order are wrong use, not an empty list.
  EXPECT_EQ(Ledra({"occurrences", Path("agenda.dat"), "2011-06-30", "2011-06-01"}).status, 2);
  // The memo pad is a sound table, so the status is 2 for the wrong kind and not 1 for an
  // unreadable file.
  SaveMemoPad("m.dat");
  EXPECT_EQ(Ledra({"occurrences", Path("m.dat"), "2011-06-01", "2011-06-30"}).status, 2);
}

TEST_F(LedraTool, EveryCommandExplainsItselfAndWrongUseExitsTwo) {
  for (const char* command : {"info", "dump", "export", "import", "check", "occurrences"}) {
    const Outcome help = Ledra({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    // A search backwards from position 0 can match only at the start, so this checks that the help
    // begins with the usage line.
    EXPECT_EQ(help.output.rfind(std::string("uso: ledra ") + command, 0), 0u) << help.output;
    EXPECT_TRUE(Contains(help.output, "Estado de salida:\n  0  hecho")) << help.output;
  }
  const Outcome overview = Ledra({"--help"});
  EXPECT_EQ(overview.status, 0);
  EXPECT_TRUE(Contains(overview.output, "  5  check: se lee")) << overview.output;

  // In order: no command, an unknown one, a missing path, a missing format, an unknown format, one
  // path too many, and an option of another command. The files named do not exist, so status 2
  // instead of 4 shows that the words are checked before a file is opened.
  const std::vector<std::string> wrong[] = {
      {}, {"resume"}, {"info"}, {"export", "x.dat"}, {"export", "x.dat", "--format", "xml"}, {"check", "a", "b"},
      {"info", "x.dat", "--force"},
  };
  for (const auto& words : wrong) {
    const Outcome outcome = Ledra(words);
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "ledra")) << outcome.output;
  }
}

}  // namespace
