/*
 * Holds the settings texts of the conduit and looks them up by id. A static object hands the table
 * to the string loader while the program starts, and ConduitString then asks for one text at a
 * time. Table, registration and lookup stay in one source file, so a static link that pulls in
 * ConduitString brings the table along.
 */
#include "settings/conduit_strings.h"

#include "classlib/cp1252_literal.h"
#include "classlib/string_table.h"

namespace {

const StringResource kStrings[] = {
    {IDS_CONDUIT_NAME, CP1252("Correo")},
    {IDS_NOT_APPLICABLE, CP1252("No corresponde")},
    {IDS_LOGON_TEST_FAILED,
     CP1252("No ha podido conectarse con el sistema de correo.\n¿Desea guardar la información de todos modos?")},
    {IDS_CONDUIT_NOT_CONFIGURED,
     CP1252("\tEl conducto de Mail no está configurado correctamente.  Utilice la opción Personalizar del "
            "Administrador de Kelvane para configurar el conducto de Mail.")},
    {IDS_MAPI32_LIBRARY, CP1252("mapi32.dll")},
    {IDS_KEY_USER_ACCOUNT, CP1252("UserAccount")},
    {IDS_KEY_PROFILE, CP1252("Profile")},
    {IDS_KEY_DESKTOP_TO_HANDHELD, CP1252("DesktopToHandheld")},
    {IDS_KEY_PASSWORD, CP1252("Password")},
    {IDS_KEY_POST_OFFICE, CP1252("PostOffice")},
    {IDS_KEY_GATEWAY, CP1252("Gateway")},
    {IDS_KEY_ACTIVATE, CP1252("Activate")},
    {IDS_KEY_INTERFACE, CP1252("Interface")},
    {IDS_KEY_SYSTEM, CP1252("System")},
    {IDS_SECTION_MAIL, CP1252("Mail")},
    {IDS_SYNC_INI, CP1252("sync.ini")},
    {IDS_MAIL_INF, CP1252("mail.inf")},
    {IDS_INF_SYSTEM, CP1252("System")},
    {IDS_INF_INTERFACE, CP1252("Interface")},
    {IDS_INF_WIN31, CP1252("Win31")},
    {IDS_INF_WIN95, CP1252("Win95")},
    {IDS_INF_WINNT, CP1252("WinNT")},
    {IDS_INF_ENABLED_FIELDS, CP1252("EnabledFields")},
    {IDS_HELP_FILE, CP1252("mevo20.hlp")},
    {IDS_SECTION_CORE, CP1252("Core")},
    {IDS_KEY_KELVANE_PATH, CP1252("KelvanePath")},
};

// Defined after kStrings because objects in one source file are set up in order. Static objects of
// other source files may be built earlier, so their constructors cannot count on finding a text.
const CStringTableRegistration kRegistration(kStrings);

}  // namespace

CString ConduitString(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}
