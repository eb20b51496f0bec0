// Text and times as people see them: tables hold code page 1252 and 32-bit
// times; what ledra prints and reads is UTF-8 and ISO 8601.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "classlib/cstring.h"

namespace ledra_tool {

std::string Utf8(const CString& text);
// The code page 1252 form of a UTF-8 text. Fails (nullopt) on bytes that are
// not UTF-8 or on a character that code page 1252 cannot hold; `where` then
// names the character's position (1-based, in characters).
std::optional<CString> Ansi(std::string_view utf8, std::size_t& where);

bool IsTerminal(std::FILE* stream);
// A UTF-8 text padded with spaces to a width in characters.
std::string Padded(const std::string& utf8, std::size_t width);
// value in upper-case hexadecimal digits, at least `digits` of them.
std::string Hex(unsigned long value, int digits = 1);

// A time value as local ISO 8601 with the zone's offset
// ("2011-05-30T10:00:00+02:00"), exact whatever zone reads it back.
std::string IsoTime(long time);
// The local date of a time, "2011-05-30".
std::string IsoDate(long time);
// Reads "YYYY-MM-DD", "YYYY-MM-DDThh:mm[:ss]" (a space may stand for the T),
// optionally followed by "Z" or "+hh:mm" / "-hh:mm". Without an offset the
// time is local. Fails outside the 32-bit time range.
std::optional<long> ParseIsoTime(std::string_view text);

// The local date of a time at the hour and minute of another.
long AtTimeOfDayOf(long date, long time);
// 00:00 of the local day after the time's.
long NextLocalDay(long time);

}  // namespace ledra_tool
