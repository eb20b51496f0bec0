// What the sync manager hands a conduit: the sync-properties block of a run,
// the configuration record of a customisation, the progress callback, and
// the exports of the sync manager's program through which a conduit reaches
// the program's application object.
#pragma once
#include <cstddef>
#include <cstdint>

#include "conmgr20.h"

// The progress callback of OpenConduit. The text "NoUnload" asks the sync
// manager to keep the conduit loaded after the run.
using SyncProgressFn = void (*)(const char* text);

// Sync types.
enum : std::int32_t {
  SYNC_TYPE_FAST = 0,
  SYNC_TYPE_SLOW = 1,
  SYNC_TYPE_DESKTOP_OVERWRITES = 3,
  SYNC_TYPE_DO_NOTHING = 6,
};

#pragma pack(push, 1)

// Filled by the sync manager for one run. Only the fields named here are
// read by conduits; the database name is an address, so every field after it
// moves by the extra pointer width on 64-bit builds.
struct CSyncProperties {
  std::int32_t syncType;
  char conduitDirectory[256];  // the conduit's folder for this user; trailing separator optional
  char storeFileName[512];     // empty: the conduit's default
  const char* databaseName;    // at most 31 characters
  std::uint8_t reserved1[132];
  std::uint32_t creator;
  std::uint8_t card;
  std::uint8_t reserved2;
  std::uint32_t databaseType;
  std::uint8_t reserved3[12];
  std::int32_t preferenceSelector;  // nonzero: the alternate preference block
  std::uint8_t reserved4[264];
};

// Handed to ConfigureConduit: the user's folder (where "sync.ini" lives), and
// what the conduit wants for the next run.
struct CConduitConfig {
  char userDirectory[256];
  std::int32_t preferenceKind;
  std::int32_t syncType;
};

#pragma pack(pop)

static_assert(offsetof(CSyncProperties, conduitDirectory) == 4);
static_assert(offsetof(CSyncProperties, storeFileName) == 260);
static_assert(offsetof(CSyncProperties, databaseName) == 772);
static_assert(offsetof(CSyncProperties, creator) == 908 + cm_layout::kAddressGrowth);
static_assert(offsetof(CSyncProperties, card) == 912 + cm_layout::kAddressGrowth);
static_assert(offsetof(CSyncProperties, databaseType) == 914 + cm_layout::kAddressGrowth);
static_assert(offsetof(CSyncProperties, preferenceSelector) == 930 + cm_layout::kAddressGrowth);
static_assert(sizeof(CSyncProperties) == 1198 + cm_layout::kAddressGrowth);

// Exported by the sync manager's program (looked up by name in the program's
// own module) for the conduit that it loaded.
//   const char* HostAppGetHelpFilePath();          the application's help file
//   void HostAppSetHelpFilePath(const char* path);
//   std::uint32_t HostAppGetProfileString(const char* section, const char* key, const char* fallback,
//                                         char* buffer, std::uint32_t size);   its application profile
//   void HostAppWinHelp(std::uint32_t data, std::uint32_t command);   its help viewer (optional)
using HostAppGetHelpFilePathFn = const char* (*)();
using HostAppSetHelpFilePathFn = void (*)(const char*);
using HostAppGetProfileStringFn = std::uint32_t (*)(const char*, const char*, const char*, char*, std::uint32_t);
using HostAppWinHelpFn = void (*)(std::uint32_t, std::uint32_t);
#define HOST_APP_GET_HELP_FILE_PATH "HostAppGetHelpFilePath"
#define HOST_APP_SET_HELP_FILE_PATH "HostAppSetHelpFilePath"
#define HOST_APP_GET_PROFILE_STRING "HostAppGetProfileString"
#define HOST_APP_WIN_HELP "HostAppWinHelp"

// The conduit's exports, as the sync manager calls them.
using GetConduitVersionFn = std::int32_t (*)();
using GetConduitNameFn = std::int32_t (*)(char* buffer, std::int16_t maxLength);
using OpenConduitFn = std::int32_t (*)(SyncProgressFn progress, CSyncProperties* properties);
using ConfigureConduitFn = std::int32_t (*)(CConduitConfig* config);
