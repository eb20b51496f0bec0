// An object through the class library's archive: the bytes it writes, and
// reading it back from bytes. Header-only: it names the class library, which
// the test programs link.
#pragma once
#include <string>

#include "classlib/archive.h"
#include "classlib/file.h"
#include "classlib/object.h"

inline std::string StoreBytes(CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
  }
  return std::string(file.Data().begin(), file.Data().end());
}

// Throws what the object's Serialize throws (CArchiveException for bytes it
// cannot read).
inline void LoadBytes(CObject& object, const std::string& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}
