// The request blocks through which records and preference blocks travel
// between the sync manager's library and the conduit. They are the
// library's own blocks (conmgr20.h), named here as the converter and the
// engine speak of them.
#pragma once
#include <cstddef>

#include "conmgr20.h"
#include "os/win32.h"

using HHRecordRequest = CmRecordRequest;
using HHPrefRequest = CmPreferenceRequest;

// Every record and preference buffer holds this many bytes.
constexpr std::size_t RECORD_BUFFER_SIZE = CM_RECORD_BUFFER_SIZE;

// Record attributes.
enum : BYTE { RECORD_ATTR_MODIFIED = CM_ATTR_MODIFIED, RECORD_ATTR_DELETED = CM_ATTR_DELETED };
