// Status values that the table library's operations return as long. 0 is
// success and -1 the generic failure; file operations may also return the
// cause number of a class-library file or archive error.
#pragma once

enum eTableStatus : long {
  eTableOk = 0,
  eTableFailed = -1,
  eFieldAccessFailed = 0x6001,
  eNotRepeating = 0x6002,
  eNoOccurrence = 0x6003,
  eOccurrenceIsException = 0x6004,
  eFileNotFound = 0x6006,
  eNoFileName = 0x6007,
  eNoRecord = 0x6008,
  eRecordNotFound = 0x6009,
  eKeyNotFound = 0x600B,
  eNoMoreExceptions = 0x600C,
  eKeysAllEqual = 0x600D,
  eFileUnreadable = 0x600E,
};
