// MAPI profile administration: MAPIInitialize, MAPIUninitialize,
// MAPIAdminProfiles and its profile table, and the table helpers
// HrQueryAllRows and FreeProws (published as "HrQueryAllRows@24" and
// "FreeProws@4": the 32-bit Windows decoration, which this host's module
// layer maps to the plain names). The table has one row per profile of the
// profile file: its display name (8-bit text) and whether it is the default.
// Rows and row sets are the caller's, freed with FreeProws.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <string>
#include <vector>

#include "buffers.h"
#include "os/host_ext.h"
#include "os/win32/mapix.h"
#include "profiles.h"

namespace {

std::atomic<int> g_nInitialized{0};

struct CProfileRow {
  std::string name;  // code page 1252
  bool isDefault;
};

std::vector<CProfileRow> ReadProfileRows() {
  std::vector<CProfileRow> rows;
  const std::filesystem::path file = mapi32::ProfileFilePath();
  if (file.empty()) return rows;
  const std::string defaultName = mapi32::DefaultProfileName(file);
  for (const std::string& name : mapi32::ProfileNames(file))
    rows.push_back({cp1252::FromUtf8(name), cp1252::CompareNoCase(name, defaultName) == 0});
  return rows;
}

// A row set for count rows from first on, handed out to the caller: the set
// and each row's properties are separate blocks, as FreeProws frees them.
LPSRowSet HandOutRows(const std::vector<CProfileRow>& rows, std::size_t first, std::size_t count) {
  auto setBuffer = std::make_unique<mapi32::CMapiBuffer>();
  // The set's rows follow its count in one block.
  const std::size_t bytes = offsetof(SRowSet, aRow) + std::max<std::size_t>(count, 1) * sizeof(SRow);
  auto* set = reinterpret_cast<LPSRowSet>(setBuffer->Array<std::byte>(bytes));
  set->cRows = static_cast<ULONG>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const CProfileRow& profile = rows[first + i];
    auto propsBuffer = std::make_unique<mapi32::CMapiBuffer>();
    SPropValue* props = propsBuffer->Array<SPropValue>(2);
    props[0].ulPropTag = PR_DISPLAY_NAME_A;
    props[0].Value.lpszA = propsBuffer->Text(profile.name);
    props[1].ulPropTag = PR_DEFAULT_PROFILE;
    props[1].Value.b = profile.isDefault ? 1 : 0;
    SRow& row = set->aRow[i];
    row.ulAdrEntryPad = 0;
    row.cValues = 2;
    row.lpProps = props;
    mapi32::HandOut(props, std::move(propsBuffer));
  }
  mapi32::HandOut(set, std::move(setBuffer));
  return set;
}

template <typename Body>
HRESULT Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return MAPI_E_NOT_ENOUGH_MEMORY;
  } catch (...) {
    return MAPI_E_CALL_FAILED;
  }
}

// Counted references, as every MAPI object has.
template <typename Interface>
class CRefCounted : public Interface {
 public:
  virtual ~CRefCounted() = default;
  HRESULT WINAPI QueryInterface(REFIID, LPVOID* ppvObj) override {
    if (ppvObj) *ppvObj = nullptr;
    return MAPI_E_NO_SUPPORT;
  }
  ULONG WINAPI AddRef() override { return ++m_nRefs; }
  ULONG WINAPI Release() override {
    const ULONG left = --m_nRefs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT WINAPI GetLastError(HRESULT, ULONG, LPMAPIERROR* lppMAPIError) override {
    if (lppMAPIError) *lppMAPIError = nullptr;
    return MAPI_E_NO_SUPPORT;
  }

 private:
  std::atomic<ULONG> m_nRefs{1};
};

// The profiles as they were when the table was made, walked by a cursor.
class CProfileTable final : public CRefCounted<IMAPITable> {
 public:
  explicit CProfileTable(std::vector<CProfileRow> rows) : m_rows(std::move(rows)) {}

  HRESULT WINAPI Advise(ULONG, LPMAPIADVISESINK, ULONG_PTR*) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI Unadvise(ULONG_PTR) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI GetStatus(ULONG* lpulTableStatus, ULONG* lpulTableType) override {
    if (!lpulTableStatus || !lpulTableType) return MAPI_E_INVALID_PARAMETER;
    *lpulTableStatus = 0;  // complete
    *lpulTableType = 1;    // a snapshot
    return S_OK;
  }
  // The columns are the table's own: the display name and the default mark.
  HRESULT WINAPI SetColumns(LPSPropTagArray, ULONG) override { return S_OK; }
  HRESULT WINAPI QueryColumns(ULONG, LPSPropTagArray*) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI GetRowCount(ULONG, ULONG* lpulCount) override {
    if (!lpulCount) return MAPI_E_INVALID_PARAMETER;
    *lpulCount = static_cast<ULONG>(m_rows.size());
    return S_OK;
  }
  HRESULT WINAPI SeekRow(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought) override {
    if (bkOrigin != BOOKMARK_BEGINNING || lRowCount < 0) return MAPI_E_NO_SUPPORT;
    m_nCursor = std::min<std::size_t>(static_cast<std::size_t>(lRowCount), m_rows.size());
    if (lplRowsSought) *lplRowsSought = static_cast<LONG>(m_nCursor);
    return S_OK;
  }
  HRESULT WINAPI SeekRowApprox(ULONG, ULONG) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI QueryPosition(ULONG*, ULONG*, ULONG*) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI FindRow(LPSRestriction, BOOKMARK, ULONG) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI Restrict(LPSRestriction lpRestriction, ULONG) override {
    return lpRestriction ? MAPI_E_NO_SUPPORT : S_OK;
  }
  HRESULT WINAPI CreateBookmark(BOOKMARK*) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI FreeBookmark(BOOKMARK) override { return MAPI_E_NO_SUPPORT; }
  HRESULT WINAPI SortTable(LPSSortOrderSet lpSortCriteria, ULONG) override {
    return lpSortCriteria ? MAPI_E_NO_SUPPORT : S_OK;
  }
  HRESULT WINAPI QuerySortOrder(LPSSortOrderSet*) override { return MAPI_E_NO_SUPPORT; }
  // Up to lRowCount rows from the cursor on; the cursor moves past them.
  HRESULT WINAPI QueryRows(LONG lRowCount, ULONG, LPSRowSet* lppRows) override {
    if (!lppRows || lRowCount < 0) return MAPI_E_INVALID_PARAMETER;
    return Guarded([&] {
      const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(lRowCount), m_rows.size() - m_nCursor);
      *lppRows = HandOutRows(m_rows, m_nCursor, count);
      m_nCursor += count;
      return S_OK;
    });
  }

