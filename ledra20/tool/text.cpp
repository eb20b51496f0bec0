/*
 * Converts between what tables hold and what people read and type: code page 1252 and UTF-8,
 * 32-bit times and ISO 8601. CTime does the local calendar work, and CivilSeconds counts the same
 * calendar fields as UTC; the difference gives the zone's offset when printing, and the UTC count
 * alone serves to read times that carry an offset. Input that cannot be converted exactly gives
 * nullopt.
 */
#include "text.h"

#include <chrono>
#include <cstdint>
#include <limits>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "classlib/ctime.h"
#include "os/host_ext.h"

namespace ledra_tool {

namespace {

using namespace std::chrono;

// Seconds from 1970-01-01 00:00 to a calendar date and time, as if it were
// UTC; with a local breakdown this gives the local time's offset.
std::int64_t CivilSeconds(int y, int mo, int d, int h, int mi, int s) {
  // The day count is multiplied in 64 bits, so dates beyond the 32-bit range do not overflow
  // before the caller checks them.
  const sys_days date{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
  return date.time_since_epoch().count() * 86400LL + h * 3600LL + mi * 60LL + s;
}

// A decimal number of exactly `digits` digits at text[at].
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t digits) {
  // A position past the end fails here too, so callers can ask for digits before they know the
  // text's length.
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The length of the UTF-8 sequence that starts with lead, or 0 when lead
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  // Continuation bytes (10xxxxxx) and bytes from 0xF8 up end here.
  return 0;
}

}  // namespace

std::string Utf8(const CString& text) { return cp1252::ToUtf8(text.str()); }

std::optional<CString> Ansi(std::string_view utf8, std::size_t& where) {
  std::string out;
  out.reserve(utf8.size());
  where = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // Counted before the checks, so a failure leaves the position of the bad character: for "añω"
    // it is 3, although ω starts at byte 4 of the text.
    ++where;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) return std::nullopt;
    }
    const std::string_view character = utf8.substr(i, length);
    const std::string converted = cp1252::FromUtf8(character);
    // The converter writes '?' for what code page 1252 cannot hold; only a
    // character that comes back unchanged is kept.
    if (converted.size() != 1 || cp1252::ToUtf8(converted) != character) return std::nullopt;
    out += converted;
    i += length;
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

std::string Padded(const std::string& utf8, std::size_t width) {
  std::size_t characters = 0;
  // Continuation bytes are not counted: "día" is 4 bytes but 3 characters, so a width of 5 adds
  // two spaces.
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return characters >= width ? utf8 : utf8 + std::string(width - characters, ' ');
}

std::string Hex(unsigned long value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*lX", digits, value);
  return text;
}

std::string IsoTime(long time) {
  const CTime local(static_cast<std::int32_t>(time));
  // For 10:00 in Madrid on 2011-05-30, the fields read as UTC lie 7200 seconds after the real
  // time, which gives +02:00.
  const std::int64_t offset =
      CivilSeconds(local.GetYear(), local.GetMonth(), local.GetDay(), local.GetHour(), local.GetMinute(),
                   local.GetSecond()) -
      local.GetTime();
  char zone[16];
  // The sign is handled apart so that hours and minutes stay positive: -12600 seconds is 210
  // minutes and prints as -03:30.
  const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return local.Format("%Y-%m-%dT%H:%M:%S").str() + zone;
}

std::string IsoDate(long time) { return CTime(static_cast<std::int32_t>(time)).Format("%Y-%m-%d").str(); }

std::optional<long> ParseIsoTime(std::string_view text) {
  const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  // The digit checks come first: once the day is found, the text has ten characters and both
  // hyphen positions exist.
  if (!y || !mo || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!year_month_day{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}}.ok())
    return std::nullopt;
  int h = 0, mi = 0, s = 0;
  std::size_t at = 10;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    const auto hh = Digits(text, at + 1, 2), mm = Digits(text, at + 4, 2);
    if (!hh || !mm || text[at + 3] != ':' || *hh > 23 || *mm > 59) return std::nullopt;
    h = *hh;
    mi = *mm;
    at += 6;
    if (at < text.size() && text[at] == ':') {
      const auto ss = Digits(text, at + 1, 2);
      if (!ss || *ss > 59) return std::nullopt;
      s = *ss;
      at += 3;
    }
  }
  std::int64_t time;
  if (at == text.size()) {
    // With no offset the fields are local time, and CTime finds the offset in force on that date.
    time = CTime(*y, *mo, *d, h, mi, s).GetTime();
  } else if (text.substr(at) == "Z") {
    time = CivilSeconds(*y, *mo, *d, h, mi, s);
  } else {
    const auto oh = Digits(text, at + 1, 2), om = Digits(text, at + 4, 2);
    if (text.size() != at + 6 || (text[at] != '+' && text[at] != '-') || text[at + 3] != ':' || !oh || !om ||
        *om > 59)
      return std::nullopt;
    // Local time is ahead of UTC by the offset, so it is subtracted: 10:00+02:00 becomes 08:00
    // UTC.
    const std::int64_t offset = (*oh * 60LL + *om) * 60 * (text[at] == '-' ? -1 : 1);
    time = CivilSeconds(*y, *mo, *d, h, mi, s) - offset;
  }
  // Checked while still in 64 bits, because long has only 32 on some platforms.
  if (time < std::numeric_limits<std::int32_t>::min() || time > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<long>(time);
}

long AtTimeOfDayOf(long date, long time) {
  const CTime day(static_cast<std::int32_t>(date)), clock(static_cast<std::int32_t>(time));
  // The seconds are set to zero, whatever the second time holds.
  return static_cast<long>(
      CTime(day.GetYear(), day.GetMonth(), day.GetDay(), clock.GetHour(), clock.GetMinute(), 0).GetTime());
}

long NextLocalDay(long time) {
  // Steps by calendar day rather than by 86400 seconds, since a day with a clock change has 23 or
  // 25 hours.
  const CTime day(static_cast<std::int32_t>(time));
  // mktime carries day 32 into the next month, and so on.
  return static_cast<long>(CTime(day.GetYear(), day.GetMonth(), day.GetDay() + 1, 0, 0, 0).GetTime());
}

}  // namespace ledra_tool
