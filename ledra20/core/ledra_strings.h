// Ids of the table library's own string table (texts in ledra_strings.cpp).
#pragma once
#include "os/win32.h"

constexpr UINT IDS_CAT_UNFILED = 8006;    // name of the category of unfiled records
constexpr UINT IDS_EXPORT_FAILED = 8007;  // start of the message of a failed export
