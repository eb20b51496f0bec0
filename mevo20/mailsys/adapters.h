// The adapter classes, one per desktop mail system, each in its own files.
#pragma once
#include "engine/mail_sync.h"
#include "mailsys/mapi16_sync.h"
#include "mailsys/mapi32_sync.h"
#include "mailsys/mapi_common.h"
#include "mailsys/vim_sync.h"
