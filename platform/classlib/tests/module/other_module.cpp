// A module of its own beside the test program, for the tests of what each
// module keeps for itself: a string table that shares an id with the
// program's, and a serialisable class whose name the program uses too.
#include <algorithm>
#include <cstring>

#include "classlib/cstring.h"
#include "classlib/object.h"
#include "classlib/string_table.h"

namespace {

const StringResource kStrings[] = {
    {9101, "texto del m\xF3" "dulo"},
    {9102, "solo del m\xF3" "dulo"},
};
const CStringTableRegistration kRegistration(kStrings);

class CSharedName : public CObject {
  DECLARE_SERIAL(CSharedName)
};
IMPLEMENT_SERIAL(CSharedName, CObject, 2)

}  // namespace

// What this module's own code loads for the id: the text, cut to the buffer,
// or "" (and FALSE) when its table has none.
extern "C" DECLSPEC_EXPORT BOOL OtherModuleLoadString(UINT nID, char* buffer, int size) {
  CString text;
  const BOOL found = text.LoadString(nID);
  const int n = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, static_cast<const char*>(text), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return found;
}

// The module's own class of the shared name.
extern "C" DECLSPEC_EXPORT const CRuntimeClass* OtherModuleClass() { return RUNTIME_CLASS(CSharedName); }
