// What a program may learn while a table reads its file: where each part of
// the file begins and where each field's value begins, and what stopped the
// reading. A checker of table files uses it to name the byte where a damaged
// file goes wrong, reading it exactly as the table itself reads it.
#pragma once
#include "classlib/archive.h"
#include "classlib/exceptions.h"
#include "core/ledra_api.h"

class LEDRA_API CTableReadObserver {
 public:
  // The parts of a table file after its header, in file order.
  enum ePart { eCategories, eSchema, eSlotCount, eRowsMade, eValues };

  virtual ~CTableReadObserver();

  // A part begins at the archive's position (eRowsMade: the rows' fields are
  // being made, before their values are read).
  virtual void PartBegins(ePart part, CArchive& ar) = 0;
  // The file counts this many field slots, before a partial row is dropped.
  virtual void SlotsCounted(long slots) = 0;
  // The value of the field in this slot begins at the archive's position.
  virtual void ValueBegins(long slot, CArchive& ar) = 0;
  // Reading stopped on this error (memory running out is a CMemoryException).
  virtual void ReadStopped(const CException& error) = 0;
};
