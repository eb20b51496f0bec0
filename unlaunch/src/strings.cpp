// The launcher's string table. 201 and 202 are kept although nothing shows them.
#include "classlib/cp1252_literal.h"
#include "classlib/string_table.h"
#include "resource.h"

namespace {

// The á in 203 and 205 is the single byte E1. The last two entries are window class names given to
// FindWindowA, not texts to show: if one differs from the program's real class, its window is not
// found and no box appears.
const StringResource kStrings[] = {
    {IDS_DESKTOP_NAME, CP1252("Tavix Desktop")},
    {IDS_DESKTOP_EDITING_NAME, CP1252("Tavix Desktop(Editing Archive)")},
    {IDS_DESKTOP_OPEN, CP1252("Tavix Desktop está abierto, es necesario cerrarlo.")},
    {IDS_DESKTOP_CAPTION, CP1252("Desinstalar Tavix Desktop")},
    {IDS_MANAGER_OPEN, CP1252("El Administrador de Kelvane está abierto, es necesario cerrarlo.")},
    {IDS_MANAGER_CAPTION, CP1252("Kelvane Manager")},
    {IDS_DESKTOP_CLASS, CP1252("Corvan QX-4")},
    {IDS_MANAGER_CLASS, CP1252("Marlowind")},
};

// Built during static initialization, for its effect alone; nothing refers to it by name.
const CStringTableRegistration kRegistration(kStrings);

}  // namespace
