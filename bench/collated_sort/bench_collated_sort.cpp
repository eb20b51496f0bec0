// Sorting a full address book (10,376 contacts, the growth limit of a table)
// by name through the address iterator, against std::sort of the same names
// on ICU sort keys computed beforehand, in the same run. The iterator's sort
// is last name, then first name, then company, skipping empty ones, in
// Spanish collation; the keys for std::sort are the ICU sort keys of those
// same texts, with the same collator settings, joined in the same order, so
// both give the same order (the program checks that it does). The program
// ends by printing iterator time / std::sort time; the goal is 1.5 or less.
//
// The library keeps the names' collation keys from one sort to the next, as
// the sort keys of std::sort are made beforehand; the first sort of a table
// makes them, and is measured on its own.
#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "median_times.h"
#include "os/host_ext.h"
#include "tables/address_iterator.h"
#include "tables/address_record.h"
#include "tables/address_table.h"

namespace {

constexpr long kRows = CBaseFieldArray::kMaxElements / eAddrFieldsPerRow;  // 10,376

// Names as people type them: accents, ñ, compound surnames, some in lower
// case, some contacts without a last name (ordered by first name) or with a
// company only.
const char* const kLastNames[] = {
    "García",    "Fernández", "González", "Rodríguez", "López",     "Martínez", "Sánchez",  "Pérez",
    "Gómez",     "Martín",    "Jiménez",  "Ruiz",      "Hernández", "Díaz",     "Moreno",   "Muñoz",
    "Álvarez",   "Romero",    "Alonso",   "Gutiérrez", "Navarro",   "Torres",   "Domínguez", "Vázquez",
    "Ramos",     "Gil",       "Ramírez",  "Serrano",   "Blanco",    "Molina",   "Morales",  "Suárez",
    "Ortega",    "Delgado",   "Castro",   "Ortiz",     "Rubio",     "Marín",    "Sanz",     "Núñez",
    "Iglesias",  "Medina",    "Garrido",  "Cortés",    "Castillo",  "Santos",   "Lozano",   "Guerrero",
    "Cano",      "Prieto",    "Méndez",   "Cruz",      "Calvo",     "Gallego",  "Vidal",    "León",
    "de la Fuente", "del Río", "Peña",    "Ibáñez",    "lópez",     "Ñúñez",    "Ávila",    "Echevarría"};
const char* const kFirstNames[] = {
    "Antonio", "José",   "Manuel",  "Francisco", "David",  "Juan",    "Javier", "Daniel", "Carlos",  "Jesús",
    "María",   "Carmen", "Ana",     "Isabel",    "Laura",  "Cristina", "Marta", "Lucía",  "Elena",   "Pilar",
    "Ángel",   "Óscar",  "Iñaki",   "Begoña",    "Raúl",   "Sofía",   "Íñigo",  "Nuria",  "Álvaro",  "Rocío"};
const char* const kCompanies[] = {"Construcciones Ébano S.L.", "Talleres Núñez", "Óptica Central", "Bodegas Añil",
                                  "Librería El Ágora", ""};

template <std::size_t N>
const char* Pick(const char* const (&list)[N], long n) {
  return list[static_cast<std::size_t>(n) % N];
}

// A full address book; a book other than the first (edition above 0) has
// every name marked with its edition, so that none of its texts was sorted
// before.
std::unique_ptr<CAddressTable> MakeAddressBook(long edition = 0) {
  auto table = std::make_unique<CAddressTable>();
  CAddressRecord rec(*table, 0);
  std::string mark;
  if (edition) mark.append(1, ' ').append(std::to_string(edition));
  auto text = [&](const char* utf8) { return CString((cp1252::FromUtf8(utf8) + mark).c_str()); };
  for (long r = 0; r < kRows; ++r) {
    if (table->AppendBlankRecord(rec) != 0) std::abort();
    rec.SetRecordId(static_cast<int>(r));
    const long mix = r * 7919 % 104729;  // spreads the names over the rows
    if (r % 20 != 0) rec.SetName(text(Pick(kLastNames, mix)));
    if (r % 50 != 7) rec.SetFirst(text(Pick(kFirstNames, mix / 64)));
    rec.SetCompany(edition || *Pick(kCompanies, mix / 1920) ? text(Pick(kCompanies, mix / 1920)) : CString());
  }
  return table;
}

// The collator CompareStringA uses for the string sort: Spanish, every
// difference counts, symbols are characters of their own.
UCollator* SpanishCollator() {
  static UCollator* collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("es", &status);
    ucol_setStrength(c, UCOL_TERTIARY);
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) std::abort();
    return c;
  }();
  return collator;
}

