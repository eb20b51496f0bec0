// A date book row's repeat rule for people: in words ("cada 2 semanas: lunes,
// jueves; hasta el 2031-12-31") and as separate fields, with its exception
// dates.
#pragma once
#include <string>
#include <vector>

#include "columns.h"
#include "dates/repeat_field.h"

namespace ledra_tool {

std::vector<std::string> RepeatCellNames();
// The cells for a repeat field (none: empty cells), in the order of the names.
std::vector<CCell> RepeatCells(const CRepeateEvtField* field);
std::string RepeatWords(const CRepeateDayInfo& rule);

}  // namespace ledra_tool
