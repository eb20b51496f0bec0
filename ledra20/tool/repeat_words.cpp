/*
 * Puts a repeat rule into Spanish, either as one phrase (RepeatWords) or as a fixed row of cells
 * (RepeatCells) whose first cell is that same phrase. Both find out which kind of rule they hold
 * by casting it to the concrete rule classes, and share the small helpers that name days, weeks
 * and months. RepeatCells fills its cells by position, so its indexes must stay in step with the
 * names in RepeatCellNames.
 */
#include "repeat_words.h"

#include "text.h"

namespace ledra_tool {

namespace {

// Index 0 is Sunday, the same order as the bits WeekDays reads.
const char* const kWeekdays[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
// Months count from 0: 0 is enero and 11 diciembre.
const char* const kMonths[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                               "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
// Index 4 stands for the last such weekday of the month, not the fifth.
const char* const kWeeks[] = {"primer", "segundo", "tercer", "cuarto", "último"};

// The name from a list for a stored number, or the number itself when the
// list has no such entry (a damaged file).
template <std::size_t N>
std::string Named(const char* const (&names)[N], long value) {
  return value >= 0 && value < static_cast<long>(N) ? names[value] : std::to_string(value);
}

// Fixed keywords for the "repetir" cell. A value that matches no case falls out of the switch and
// is written as its number.
std::string KindKeyword(eRepeateBrand brand) {
  switch (brand) {
    case eRepeatNone: return "ninguna";
    case eRepeatDaily: return "diaria";
    case eRepeatWeekly: return "semanal";
    case eRepeatMonthlyByDay: return "mensual_dia_semana";
    case eRepeatMonthlyByDate: return "mensual_fecha";
    case eRepeatYearlyByDate: return "anual_fecha";
    case eRepeatYearlyByDay: return "anual_dia_semana";
  }
  return std::to_string(static_cast<long>(brand));
}

// Bit 0 is Sunday and bit 6 Saturday: with ", " as separator, mask 0x2A has bits 1, 3 and 5 and
// gives "lunes, miércoles, viernes". Bit 7 is ignored, and a mask with no day gives an empty
// string.
std::string WeekDays(unsigned char mask, const char* separator) {
  std::string days;
  for (int day = 0; day < 7; ++day) {
    if (!(mask & (1u << day))) continue;
    if (!days.empty()) days += separator;
    days += kWeekdays[day];
  }
  return days;
}

// "cada mes", "cada 3 meses": rules read with interval 0 count it as 1.
std::string Every(int interval, const char* one, const char* many) {
  if (interval <= 1) return std::string("cada ") + one;
  return "cada " + std::to_string(interval) + " " + many;
}

// An end of -1 means that no end date was set, and the phrase then says that the rule does not
// occur.
std::string EndWords(long end) {
  if (end == -1) return "; sin fecha final fijada, no ocurre";
  return "; hasta el " + IsoDate(end);
}

// Joins the exception dates with spaces, in the order the field's cursor gives them; empty when
// there are none.
std::string Exceptions(const CRepeateEvtField& field) {
  std::string dates;
  CDateException cursor;
  for (long r = field.FindFirstException(cursor); r == 0; r = field.FindNextException(cursor)) {
    if (!dates.empty()) dates += ' ';
    dates += IsoDate(cursor.m_Date);
  }
  return dates;
}

}  // namespace

std::vector<std::string> RepeatCellNames() {
  return {"repeticion", "repetir", "intervalo",  "hasta", "dias",       "semana",
          "dia_semana", "dia_mes", "mes",        "primer_dia_semana", "excepciones"};
}

// The yearly classes are tested before the monthly ones. If a yearly class derives from a monthly
// one, its rule passes both casts, and the reverse order would lose the month from the phrase.
std::string RepeatWords(const CRepeateDayInfo& rule) {
  const int interval = rule.GetInterval();
  std::string words;
  if (const auto* weekly = dynamic_cast<const CWeekly*>(&rule)) {
    const std::string days = WeekDays(weekly->GetWeekDays(), ", ");
    words = Every(interval, "semana", "semanas") + (days.empty() ? ", ningún día" : ": " + days);
  } else if (const auto* yearlyByDay = dynamic_cast<const CDayOfYear*>(&rule)) {
    words = Every(interval, "año", "años") + ", el " + Named(kWeeks, yearlyByDay->GetWeekNum()) + " " +
            Named(kWeekdays, yearlyByDay->GetDayIndex()) + " de " + Named(kMonths, yearlyByDay->GetMonthNum());
  } else if (const auto* monthlyByDay = dynamic_cast<const CDayOfMonth*>(&rule)) {
    words = Every(interval, "mes", "meses") + ", el " + Named(kWeeks, monthlyByDay->GetWeekNum()) + " " +
            Named(kWeekdays, monthlyByDay->GetDayIndex());
  } else if (dynamic_cast<const CDayName*>(&rule)) {
    words = Every(interval, "día", "días");
  } else if (dynamic_cast<const CDateOfYear*>(&rule)) {
    words = Every(interval, "año", "años") + ", el día y mes del inicio";
  } else if (const auto* monthlyByDate = dynamic_cast<const CDateOfMonth*>(&rule)) {
    words = Every(interval, "mes", "meses") + ", el día " + std::to_string(monthlyByDate->GetDayNumber());
  } else {
    // Returns at once, so no end date is added to a rule of none of the classes above.
    return "no se repite";
  }
  return words + EndWords(rule.GetEndDate());
}

std::vector<CCell> RepeatCells(const CRepeateEvtField* field) {
  std::vector<CCell> cells(RepeatCellNames().size());
  const CRepeateDayInfo* rule = nullptr;
  // With no field or no rule the row still has all eleven cells, left blank, so the columns after
  // it keep their places.
  if (!field || field->GetRepeateInfo(rule) != 0) return cells;
  // Marked as a number, which JsonValue in export.cpp writes without quotes.
  auto number = [](long value) { return CCell{std::to_string(value), true}; };
  cells[0] = {RepeatWords(*rule), false};
  cells[1] = {KindKeyword(rule->GetMyBrand()), false};
  cells[2] = number(rule->GetInterval());
  // A missing end date leaves the cell blank here; the phrase in the first cell spells it out.
  cells[3] = {rule->GetEndDate() == -1 ? std::string() : IsoTime(rule->GetEndDate()), false};
  if (const auto* weekly = dynamic_cast<const CWeekly*>(rule)) cells[4] = {WeekDays(weekly->GetWeekDays(), " "), false};
  // These casts are separate tests, not a chain as in RepeatWords, so one rule may fill the cells
  // of several classes. Cells that do not apply stay blank.
  if (const auto* byDay = dynamic_cast<const CDayOfMonth*>(rule)) {
    cells[5] = {Named(kWeeks, byDay->GetWeekNum()), false};
    cells[6] = {Named(kWeekdays, byDay->GetDayIndex()), false};
  }
  if (const auto* byDate = dynamic_cast<const CDateOfMonth*>(rule)) cells[7] = number(byDate->GetDayNumber());
  if (const auto* yearlyByDay = dynamic_cast<const CDayOfYear*>(rule))
    cells[8] = {Named(kMonths, yearlyByDay->GetMonthNum()), false};
  // Both yearly forms share the month cell, each with its own getter.
  if (const auto* yearlyByDate = dynamic_cast<const CDateOfYear*>(rule))
    cells[8] = {Named(kMonths, yearlyByDate->GetMonthIndex()), false};
  cells[9] = {Named(kWeekdays, rule->GetFirstDayOfWeek()), false};
  cells[10] = {Exceptions(*field), false};
  return cells;
}

}  // namespace ledra_tool
