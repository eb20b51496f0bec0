/*
 * Loads the MAPI library at run time, walks its profile table and hands the strings found to a
 * callback. Each object or allocation is acquired inside the scope of the one it depends on and
 * given back in reverse order: rows, table, profile administrator, MAPI session, library.
 */
#include "ui/mapi_profiles.h"

#include "classlib/entry_point.h"
#include "os/win32.h"
#include "resources/conduit_strings.h"

namespace {

template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
  return kd::EntryAs<Fn>(GetProcAddress(library, name));
}

void AddStringProperties(const SRowSet& rows, const std::function<void(const char*)>& add) {
  for (ULONG r = 0; r < rows.cRows; ++r) {
    const SRow& row = rows.aRow[r];
    for (ULONG p = 0; p < row.cValues; ++p) {
      // The tag test comes first because Value is a union: lpszA holds a pointer only when the
      // type is PT_STRING8.
      const SPropValue& value = row.lpProps[p];
      if (PROP_TYPE(value.ulPropTag) == PT_STRING8 && value.Value.lpszA) add(value.Value.lpszA);
    }
  }
}

}  // namespace

void ForEachMapiProfileString(const std::function<void(const char*)>& add) {
  HMODULE library = LoadLibraryA(ConduitString(IDS_MAPI32_LIBRARY));
  if (!library) return;
  const auto adminProfiles = Entry<LPMAPIADMINPROFILES>(library, "MAPIAdminProfiles");
  const auto initialize = Entry<LPMAPIINITIALIZE>(library, "MAPIInitialize");
  const auto uninitialize = Entry<LPMAPIUNINITIALIZE>(library, "MAPIUninitialize");
  // The suffix is the stdcall decoration, the bytes of arguments: six of 4 bytes make 24.
  const auto queryAllRows = Entry<LPHRQUERYALLROWS>(library, "HrQueryAllRows@24");
  const auto freeRows = Entry<LPFREEPROWS>(library, "FreeProws@4");

  if (initialize && SUCCEEDED(initialize(nullptr))) {
    LPPROFADMIN admin = nullptr;
    if (adminProfiles && SUCCEEDED(adminProfiles(0, &admin)) && admin) {
      LPMAPITABLE table = nullptr;
      if (SUCCEEDED(admin->GetProfileTable(0, &table)) && table) {
        LPSRowSet rows = nullptr;
        if (queryAllRows && SUCCEEDED(queryAllRows(table, nullptr, nullptr, nullptr, 0, &rows)) && rows) {
          // The strings belong to the row set, so the callback must copy what it wants to keep.
          AddStringProperties(*rows, add);
          if (freeRows) freeRows(rows);
        }
        table->Release();
      }
      admin->Release();
    }
    if (uninitialize) uninitialize();
  }
  FreeLibrary(library);
}
