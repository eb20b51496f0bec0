// "MAPITH16.DLL", the 16-bit side of the mail thunk: the init entry "UTInit"
// and the dispatch entry "UTProc" that the kernel's Universal Thunk calls.
// It serves every request through the Simple MAPI library ("Mapi32.dll",
// over the user's Maildir) and holds the session itself. A request whose
// block or translation list is not the one that request carries is refused
// (MAPI_E_FAILURE, and one line on standard error saying why), so that a
// caller's wrong block never passes unnoticed.
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>

#include "classlib/entry_point.h"
#include "os/win32/mapi.h"
#include "os/win32/modules.h"
#include "os/win32/universal_thunk.h"
#include "thunk_requests.h"

namespace {

using namespace mapith16;

// What the side holds between requests.
class CSixteenBitSide {
 public:
  ~CSixteenBitSide() {
    if (m_hMapi) FreeLibrary(m_hMapi);
  }

  bool LoadSimpleMapi() {
    if (!m_hMapi) m_hMapi = LoadLibraryA("Mapi32.dll");
    return m_hMapi != nullptr;
  }

  DWORD Serve(DWORD request, ThunkWord* block);

 private:
  template <typename Fn>
  Fn Entry(const char* name) const {
    return kd::EntryAs<Fn>(GetProcAddress(m_hMapi, name));
  }

  DWORD Logon(LPSTR user, LPSTR password);
  DWORD Logoff();
  DWORD Free(void* pointer, ThunkWord kind);
  // The last object gone: a session it left open ends, and what it left
  // unfreed is freed.
  void Term();

