// Whether the handheld's mail preferences let a desktop message reach the
// handheld.
#pragma once
#include "prefs/filter.h"
#include "store/message.h"

// Mode 0 lets every message through. Otherwise an urgent message passes
// when the high-priority flag is set; modes 2 and 3 refuse or keep the
// others by the filter words, and mode 1 lets no other through.
bool MessagePassesFilter(const CFilter& prefs, const CMessage& message);
