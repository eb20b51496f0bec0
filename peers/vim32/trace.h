// A trace of the inbox enumerations, for whoever wants to see how a caller
// walks the inbox: when the environment variable KD_VIM32_TRACE names a file
// (an absolute path), every VIMEnumerateMessages call adds a line
// "VIMEnumerateMessages asked=<n> delivered=<n> more=<0|1> status=<n>".
#pragma once
#include "os/win32/vim.h"

namespace vim32 {

void TraceEnumeration(WORD wAsked, WORD wDelivered, WORD wMore, VIMSTATUS status);

}  // namespace vim32