  HMODULE m_hMapi = nullptr;
  LHANDLE m_session = 0;
  int m_nObjects = 0;
  // What this side handed out and was not freed yet.
  std::set<void*> m_messages, m_recipients;
};

CSixteenBitSide g_side;

template <typename T>
T* Pointer(ThunkWord word) {
  return reinterpret_cast<T*>(word);
}

LPSTR Text(ThunkWord word) { return Pointer<char>(word); }

// Says why the request is refused, in one line on standard error.
DWORD Refused(DWORD request, const std::string& why) {
  const CRequestShape* shape = ShapeOf(request);
  std::fprintf(stderr, "MAPITH16.DLL: petición %u (%s) rechazada: %s\n", static_cast<unsigned>(request),
               shape ? shape->name : "?", why.c_str());
  return MAPI_E_FAILURE;
}

// Why the words' own values do not fit the request; empty when they do.
std::string ValueMismatch(DWORD request, const ThunkWord* block) {
  const CRequestShape& shape = *ShapeOf(request);
  for (const std::size_t position : shape.translated)
    if (request != CONTROL && block[position] == 0) return "la palabra " + std::to_string(position) + " es nula";
  switch (request) {
    case SEND:
      return *Pointer<ThunkWord>(block[0]) == 0 ? "no hay mensaje" : "";
    case FIND_NEXT:
      return block[2] == MAPI_LONG_MSGID ? "" : "indicadores distintos de MAPI_LONG_MSGID";
    case READ:
      return block[2] == MAPI_ENVELOPE_ONLY || block[2] == MAPI_PEEK ? "" : "indicadores de lectura desconocidos";
    case FREE:
      return block[1] == FREE_MESSAGE || block[1] == FREE_RECIPIENT ? "" : "clase de memoria desconocida";
    case INIT:
      return block[0] == 1 ? "" : "el valor no es 1";
    default:
      return "";
  }
}

DWORD CSixteenBitSide::Serve(DWORD request, ThunkWord* block) {
  if (!m_hMapi && request != TERM) return MAPI_E_FAILURE;
  switch (request) {
    case LOGON:
      return Logon(Text(block[0]), Text(block[1]));
    case LOGOFF:
      return Logoff();
    case SEND: {
      const auto send = Entry<LPMAPISENDMAIL>("MAPISendMail");
      return send ? send(m_session, 0, *Pointer<lpMapiMessage>(block[0]), 0, 0) : MAPI_E_FAILURE;
    }
    case FIND_NEXT: {
      const auto findNext = Entry<LPMAPIFINDNEXT>("MAPIFindNext");
      return findNext ? findNext(m_session, 0, nullptr, Text(block[0]), static_cast<FLAGS>(block[2]), 0, Text(block[1]))
                      : MAPI_E_FAILURE;
    }
    case DELETE_MAIL: {
      const auto remove = Entry<LPMAPIDELETEMAIL>("MAPIDeleteMail");
      return remove ? remove(m_session, 0, Text(block[0]), 0, 0) : MAPI_E_FAILURE;
    }
    case READ: {
      const auto read = Entry<LPMAPIREADMAIL>("MAPIReadMail");
      lpMapiMessage message = nullptr;
      const ULONG status = read ? read(m_session, 0, Text(block[0]), static_cast<FLAGS>(block[2]), 0, &message)
                                : MAPI_E_FAILURE;
      if (status == SUCCESS_SUCCESS) m_messages.insert(message);
      if (status == SUCCESS_SUCCESS) *Pointer<lpMapiMessage>(block[1]) = message;
      return status;
    }
    case RESOLVE: {
      const auto resolve = Entry<LPMAPIRESOLVENAME>("MAPIResolveName");
      lpMapiRecipDesc recipient = nullptr;
      const ULONG status = resolve ? resolve(m_session, 0, Text(block[0]), 0, 0, &recipient) : MAPI_E_FAILURE;
      if (status == SUCCESS_SUCCESS) m_recipients.insert(recipient);
      if (status == SUCCESS_SUCCESS) *Pointer<lpMapiRecipDesc>(block[1]) = recipient;
      return status;
    }
    case FREE:
      return Free(*Pointer<void*>(block[0]), block[1]);
    case INIT:
      ++m_nObjects;
      return SUCCESS_SUCCESS;
    case TERM:
      if (m_nObjects > 0 && --m_nObjects == 0) Term();
      return SUCCESS_SUCCESS;
    default:  // CONTROL: no control is defined
      return MAPI_E_NOT_SUPPORTED;
  }
}

DWORD CSixteenBitSide::Logon(LPSTR user, LPSTR password) {
  // One session at a time: a new logon ends the one before.
  if (m_session) Logoff();
  const auto logon = Entry<LPMAPILOGON>("MAPILogon");
  if (!logon) return MAPI_E_FAILURE;
  // The user name is the mailbox's logon name; no dialog may ask for it.
  return logon(0, user, password, MAPI_NEW_SESSION | MAPI_FORCE_DOWNLOAD, 0, &m_session);
}

DWORD CSixteenBitSide::Logoff() {
  const auto logoff = Entry<LPMAPILOGOFF>("MAPILogoff");
  const ULONG status = logoff ? logoff(m_session, 0, 0, 0) : MAPI_E_FAILURE;
  m_session = 0;
  return status;
}

DWORD CSixteenBitSide::Free(void* pointer, ThunkWord kind) {
  if (!pointer) return SUCCESS_SUCCESS;
  std::set<void*>& handed = kind == FREE_MESSAGE ? m_messages : m_recipients;
  if (!handed.erase(pointer))
    return Refused(FREE, kind == FREE_MESSAGE ? "un mensaje que no se entregó" : "un destinatario que no se entregó");
  const auto free = Entry<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
  return free ? free(pointer) : MAPI_E_FAILURE;
}

void CSixteenBitSide::Term() {
  if (m_session) Logoff();
  const auto free = Entry<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
  for (std::set<void*>* handed : {&m_messages, &m_recipients}) {
    for (void* pointer : *handed)
      if (free) free(pointer);
    handed->clear();
  }
}

}  // namespace

extern "C" {

// Ready when the Simple MAPI library is there to serve the requests.
DECLSPEC_EXPORT DWORD WINAPI UTInit(UT16CBPROC, LPVOID) { return g_side.LoadSimpleMapi() ? 1 : 0; }

DECLSPEC_EXPORT DWORD WINAPI UTProc(LPVOID lpBuff, DWORD dwUserDefined) {
  auto* block = static_cast<ThunkWord*>(lpBuff);
  std::string why = ShapeMismatch(dwUserDefined, block);
  if (why.empty() && block) why = ValueMismatch(dwUserDefined, block);
  if (!why.empty()) return Refused(dwUserDefined, why);
  return g_side.Serve(dwUserDefined, block);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&UTInit), LPUTINITPROC>);
static_assert(std::is_same_v<decltype(&UTProc), LPUTDISPATCHPROC>);