// A code page 1252 text as UTF-16: every character of that code page lies in
// the basic plane.
std::u16string Utf16(const std::string& ansi) {
  const std::string utf8 = cp1252::ToUtf8(ansi);
  std::u16string utf16;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
    char32_t cp = extra == 0 ? lead : lead & (extra == 1 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    utf16 += static_cast<char16_t>(cp);
    i += extra + 1;
  }
  return utf16;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The ICU sort key of a text as the iterator compares it: from its first
// character that is not a blank. The key keeps its terminating zero, which
// ends each part of a joined key.
std::string SortKey(const CString& text) {
  int from = 0;
  while (from < text.GetLength() && IsBlank(text[from])) ++from;
  const std::u16string utf16 = Utf16(text.str().substr(static_cast<std::size_t>(from)));
  std::string key(64, '\0');
  for (;;) {
    const int32_t length = ucol_getSortKey(SpanishCollator(), reinterpret_cast<const UChar*>(utf16.data()),
                                           static_cast<int32_t>(utf16.size()),
                                           reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    const bool fits = length <= static_cast<int32_t>(key.size());
    key.resize(static_cast<std::size_t>(length));
    if (fits) return key;
  }
}

struct BenchData {
  std::unique_ptr<CAddressTable> table = MakeAddressBook();
  // Per row: the sort keys of last name, first name and company that are not
  // empty, joined; a row whose parts run out first sorts first, as in the
  // iterator's three-key comparison.
  std::vector<std::string> keys;

  BenchData() {
    CAddressRecord rec(*table, 0);
    for (long r = 0; r < kRows; ++r) {
      if (table->AlignFieldPointers(r * eAddrFieldsPerRow, rec) != 0) std::abort();
      std::string key;
      for (auto get : {&CAddressRecord::GetName, &CAddressRecord::GetFirst, &CAddressRecord::GetCompany}) {
        CString text;
        (rec.*get)(text);
        if (!text.IsEmpty()) key += SortKey(text);
      }
      keys.push_back(std::move(key));
    }
    CheckSameOrder();
  }

  std::vector<int> SortedByKeys() const {
    std::vector<int> order(static_cast<std::size_t>(kRows));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return keys[a] < keys[b]; });
    return order;
  }

  // Both orders walk the same names: keys never decrease along the
  // iterator's walk, and it visits every row.
  void CheckSameOrder() const {
    CAddressIterator it(*table);
    if (it.SubSortByLastName() != 0) std::abort();
    CAddressRecord rec(*table, 0);
    long visited = 0;
    const std::string* previous = nullptr;
    for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0), ++visited) {
      int id = -1;
      rec.GetRecordId(id);
      const std::string& key = keys[static_cast<std::size_t>(id)];
      if (previous && key < *previous) {
        std::fprintf(stderr, "the iterator and the sort keys disagree at row %d\n", id);
        std::abort();
      }
      previous = &key;
    }
    if (visited != kRows) std::abort();
  }
};

BenchData& Data() {
  static BenchData data;
  return data;
}

void BM_IteratorSortByName(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state) {
    CAddressIterator it(*data.table);
    if (it.SubSortByLastName() != 0) state.SkipWithError("sort failed");
    benchmark::DoNotOptimize(it);
  }
}

// The first sort of a table whose names have no collation keys yet.
void BM_IteratorFirstSortByName(benchmark::State& state) {
  long edition = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CAddressTable> table = MakeAddressBook(++edition);
    state.ResumeTiming();
    CAddressIterator it(*table);
    if (it.SubSortByLastName() != 0) state.SkipWithError("sort failed");
    benchmark::DoNotOptimize(it);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
}

void BM_StdSortOnSortKeys(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state) {
    std::vector<int> order = data.SortedByKeys();
    benchmark::DoNotOptimize(order.data());
  }
}

BENCHMARK(BM_IteratorSortByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IteratorFirstSortByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StdSortOnSortKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatio(const CMedianTimes& times) {
  const auto ours = times.Of("BM_IteratorSortByName/real_time");
  const auto theirs = times.Of("BM_StdSortOnSortKeys/real_time");
  if (!ours || !theirs) return;
  std::printf("sort by name: iterator %.2f ms (processor %.2f ms), std::sort on sort keys %.2f ms (processor %.2f ms): "
              "iterator / std::sort = %.2f (processor %.2f); goal 1.5 or less\n",
              ours->real, ours->processor, theirs->real, theirs->processor, ours->real / theirs->real,
              ours->processor / theirs->processor);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CMedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter);
  benchmark::Shutdown();
  return 0;
}
