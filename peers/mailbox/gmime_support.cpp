/*
 * Initialises GMime at most once across threads, and copies GLib-allocated text before freeing it.
 */
#include "mailbox/gmime_support.h"

#include <mutex>

namespace mailbox {

void EnsureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

std::string TakeGString(char* text) {
  if (!text) return {};
  std::string result(text);
  g_free(text);
  return result;
}

}  // namespace mailbox
