// What Simple MAPI promises about the size of a message id, for the mail
// libraries that hand ids out and their tests: with MAPI_LONG_MSGID an id
// with its terminator fits in 512 bytes, without it in 64.
#pragma once

#define KD_MAPI_LONG_MSGID_SIZE 512
#define KD_MAPI_SHORT_MSGID_SIZE 64