 private:
  std::vector<CProfileRow> m_rows;
  std::size_t m_nCursor = 0;
};

class CProfAdmin final : public CRefCounted<IProfAdmin> {
 public:
  HRESULT WINAPI GetProfileTable(ULONG, LPMAPITABLE* lppTable) override {
    if (!lppTable) return MAPI_E_INVALID_PARAMETER;
    return Guarded([&] {
      *lppTable = new CProfileTable(ReadProfileRows());
      return S_OK;
    });
  }
};

// The most rows HrQueryAllRows asks a table for at once.
constexpr LONG kAllRows = 0x7FFFFFFF;
constexpr HRESULT MAPI_E_TABLE_TOO_BIG = static_cast<HRESULT>(0x80040403u);

}  // namespace

extern "C" {

DECLSPEC_EXPORT HRESULT WINAPI MAPIInitialize(LPVOID) {
  ++g_nInitialized;
  return S_OK;
}

DECLSPEC_EXPORT void WINAPI MAPIUninitialize() {
  int n = g_nInitialized.load();
  while (n > 0 && !g_nInitialized.compare_exchange_weak(n, n - 1)) {
  }
}

DECLSPEC_EXPORT HRESULT WINAPI MAPIAdminProfiles(ULONG, LPPROFADMIN* lppProfAdmin) {
  if (!lppProfAdmin) return MAPI_E_INVALID_PARAMETER;
  *lppProfAdmin = nullptr;
  if (g_nInitialized.load() == 0) return MAPI_E_NOT_INITIALIZED;
  return Guarded([&] {
    *lppProfAdmin = new CProfAdmin;
    return S_OK;
  });
}

DECLSPEC_EXPORT void WINAPI FreeProws(LPSRowSet lpRows) {
  if (!lpRows) return;
  for (ULONG i = 0; i < lpRows->cRows; ++i) mapi32::FreeHandedOut(lpRows->aRow[i].lpProps);
  mapi32::FreeHandedOut(lpRows);
}

// Every row of the table after the given columns, restriction and sort
// order; more than crowsMax rows (when not 0) is MAPI_E_TABLE_TOO_BIG.
DECLSPEC_EXPORT HRESULT WINAPI HrQueryAllRows(LPMAPITABLE lpTable, LPSPropTagArray lpPropTags,
                                              LPSRestriction lpRestriction, LPSSortOrderSet lpSortOrderSet,
                                              LONG crowsMax, LPSRowSet* lppRows) {
  if (!lpTable || !lppRows) return MAPI_E_INVALID_PARAMETER;
  *lppRows = nullptr;
  HRESULT hr = S_OK;
  if (lpPropTags && FAILED(hr = lpTable->SetColumns(lpPropTags, 0))) return hr;
  if (FAILED(hr = lpTable->Restrict(lpRestriction, 0))) return hr;
  if (lpSortOrderSet && FAILED(hr = lpTable->SortTable(lpSortOrderSet, 0))) return hr;
  if (FAILED(hr = lpTable->SeekRow(BOOKMARK_BEGINNING, 0, nullptr))) return hr;
  LPSRowSet rows = nullptr;
  if (FAILED(hr = lpTable->QueryRows(kAllRows, 0, &rows))) return hr;
  if (crowsMax != 0 && rows->cRows > static_cast<ULONG>(crowsMax)) {
    FreeProws(rows);
    return MAPI_E_TABLE_TOO_BIG;
  }
  *lppRows = rows;
  return S_OK;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&MAPIInitialize), LPMAPIINITIALIZE>);
static_assert(std::is_same_v<decltype(&MAPIUninitialize), LPMAPIUNINITIALIZE>);
static_assert(std::is_same_v<decltype(&MAPIAdminProfiles), LPMAPIADMINPROFILES>);
static_assert(std::is_same_v<decltype(&HrQueryAllRows), LPHRQUERYALLROWS>);
static_assert(std::is_same_v<decltype(&FreeProws), LPFREEPROWS>);
