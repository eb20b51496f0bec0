// "Kernel32.Dll" on this host: the Universal Thunk services, UTRegister and
// UTUnRegister, through which a 32-bit module reaches a 16-bit library.
//
// UTRegister loads the 16-bit library by name (through the module rules of
// LoadLibraryA), finds its dispatch entry and its init entry, calls the init
// entry, and hands back a thunk entry. Each call of the thunk entry
// translates the words its list names, then calls the dispatch entry with
// the block and the number. A module holds at most one registration;
// UTUnRegister ends it and releases the 16-bit library.
//
// 16-bit code on this host reads flat addresses as they are, so translating
// leaves every value unchanged; what it does is record which words were
// translated, for the 16-bit side to ask (os/internal/thunk_translations.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "os/internal/thunk_translations.h"
#include "os/win32/modules.h"
#include "os/win32/universal_thunk.h"

// A kernel of the Windows NT family offers none of this; the build makes one
// for callers' tests of the missing services.
#ifndef KD_KERNEL32_WITHOUT_UNIVERSAL_THUNK

namespace {

// An entry point as the function type it has. The kernel sits below the
// class library (whose kd::EntryAs the other modules use), so it converts
// for itself, through void (*)(), which compilers accept between function
// types without a warning.
template <typename Fn>
Fn EntryAs(FARPROC proc) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// How many modules can hold a registration at once. Every registration has
// a thunk entry of its own: the entry is a bare function address, so it can
// only tell its registration by which entry it is.
constexpr std::size_t kMaxRegistrations = 8;

struct CRegistration {
  HANDLE hOwner;  // the registering module; null: the place is free
  HMODULE h16;
  LPUTDISPATCHPROC pfnDispatch;
  UT32CBPROC pfnCallback;
};

// Plain data, never destroyed: a module may unregister from its own detach
// at process exit, after the static destructors of this library have run.
CRegistration g_registrations[kMaxRegistrations];

// The words translated for each call in progress, innermost last.
std::vector<std::vector<LPVOID*>> g_calls;

// Turns each listed word into the address the other side uses (the same
// value here), and keeps the list of translated words while the call runs.
class CTranslatedCall {
 public:
  explicit CTranslatedCall(LPVOID* lpTranslationList) {
    std::vector<LPVOID*> words;
    for (LPVOID* entry = lpTranslationList; entry && *entry; ++entry) {
      auto* word = static_cast<LPVOID*>(*entry);
      *word = Translate(*word);
      words.push_back(word);
    }
    words.push_back(nullptr);
    g_calls.push_back(std::move(words));
  }
  ~CTranslatedCall() { g_calls.pop_back(); }
  CTranslatedCall(const CTranslatedCall&) = delete;
  CTranslatedCall& operator=(const CTranslatedCall&) = delete;

