/*
 * Keeps the one set of objects behind the handles and empties its tables when the last
 * initialization has been ended.
 */
#include "objects.h"

namespace vim32 {

void Objects::CloseAll() {
  books.CloseAll();
  items.CloseAll();
  outgoing.CloseAll();
  opened.CloseAll();
  containers.CloseAll();
  sessions.CloseAll();
}

Objects& TheObjects() {
  static Objects objects;
  return objects;
}

bool CountTerminate() {
  if (!IsInitialized()) return false;
  if (DecrementInitializations() == 0) TheObjects().CloseAll();
  return true;
}

}  // namespace vim32
