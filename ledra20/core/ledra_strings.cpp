/*
 * Pairs the table library's string ids with their Spanish texts in code page 1252, two of them
 * lists split by newlines.
 */
#include "core/ledra_strings.h"

#include "classlib/cp1252_literal.h"
#include "classlib/string_table.h"

namespace {

const StringResource kStrings[] = {
    {IDS_ADDR_PHONE_LABELS, CP1252("Trabajo\nParticular\nFax\nOtro\nCorreo elec.\nPrincipal\nBuscapersonas\nMóvil")},
    {IDS_ADDR_TABLE_STRING,
     CP1252("Personalizado 1\nPersonalizado 2\nPersonalizado 3\nPersonalizado 4\n01234\n1\n\n\n\n1\n")},
    {IDS_CAT_UNFILED, CP1252("Sin archivar")},
    {IDS_EXPORT_FAILED, CP1252("Ha fallado la exportación: ")},
};
// Must follow kStrings, which its constructor takes.
const CStringTableRegistration kRegistration(kStrings);

}  // namespace