  static LPVOID Translate(LPVOID address) { return address; }
};

DWORD CallDispatch(std::size_t place, LPVOID lpBuff, DWORD dwUserDefined, LPVOID* lpTranslationList) {
  const CRegistration& registration = g_registrations[place];
  // A thunk entry kept after its registration ended reaches nothing.
  if (!registration.pfnDispatch) return static_cast<DWORD>(-1);
  const CTranslatedCall call(lpTranslationList);
  return registration.pfnDispatch(CTranslatedCall::Translate(lpBuff), dwUserDefined);
}

DWORD CallBack(std::size_t place, LPVOID lpBuff, DWORD dwUserDefined, LPVOID* lpTranslationList) {
  const CRegistration& registration = g_registrations[place];
  if (!registration.pfnCallback) return static_cast<DWORD>(-1);
  const CTranslatedCall call(lpTranslationList);
  return registration.pfnCallback(CTranslatedCall::Translate(lpBuff), dwUserDefined);
}

template <std::size_t Place>
DWORD WINAPI ThunkEntry(LPVOID lpBuff, DWORD dwUserDefined, LPVOID* lpTranslationList) {
  return CallDispatch(Place, lpBuff, dwUserDefined, lpTranslationList);
}

template <std::size_t Place>
DWORD WINAPI CallbackEntry(LPVOID lpBuff, DWORD dwUserDefined, LPVOID* lpTranslationList) {
  return CallBack(Place, lpBuff, dwUserDefined, lpTranslationList);
}

template <std::size_t... Places>
constexpr std::array<UT32PROC, sizeof...(Places)> ThunkEntries(std::index_sequence<Places...>) {
  return {&ThunkEntry<Places>...};
}

template <std::size_t... Places>
constexpr std::array<UT16CBPROC, sizeof...(Places)> CallbackEntries(std::index_sequence<Places...>) {
  return {&CallbackEntry<Places>...};
}

constexpr auto kThunkEntries = ThunkEntries(std::make_index_sequence<kMaxRegistrations>());
constexpr auto kCallbackEntries = CallbackEntries(std::make_index_sequence<kMaxRegistrations>());

CRegistration* RegistrationOf(HANDLE hModule) {
  for (CRegistration& registration : g_registrations)
    if (registration.hOwner == hModule) return &registration;
  return nullptr;
}

std::size_t PlaceOf(const CRegistration& registration) {
  return static_cast<std::size_t>(&registration - g_registrations);
}

}  // namespace

extern "C" {

DECLSPEC_EXPORT BOOL WINAPI UTRegister(HANDLE hModule, LPCSTR lpsz16BitDLL, LPCSTR lpszInitName, LPCSTR lpszProcName,
                                     UT32PROC* ppfn32Thunk, FARPROC pfnUT32Callback, LPVOID lpBuff) {
  if (!hModule || !lpsz16BitDLL || !lpszProcName || !ppfn32Thunk) return FALSE;
  if (RegistrationOf(hModule)) return FALSE;  // one registration per module
  CRegistration* registration = RegistrationOf(nullptr);
  if (!registration) return FALSE;

  const HMODULE h16 = LoadLibraryA(lpsz16BitDLL);
  if (!h16) return FALSE;
  const auto dispatch = EntryAs<LPUTDISPATCHPROC>(GetProcAddress(h16, lpszProcName));
  const auto init = lpszInitName ? EntryAs<LPUTINITPROC>(GetProcAddress(h16, lpszInitName)) : nullptr;
  if (!dispatch || (lpszInitName && !init)) {
    FreeLibrary(h16);
    return FALSE;
  }

  const auto callback = EntryAs<UT32CBPROC>(pfnUT32Callback);
  *registration = {hModule, h16, dispatch, callback};
  const std::size_t place = PlaceOf(*registration);
  // The init entry may already call back, so the registration stands first.
  if (init && init(callback ? kCallbackEntries[place] : nullptr, CTranslatedCall::Translate(lpBuff)) == 0) {
    *registration = {};
    FreeLibrary(h16);
    return FALSE;
  }
  *ppfn32Thunk = kThunkEntries[place];
  return TRUE;
}

DECLSPEC_EXPORT void WINAPI UTUnRegister(HANDLE hModule) {
  CRegistration* registration = hModule ? RegistrationOf(hModule) : nullptr;
  if (!registration) return;
  const HMODULE h16 = registration->h16;
  *registration = {};
  FreeLibrary(h16);
}

DECLSPEC_EXPORT LPVOID* const* WINAPI UTTranslatedWords() { return g_calls.empty() ? nullptr : g_calls.back().data(); }

}  // extern "C"

// The exports keep the published types, so a lookup by name gets exactly the
// function its pointer type describes.
static_assert(std::is_same_v<decltype(&UTRegister), LPUTREGISTER>);
static_assert(std::is_same_v<decltype(&UTUnRegister), LPUTUNREGISTER>);
static_assert(std::is_same_v<decltype(&UTTranslatedWords), LPUTTRANSLATEDWORDS>);

#endif
