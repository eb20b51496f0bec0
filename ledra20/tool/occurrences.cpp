// ledra occurrences: the appointments of a date book between two dates, as
// the date book shows them: every occurrence of the repeating ones (found
// with the library's repeating-event walk and each row's rule), and the
// single ones.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "exit_codes.h"
#include "progress.h"
#include "repeat_words.h"
#include "table_kinds.h"
#include "tables/datebook_iterator.h"
#include "text.h"

namespace ledra_tool {

namespace {

struct COccurrence {
  long when;       // the start on that date; 00:00 for an untimed event
  bool untimed;
  std::string what;
};

bool IsDateOnly(const std::string& text) { return text.size() == 10; }

std::string Description(const CDateBkRecord& rec) {
  CString text;
  rec.GetDescription(text);
  return Utf8(text);
}

COccurrence At(const CDateBkRecord& rec, long date, std::string what) {
  long start = 0;
  rec.GetStartTime(start);
  const bool untimed = rec.IsUnTimed() != 0;
  return {untimed ? date : AtTimeOfDayOf(date, start), untimed, std::move(what)};
}

// Every occurrence of the repeating rows from `from` to `to`: the walk finds
// each row's first one, the row's rule the ones after it.
void RepeatingOnes(CDateBkTable& table, long from, long to, std::vector<COccurrence>& found) {
  CRepeateEventIterator it(table);
  it.SortByStartDate();
  CDateBkRecord rec(table, 0);
  CProgress progress("recorriendo la agenda", it.GetNumberOfEvents());
  long rows = 0, occurrence = 0;
  for (long r = it.FindFirstRepEvent(rec, from, to, occurrence, 1); r != -1;
       r = it.FindNextRepEvent(rec, from, to, occurrence, 1)) {
    progress.Advance(++rows);
    const CRepeateDayInfo* rule = nullptr;
    rec.GetRepeateInfo(rule);
    const std::string words = " (" + RepeatWords(*rule) + ")";
    for (long date = occurrence;;) {
      found.push_back(At(rec, date, Description(rec) + (rec.IsException(date) ? " [excepción: no se muestra]" : "") + words));
      long next = 0;
      if (rec.CalcNextOccurrance(NextLocalDay(date), next) != 0 || next <= date || next > to) break;
      date = next;
    }
  }
}

void SingleOnes(CDateBkTable& table, long from, long to, std::vector<COccurrence>& found) {
  CDateBkIterator it(table);
  it.SortByStartDate();
  CDateBkRecord rec(table, 0);
  for (long r = it.FindFirst(rec, 1); r == 0; r = it.FindNext(rec, 1)) {
    long start = 0;
    if (rec.IsRepeatingEvt() || rec.GetStartTime(start) != 0 || start < from || start > to) continue;
    found.push_back(At(rec, start, Description(rec)));
  }
}

}  // namespace

int OccurrencesCommand(const CArgs& args) {
  const std::string& path = args.words[0];
  const std::optional<long> from = ParseIsoTime(args.words[1]);
  std::optional<long> to = ParseIsoTime(args.words[2]);
  if (!from || !to) return Fail(eExitUsage, "las fechas se escriben AAAA-MM-DD (o AAAA-MM-DDThh:mm)");
  // A day given alone counts to its end.
  if (IsDateOnly(args.words[2])) to = NextLocalDay(*to) - 1;
  if (*to < *from) return Fail(eExitUsage, "HASTA es anterior a DESDE");

  COpenedTable opened;
  if (const int status = OpenTable(path, opened); status != eExitOk) return status;
  auto* table = dynamic_cast<CDateBkTable*>(opened.table.get());
  if (!table) return Fail(eExitUsage, path + " es " + InfoOf(opened.kind).title + ", no una agenda");

  std::vector<COccurrence> found;
  RepeatingOnes(*table, *from, *to, found);
  SingleOnes(*table, *from, *to, found);
  std::stable_sort(found.begin(), found.end(),
                   [](const COccurrence& a, const COccurrence& b) { return a.when < b.when; });
  for (const COccurrence& o : found) {
    const std::string time = o.untimed ? "--:--" : IsoTime(o.when).substr(11, 5);
    std::printf("%s %s  %s\n", IsoDate(o.when).c_str(), time.c_str(), o.what.c_str());
  }
  return eExitOk;
}

}  // namespace ledra_tool
