#include "dates/local_time.h"

#include <ctime>

#include "classlib/ctime.h"

namespace ledra {

LocalFields ToLocalFields(long time) {
  struct tm parts {};
  // Every 32-bit value breaks down; should the runtime refuse one anyway, the
  // fields stay 1900-01-00, which the callers treat as any other date.
  CTime(static_cast<std::int32_t>(time)).GetLocalTm(&parts);
  return LocalFields{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

long FromLocalFields(long year, long month, long day, long hour, long minute, long second) {
  return static_cast<long>(CTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                                 static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second))
                               .GetTime());
}

}  // namespace ledra
