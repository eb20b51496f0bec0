// Small helpers over GMime: one-time set-up, and ownership of its reference
// counted objects and allocated texts.
#pragma once
#include <gmime/gmime.h>

#include <memory>
#include <string>

namespace mailbox {

// Initialises GMime once per process; safe to call from any thread.
void EnsureGMime();

struct GObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

// Takes a text that GLib allocated and frees it; null gives the empty text.
std::string TakeGString(char* text);

}  // namespace mailbox
