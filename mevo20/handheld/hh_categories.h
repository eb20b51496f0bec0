// The categories of the handheld mail database, in which the handheld's mail
// application keeps its records.
#pragma once
#include "os/win32.h"

enum : LONG {
  CATEGORY_INBOX = 0,    // desktop mail copied to the handheld
  CATEGORY_OUTBOX = 1,   // written on the handheld, waiting to be sent
  CATEGORY_DELETED = 2,  // deleted by the handheld user, purged after the exchange
  CATEGORY_FILED = 3,    // filed by the handheld user
  CATEGORY_DRAFT = 4,    // not finished on the handheld
};
