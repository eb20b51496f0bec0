// Reads arbitrary bytes as a row's repeat fields: the exception list and the
// rule's object reference (unknown class names, other schemas, cut data,
// absurd counts, references to earlier rules). The first eight bytes are a
// start and a search time for every rule read. Nothing may crash, leak or
// allocate more than the input holds; every rule read must calculate,
// copy, compare, and write bytes that read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "dates/repeat_field.h"

namespace {

constexpr int kFields = 8;

std::string Store(CRepeateEvtField* fields, int count) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    for (int i = 0; i < count; ++i) fields[i].Serialize(ar);
  }
  return std::string(file.Data().begin(), file.Data().end());
}

// Reads up to kFields fields; returns how many were read whole.
int Load(const std::uint8_t* data, std::size_t size, CRepeateEvtField* fields) {
  CMemFile file(data, size);
  CArchive ar(&file, CArchive::load);
  int read = 0;
  try {
    for (; read < kFields && ar.BytesRemaining() > 0; ++read) fields[read].Serialize(ar);
  } catch (const CException&) {
  }
  return read;
}

void Exercise(CRepeateEvtField& field, long start, long from) {
  const CRepeateDayInfo* rule = nullptr;
  if (field.GetRepeateInfo(rule) != 0) return;
  long next = 0;
  rule->CalcNextOccurrance(start, from, next);
  rule->StripHoursMins(from);
  field.IsException(from);
  CDateException cursor;
  for (long r = field.FindFirstException(cursor); r == 0; r = field.FindNextException(cursor)) {
  }
  CRepeateEvtField copy(field), assigned;
  assigned.Assign(field);
  assigned.Compare(&field);
  copy.Compare(&field);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Europe/Madrid", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int32_t start, from;
  std::memcpy(&start, data, 4);
  std::memcpy(&from, data + 4, 4);

  CRepeateEvtField fields[kFields];
  const int read = Load(data + 8, size - 8, fields);
  for (int i = 0; i < read; ++i) Exercise(fields[i], start, from);

  const std::string written = Store(fields, read);
  CRepeateEvtField again[kFields];
  if (Load(reinterpret_cast<const std::uint8_t*>(written.data()), written.size(), again) != read) __builtin_trap();
  if (Store(again, read) != written) __builtin_trap();
  return 0;
}
