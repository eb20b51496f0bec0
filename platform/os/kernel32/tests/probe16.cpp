/*
 * Serves the kernel's calls from one record per loaded copy of the library: the test sets the
 * answers there and reads what arrived. ProbeInit keeps the callback it is handed, and
 * ProbeDispatch calls back through it later, so calling back needs an earlier init that received
 * one.
 */
#include "probe16.h"

#include "classlib/entry_point.h"
#include "os/internal/thunk_translations.h"
#include "os/win32/modules.h"

namespace {

CProbe g_probe;

// The words the kernel translated for the call in progress.
std::vector<LPVOID*> TranslatedWords() {
  std::vector<LPVOID*> words;
  const auto translated = kd::EntryAs<LPUTTRANSLATEDWORDS>(
      GetProcAddress(GetModuleHandleA("Kernel32.Dll"), UT_TRANSLATED_WORDS));
  LPVOID* const* list = translated ? translated() : nullptr;
  for (; list && *list; ++list) words.push_back(*list);
  return words;
}

}  // namespace

extern "C" {

DECLSPEC_EXPORT CProbe* Probe() { return &g_probe; }

DECLSPEC_EXPORT DWORD WINAPI ProbeInit(UT16CBPROC lpfnUT16Callback, LPVOID lpBuff) {
  ++g_probe.inits;
  g_probe.callback = lpfnUT16Callback;
  g_probe.initBuffer = lpBuff;
  return g_probe.initResult;
}

DECLSPEC_EXPORT DWORD WINAPI ProbeDispatch(LPVOID lpBuff, DWORD dwUserDefined) {
  // The list is copied now because the kernel drops it when this call returns.
  g_probe.calls.push_back({lpBuff, dwUserDefined, TranslatedWords()});
  if (g_probe.callBack && g_probe.callback)
    return g_probe.callback(g_probe.backBlock, g_probe.backNumber, g_probe.backList);
  return g_probe.result;
}

}  // extern "C"
