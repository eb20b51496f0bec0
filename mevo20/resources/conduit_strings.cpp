// The conduit's texts, in the wording the user reads: the sync log, the mail
// systems' additions to a message, the setup dialog's question, and the
// names of the files, sections and keys of its settings.
#include "resources/conduit_strings.h"

#include <cstddef>
#include <iterator>

#include "classlib/cp1252_literal.h"
#include "classlib/string_table.h"

namespace {

// Some texts are formats, and their callers must pass arguments that match in order and type:
// IDS_RECORD_TOO_BIG_DETAIL takes two unsigned longs and an unsigned int, IDS_RUN_STOPPED a string
// and a long. The IDS_STEP_ texts begin with an infinitive so that they read on after "no se ha
// podido". The key, section, file and library entries are names rather than prose: a translated
// "PostOffice" or "sync.ini" would name a different key or file. IDS_DEFAULT_GATEWAY becomes part
// of the recipient address that CVimSync::GatewayAddress builds.
constexpr StringResource kStrings[] = {
    {IDS_CHECK_CONNECTIONS, CP1252("     Verifique las conexiones y vuelva a intentarlo.")},
    {IDS_HANDHELD_FULL, CP1252("     Es posible que Tavix esté lleno. Verifique la aplicación Memoria.")},
    {IDS_DISK_FULL, CP1252("     Es posible que el disco del PC esté lleno. Verifique el espacio del disco y vuelva a "
                           "efectuar una sincronización Kelvane.")},
    {IDS_RECORD_NOT_COPIED, CP1252("   - No se ha podido copiar el registro siguiente a Tavix:")},
    {IDS_PURGE_FAILED, CP1252("   - No se han podido purgar los registros eliminados en Tavix.")},
    {IDS_RECORD_NOT_CHANGED, CP1252("   - No se ha podido modificar el registro siguiente en Tavix:")},
    {IDS_RECORD_UNREADABLE, CP1252("   - No se ha podido leer el registro siguiente de Tavix.")},
    {IDS_RECORD_TOO_BIG,
     CP1252("   - El registro siguiente de Tavix no cabe en el búfer de lectura; se ha dejado sin cambios:")},
    {IDS_RECORD_TOO_BIG_DETAIL, CP1252("\tRegistro %lu, %lu bytes (máximo %u).")},
    {IDS_SENT_NOT_DELETED,
     CP1252("   - Se ha enviado el mensaje siguiente, pero no se ha podido eliminar de la Bandeja de salida de "
            "Tavix:")},
    {IDS_RUN_STOPPED, CP1252("   - La sincronización se ha detenido: no se ha podido %s (estado %ld).")},
    {IDS_STEP_STORE, CP1252("preparar el archivo de mensajes del PC")},
    {IDS_STEP_OUTBOX, CP1252("enviar la Bandeja de salida de Tavix")},
    {IDS_STEP_EXCHANGE, CP1252("intercambiar el correo con Tavix")},
    {IDS_STEP_OVERWRITE, CP1252("sustituir el correo de Tavix por el del PC")},
    {IDS_STEP_SETTINGS, CP1252("guardar la configuración del conducto (sync.ini)")},
    {IDS_STEP_LINK, CP1252("mantener la conexión con Tavix")},
    {IDS_STORE_NOT_SAVED, CP1252("   - No se ha podido guardar el archivo del PC.")},
    {IDS_CONDUIT_NAME, CP1252("Correo")},
    {IDS_NOT_APPLICABLE, CP1252("No corresponde")},
    {IDS_FROM, CP1252("Desde:")},
    {IDS_DATABASE_NOT_OPENED, CP1252("   - No se ha podido abrir la base de datos Email de Handheld.")},
    {IDS_PREFS_UNREADABLE, CP1252("   - No se ha podido leer la base de datos Preferencias de Email de Handheld.")},
    {IDS_MAIL_NOT_DELETED, CP1252("   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:")},
    {IDS_MAIL_NOT_SENT, CP1252("   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:")},
    {IDS_MAIL_NOT_READ, CP1252("   - No se ha podido leer el mensaje siguiente del Desktop Mail System's Inbox.")},
    {IDS_MAIL_NOT_MARKED_READ,
     CP1252("   - No se ha podido marcar el mensaje siguiente como leído en el Desktop Mail System:")},
    {IDS_FILES_ON_DESKTOP, CP1252("* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:")},
    {IDS_MAIL_USER_MISSING, CP1252("   -  Debe introducir la información sobre el usuario del Desktop Mail System en "
                                   "el archivo sync.ini file.")},
    {IDS_MAIL_LOGON_FAILED, CP1252("   - Fallo al intentar conectarse al Desktop Mail System.")},
    {IDS_MAIL_LOGOFF_FAILED, CP1252("   - Fallo al intentar desconectarse del Desktop Mail System.")},
    {IDS_MAIL_NOT_FOUND, CP1252("   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System.")},
    {IDS_MAIL_NOT_FREED,
     CP1252("   - Fallo al intentar liberar parte de la memoria utilizada para el Desktop Mail System.")},
    {IDS_TO, CP1252("A:")},
    {IDS_MESSAGE_TRUNCATED, CP1252("   - El mensaje siguiente se ha truncado en el Handheld:")},
    {IDS_LOGON_TEST_FAILED,
     CP1252("No ha podido conectarse con el sistema de correo.\n¿Desea guardar la información de todos modos?")},
    {IDS_ATTACHMENTS_ON_DESKTOP, CP1252("* Hay archivos %d adjuntos a este mensaje en el Desktop.")},
    {IDS_CONDUIT_NOT_CONFIGURED,
     CP1252("\tEl conducto de Mail no está configurado correctamente.  Utilice la opción Personalizar del "
            "Administrador de Kelvane para configurar el conducto de Mail.")},
    {IDS_MAPI32_LIBRARY, CP1252("mapi32.dll")},
    {IDS_DEFAULT_GATEWAY, CP1252("Internet-Mail")},
    {IDS_THUNK_NOT_REGISTERED, CP1252("-- %s: No se ha podido conectar con el Simple MAPI de 16 bits (MAPITH16.DLL): %s")},
    {IDS_THUNK_KERNEL_MISSING, CP1252("no se encuentra Kernel32.Dll.")},
    {IDS_THUNK_SERVICE_MISSING, CP1252("Kernel32.Dll no ofrece UTRegister.")},
    {IDS_THUNK_REFUSED, CP1252("UTRegister no ha podido cargar o iniciar MAPITH16.DLL.")},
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
    {IDS_HIGH_PRIORITY_PREFIX, CP1252("(Alta prioridad) ")},
    {IDS_SECTION_CORE, CP1252("Core")},
    {IDS_KEY_KELVANE_PATH, CP1252("KelvanePath")},
};

// Kept in rising id order, so that no id can be given two texts.
constexpr bool IdsRise() {
  // Starts at 1 because each entry is compared with the one before it. Comparing neighbours is
  // enough: if every step rises, no two ids anywhere in the table can be equal. The test is >= and
  // not >, so ids 5027 and 5027 side by side fail just as 5028 before 5027 does.
  for (std::size_t i = 1; i < std::size(kStrings); ++i)
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  return true;
}
// Checked while compiling, so a repeated or misplaced id stops the build instead of showing up as
// a wrong text at run time. A new text has to be inserted at the place its id calls for, not
// simply added at the end.
static_assert(IdsRise(), "the conduit's string ids must rise through the table");

// This object exists for its constructor, which is given the whole table; no other line here uses
// its name, yet it must not be removed as unused. It is set up with the module's other static
// objects, and the order between source files is not fixed, so a static initializer elsewhere
// should not count on these texts being registered already.
const CStringTableRegistration kRegistration(kStrings);

}  // namespace

// Returns the text by value, so a caller gets a string of its own to extend, as
// CVimSync::ReadItems does when it appends file names to the heading. LoadString's result is not
// passed on, so a caller that depends on a text has to test the string itself.
CString ConduitString(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}
