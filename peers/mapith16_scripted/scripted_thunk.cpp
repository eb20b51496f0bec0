#include "scripted_thunk.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "os/internal/mapi_limits.h"
#include "os/win32/universal_thunk.h"

namespace {

using namespace mapith16;

CThunkScript g_script;

// Copies words and texts during the call, since the caller's buffers may be gone when the test
// looks at the record.
CThunkRequest Record(DWORD number, const ThunkWord* block) {
  CThunkRequest request;
  request.number = number;
  request.hasBlock = block != nullptr;
  const CRequestShape* shape = ShapeOf(number);
  // An unknown number has no known block length, so none of its words are read.
  const std::size_t words = block && shape ? shape->words : 0;
  request.words.assign(block, block + words);
  request.translated = TranslatedPositions(block, words);
  if (block && shape) {
    for (const std::size_t position : shape->texts)
      request.texts.emplace_back(block[position] ? reinterpret_cast<const char*>(block[position]) : "(null)");
    if ((number == SEND || number == FREE) && block[0]) request.pointee = *reinterpret_cast<ThunkWord*>(block[0]);
  }
  return request;
}

// Expects a non-null block whose address words are valid; it writes through them unchecked.
void Answer(DWORD number, const ThunkWord* block) {
  switch (number) {
    case SEND: {
      const auto* message = reinterpret_cast<const MapiMessage*>(*reinterpret_cast<ThunkWord*>(block[0]));
      g_script.sentSubjects.push_back(message && message->lpszSubject ? std::optional<std::string>(message->lpszSubject)
                                                                      : std::nullopt);
      break;
    }
    case FIND_NEXT: {
      // Counts the terminator: 3 characters copy 4 bytes, while 600 copy just 512 and leave the
      // buffer unterminated.
      const std::size_t n = std::min<std::size_t>(g_script.found.size() + 1, KD_MAPI_LONG_MSGID_SIZE);
      std::memcpy(reinterpret_cast<char*>(block[1]), g_script.found.c_str(), n);
      break;
    }
    case READ:
      *reinterpret_cast<lpMapiMessage*>(block[1]) = g_script.readMessage;
      break;
    case RESOLVE:
      *reinterpret_cast<lpMapiRecipDesc*>(block[1]) = g_script.resolved;
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

DECLSPEC_EXPORT CThunkScript* ScriptedThunk() { return &g_script; }

DECLSPEC_EXPORT DWORD WINAPI UTInit(UT16CBPROC, LPVOID) {
  ++g_script.inits;
  return g_script.initResult;
}

DECLSPEC_EXPORT DWORD WINAPI UTProc(LPVOID lpBuff, DWORD dwUserDefined) {
  const auto* block = static_cast<const ThunkWord*>(lpBuff);
  // Recorded before the status is chosen, so requests scripted to fail show up too.
  g_script.requests.push_back(Record(dwUserDefined, block));
  const auto scripted = g_script.statuses.find(dwUserDefined);
  const DWORD status = scripted == g_script.statuses.end() ? 0 : scripted->second;
  if (status == 0 && block) Answer(dwUserDefined, block);
  return status;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&UTInit), LPUTINITPROC>);
static_assert(std::is_same_v<decltype(&UTProc), LPUTDISPATCHPROC>);
