/*
 * Hands the library's texts, each under its id, to the string table through a static object.
 */
#include "core/ledra_strings.h"

#include "classlib/cp1252_literal.h"
#include "classlib/string_table.h"

namespace {

const StringResource kStrings[] = {
    {IDS_CAT_UNFILED, CP1252("Sin archivar")},
    {IDS_EXPORT_FAILED, CP1252("Ha fallado la exportación: ")},
};
const CStringTableRegistration kRegistration(kStrings);

}  // namespace
