/*
 * Converts between the IMAP store's plain values and libetpan's structures. On the way out, UID
 * lists and single flags become the sets and flag lists that commands take. On the way back, each
 * FETCH response is flattened into one Fetched, with its arrival converted to UTC, and a fetched
 * header can then be searched for its Message-ID. Nothing here talks to the server or keeps state.
 */
#include "mailbox/imap_protocol.h"

#include <algorithm>
#include <cctype>

namespace mailbox {

SetPtr SetOf(const std::vector<std::uint32_t>& uids) {
  SetPtr set(mailimap_set_new_empty());
  for (std::size_t i = 0; i < uids.size();) {
    // Extends j while the UIDs stay consecutive, so 4,5,6,9 gives the intervals 4:6 and 9:9. An
    // unsorted or repeated UID only starts another interval.
    std::size_t j = i;
    while (j + 1 < uids.size() && uids[j + 1] == uids[j] + 1) ++j;
    mailimap_set_add_interval(set.get(), uids[i], uids[j]);
    i = j + 1;
  }
  return set;
}

mailimap_flag_list* FlagList(mailimap_flag* flag) {
  mailimap_flag_list* list = mailimap_flag_list_new_empty();
  mailimap_flag_list_add(list, flag);
  return list;
}

std::time_t TimeOf(const mailimap_date_time* dt) {
  if (!dt) return 0;
  std::tm tm{};
  tm.tm_year = dt->dt_year - 1900;
  tm.tm_mon = dt->dt_month - 1;
  tm.tm_mday = dt->dt_day;
  tm.tm_hour = dt->dt_hour;
  tm.tm_min = dt->dt_min;
  tm.tm_sec = dt->dt_sec;
  const int zone = dt->dt_zone;  // +hhmm as a number
  // Division and remainder both keep the sign, so -330 gives -3 hours and -30 minutes, -12600
  // seconds; subtracting that moves the local time forward to UTC.
  const int offset = (zone / 100) * 3600 + (zone % 100) * 60;
  return ::timegm(&tm) - offset;
}

std::string MessageIdOf(std::string_view header) {
  constexpr std::string_view kName = "message-id:";
  for (std::size_t line = 0; line < header.size();) {
    std::size_t end = header.find('\n', line);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view start = header.substr(line, kName.size());
    const bool named = start.size() == kName.size() &&
                       std::equal(start.begin(), start.end(), kName.begin(), [](char a, char b) {
                         return std::tolower(static_cast<unsigned char>(a)) == b;
                       });
    if (named) {
      // The matched name holds no line feed, so end lies at or past its last character and the
      // length cannot wrap below zero.
      std::string value(header.substr(line + kName.size(), end - line - kName.size()));
      // Folded lines go on with a blank.
      while (end + 1 < header.size() && (header[end + 1] == ' ' || header[end + 1] == '\t')) {
        // npos is the largest size, so a last line without a line feed ends at the header's end.
        const std::size_t next = std::min(header.find('\n', end + 1), header.size());
        value += header.substr(end + 1, next - end - 1);
        end = next;
      }
      std::string clean;
      for (char c : value)
        if (c != '\r' && c != '\n') clean += c == '\t' ? ' ' : c;
      const std::size_t first = clean.find_first_not_of(' ');
      // A blank field ends the search: a later Message-ID field is not looked at.
      if (first == std::string::npos) return {};
      return clean.substr(first, clean.find_last_not_of(' ') - first + 1);
    }
    line = end + 1;
  }
  return {};
}

// Items may come in any order, and what the response leaves out keeps its default, so callers
// check for uid 0 and a null body.
Fetched FetchedOf(const mailimap_msg_att* att) {
  Fetched f;
  for (clistiter* it = clist_begin(att->att_list); it; it = clist_next(it)) {
    const auto* item = static_cast<const mailimap_msg_att_item*>(clist_content(it));
    if (item->att_type == MAILIMAP_MSG_ATT_ITEM_DYNAMIC && item->att_data.att_dyn && item->att_data.att_dyn->att_list) {
      for (clistiter* f2 = clist_begin(item->att_data.att_dyn->att_list); f2; f2 = clist_next(f2)) {
        const auto* flag = static_cast<const mailimap_flag_fetch*>(clist_content(f2));
        if (flag->fl_type != MAILIMAP_FLAG_FETCH_OTHER || !flag->fl_flag) continue;
        if (flag->fl_flag->fl_type == MAILIMAP_FLAG_SEEN) f.seen = true;
        if (flag->fl_flag->fl_type == MAILIMAP_FLAG_DELETED) f.deleted = true;
      }
    } else if (item->att_type == MAILIMAP_MSG_ATT_ITEM_STATIC && item->att_data.att_static) {
      const mailimap_msg_att_static* s = item->att_data.att_static;
      if (s->att_type == MAILIMAP_MSG_ATT_UID) f.uid = s->att_data.att_uid;
      else if (s->att_type == MAILIMAP_MSG_ATT_INTERNALDATE) f.arrived = TimeOf(s->att_data.att_internal_date);
      else if (s->att_type == MAILIMAP_MSG_ATT_BODY_SECTION && s->att_data.att_body_section) {
        // Borrowed, not copied: it is valid only until the fetch result that holds att is freed.
        f.body = s->att_data.att_body_section->sec_body_part;
        f.bodyLength = s->att_data.att_body_section->sec_length;
      }
    }
  }
  return f;
}

}  // namespace mailbox
