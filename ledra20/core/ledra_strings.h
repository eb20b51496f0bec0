// Ids of the table library's string table (its texts are in
// ledra_strings.cpp, registered when the library loads).
#pragma once
#include "os/win32.h"

constexpr UINT IDS_ADDR_PHONE_LABELS = 8001;  // the address book's default phone labels
constexpr UINT IDS_ADDR_TABLE_STRING = 8002;  // the address book's default table settings
constexpr UINT IDS_CAT_UNFILED = 8006;        // name of the category of unfiled records
constexpr UINT IDS_EXPORT_FAILED = 8007;      // start of the message of a failed export
