// The IMAP client library's structures as the IMAP store uses them: owners
// of what it allocates, UID sets, flag lists, and what one FETCH response
// says of its message.
#pragma once
#include <libetpan/libetpan.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mailbox {

struct SetFree {
  void operator()(mailimap_set* set) const { mailimap_set_free(set); }
};
using SetPtr = std::unique_ptr<mailimap_set, SetFree>;
struct FetchTypeFree {
  void operator()(mailimap_fetch_type* type) const { mailimap_fetch_type_free(type); }
};
using FetchTypePtr = std::unique_ptr<mailimap_fetch_type, FetchTypeFree>;
struct FetchListFree {
  void operator()(clist* list) const { mailimap_fetch_list_free(list); }
};
using FetchListPtr = std::unique_ptr<clist, FetchListFree>;

// The UIDs (ascending) as ranges of consecutive ones: "1:250,300".
SetPtr SetOf(const std::vector<std::uint32_t>& uids);

// A flag list of one flag, which it takes.
mailimap_flag_list* FlagList(mailimap_flag* flag);

// An INTERNALDATE as seconds since 1970 UTC; 0 for none.
std::time_t TimeOf(const mailimap_date_time* dt);

// The Message-ID field's value in a message header (as fetched by
// HEADER.FIELDS), unfolded and without surrounding blanks; empty when the
// header has none.
std::string MessageIdOf(std::string_view header);

struct Fetched {
  std::uint32_t uid = 0;
  bool seen = false, deleted = false;
  std::time_t arrived = 0;
  const char* body = nullptr;  // BODY[] as the response holds it
  std::size_t bodyLength = 0;
};
Fetched FetchedOf(const mailimap_msg_att* att);

}  // namespace mailbox
