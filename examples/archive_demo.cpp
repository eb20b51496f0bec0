// Writes a small archive through the class library and shows its bytes: the
// encoding every file of the suite is made of.
#include <cstdio>

#include "classlib/archive.h"
#include "classlib/collections.h"
#include "classlib/cp1252_literal.h"
#include "os/cp1252.h"

int main() {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CWordArray kinds;
    for (WORD k : {1, 5, 4}) kinds.Add(k);
    ar << CString("Correo") << static_cast<LONG>(2026) << CTime(0);
    kinds.Serialize(ar);
    ar.Close();
  }
  std::printf("%s\n", cp1252::ToUtf8(CP1252("Texto \"Correo\", el número 2026, la fecha 0 y las clases 1, 5, 4:")).c_str());
  for (std::size_t i = 0; i < file.Data().size(); ++i)
    std::printf("%02X%s", file.Data()[i], (i + 1) % 16 == 0 ? "\n" : " ");
  std::printf("\n");
  return 0;
}
