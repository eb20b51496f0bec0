#include "thunk_requests.h"

#include <dlfcn.h>

#include <map>
#include <string>

#include "classlib/entry_point.h"
#include "os/internal/thunk_translations.h"
#include "os/win32/modules.h"

namespace mapith16 {

namespace {

// Built on first use and not changed afterwards, so the pointers ShapeOf gives out stay valid
// while the library is loaded.
const std::map<DWORD, CRequestShape>& Shapes() {
  static const std::map<DWORD, CRequestShape> shapes = {
      {LOGON, {"THUNK_LOGON", true, 2, {0, 1}, {0, 1}}},
      {LOGOFF, {"THUNK_LOGOFF", false, 0, {}, {}}},
      {SEND, {"THUNK_SEND", true, 1, {0}, {}}},
      {FIND_NEXT, {"THUNK_FIND_NEXT", true, 3, {0, 1}, {0}}},
      {DELETE_MAIL, {"THUNK_DELETE", true, 1, {0}, {0}}},
      {READ, {"THUNK_READ", true, 3, {0, 1}, {0}}},
      {RESOLVE, {"THUNK_RESOLVE", true, 2, {0, 1}, {0}}},
      {FREE, {"THUNK_FREE", true, 2, {0}, {}}},
      {INIT, {"THUNK_INIT", true, 1, {}, {}}},
      {TERM, {"THUNK_TERM", false, 0, {}, {}}},
      {CONTROL, {"THUNK_CONTROL", true, 2, {0}, {}}},
  };
  return shapes;
}

// The kernel's entry that reports the translated words. Finding the kernel
// by name resolves the path of every loaded object, which cost more than the
// request it served; the entry found stays good while the object that holds
// it is loaded where and as it was.
LPUTTRANSLATEDWORDS TranslatedWordsEntry() {
  static LPUTTRANSLATEDWORDS s_entry = nullptr;
  static void* s_base = nullptr;
  static std::string s_file;
  Dl_info now{};
  if (s_entry && dladdr(reinterpret_cast<void*>(s_entry), &now) && now.dli_fbase == s_base && now.dli_fname &&
      s_file == now.dli_fname)
    return s_entry;
  s_entry = kd::EntryAs<LPUTTRANSLATEDWORDS>(GetProcAddress(GetModuleHandleA("Kernel32.Dll"), UT_TRANSLATED_WORDS));
  const bool bPlaced = s_entry && dladdr(reinterpret_cast<void*>(s_entry), &now) && now.dli_fname;
  s_base = bPlaced ? now.dli_fbase : nullptr;
  s_file = bPlaced ? now.dli_fname : "";
  return s_entry;
}

// The words the kernel that called reports as translated.
std::vector<LPVOID*> TranslatedWords() {
  std::vector<LPVOID*> words;
  const auto translated = TranslatedWordsEntry();
  for (LPVOID* const* list = translated ? translated() : nullptr; list && *list; ++list) words.push_back(*list);
  return words;
}

std::string Positions(const std::vector<std::ptrdiff_t>& positions) {
  std::string text = "{";
  for (const std::ptrdiff_t p : positions) text += (text.size() > 1 ? ", " : "") + std::to_string(p);
  return text + "}";
}

}  // namespace

const CRequestShape* ShapeOf(DWORD request) {
  const auto found = Shapes().find(request);
  return found == Shapes().end() ? nullptr : &found->second;
}

std::vector<std::ptrdiff_t> TranslatedPositions(const void* block, std::size_t words) {
  std::vector<std::ptrdiff_t> positions;
  const auto* first = static_cast<const ThunkWord*>(block);
  for (LPVOID* word : TranslatedWords()) {
    const auto* at = reinterpret_cast<const ThunkWord*>(word);
    // In a block of 3 words, the address of the second gives 1 and the address just past the third
    // gives -1. Without a block every address gives -1.
    positions.push_back(first && at >= first && at < first + words ? at - first : -1);
  }
  return positions;
}

std::string ShapeMismatch(DWORD request, const void* block) {
  const CRequestShape* shape = ShapeOf(request);
  if (!shape) return "petición desconocida";
  if (shape->hasBlock != (block != nullptr)) return shape->hasBlock ? "falta el bloque" : "sobra el bloque";
  const std::vector<std::ptrdiff_t> positions = TranslatedPositions(block, shape->words);
  const std::vector<std::ptrdiff_t> expected(shape->translated.begin(), shape->translated.end());
  // Order and repeats count: {1, 0} or {0, 0} does not match {0, 1}.
  if (positions != expected)
    return "palabras traducidas " + Positions(positions) + " en lugar de " + Positions(expected);
  return {};
}

}  // namespace mapith16
