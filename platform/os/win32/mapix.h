// MAPI profile administration as a program sees it: the profile
// administration object, the table of profiles, the rows and property values
// it gives, and the types of the library's entry points. Like Simple MAPI
// (os/win32/mapi.h) the library is loaded by name at run time and every entry
// point looked up by its published name, so nothing here is linked against.
//
// Interfaces are declared with their methods in published order up to the
// last one this system calls; later methods follow in the real tables.
#pragma once
#include <cstdint>

#include "os/win32/mapi.h"
#include "os/win32/win_types.h"

using HRESULT = LONG;
using SCODE = LONG;

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr HRESULT S_OK = 0;
constexpr HRESULT MAPI_E_CALL_FAILED = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT MAPI_E_NOT_ENOUGH_MEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT MAPI_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT MAPI_E_NO_SUPPORT = static_cast<HRESULT>(0x80040102u);
constexpr HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010Fu);
constexpr HRESULT MAPI_E_NOT_INITIALIZED = static_cast<HRESULT>(0x80040605u);

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

// Property tags: the property's type in the low word, its id in the high word.
constexpr ULONG PROP_TYPE(ULONG ulPropTag) { return ulPropTag & 0xFFFFu; }
constexpr ULONG PROP_ID(ULONG ulPropTag) { return ulPropTag >> 16; }
constexpr ULONG PROP_TAG(ULONG ulPropType, ULONG ulPropID) { return (ulPropID << 16) | ulPropType; }

#define PT_LONG 0x0003u
#define PT_BOOLEAN 0x000Bu
#define PT_STRING8 0x001Eu
#define PT_BINARY 0x0102u

constexpr ULONG PR_DISPLAY_NAME_A = PROP_TAG(PT_STRING8, 0x3001);
constexpr ULONG PR_DEFAULT_PROFILE = PROP_TAG(PT_BOOLEAN, 0x3D04);

struct SBinary {
  ULONG cb;
  LPBYTE lpb;
};

union PV {
  short int i;
  LONG l;
  ULONG ul;
  float flt;
  double dbl;
  unsigned short int b;
  LPSTR lpszA;
  SBinary bin;
  std::int64_t li;
  SCODE err;
  LONG x;
};

struct SPropValue {
  ULONG ulPropTag;
  ULONG dwAlignPad;
  PV Value;
};
using LPSPropValue = SPropValue*;

struct SRow {
  ULONG ulAdrEntryPad;
  ULONG cValues;
  LPSPropValue lpProps;
};
using LPSRow = SRow*;

// cRows rows follow one another from aRow on.
struct SRowSet {
  ULONG cRows;
  SRow aRow[1];
};
using LPSRowSet = SRowSet*;

struct SPropTagArray {
  ULONG cValues;
  ULONG aulPropTag[1];
};
using LPSPropTagArray = SPropTagArray*;

// Never built by this system: passed as null.
struct SRestriction;
struct SSortOrderSet;
struct MAPIERROR;
class IMAPIAdviseSink;
using LPSRestriction = SRestriction*;
using LPSSortOrderSet = SSortOrderSet*;
using LPMAPIERROR = MAPIERROR*;
using LPMAPIADVISESINK = IMAPIAdviseSink*;
using BOOKMARK = ULONG_PTR;

// Every MAPI object: its interfaces and its count of references.
class IUnknown {
 public:
  virtual HRESULT WINAPI QueryInterface(REFIID riid, LPVOID* ppvObj) = 0;
  virtual ULONG WINAPI AddRef() = 0;
  virtual ULONG WINAPI Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IMAPITable : public IUnknown {
 public:
  virtual HRESULT WINAPI GetLastError(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) = 0;
  virtual HRESULT WINAPI Advise(ULONG ulEventMask, LPMAPIADVISESINK lpAdviseSink, ULONG_PTR* lpulConnection) = 0;
  virtual HRESULT WINAPI Unadvise(ULONG_PTR ulConnection) = 0;
  virtual HRESULT WINAPI GetStatus(ULONG* lpulTableStatus, ULONG* lpulTableType) = 0;
  virtual HRESULT WINAPI SetColumns(LPSPropTagArray lpPropTagArray, ULONG ulFlags) = 0;
  virtual HRESULT WINAPI QueryColumns(ULONG ulFlags, LPSPropTagArray* lpPropTagArray) = 0;
  virtual HRESULT WINAPI GetRowCount(ULONG ulFlags, ULONG* lpulCount) = 0;
  virtual HRESULT WINAPI SeekRow(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought) = 0;
  virtual HRESULT WINAPI SeekRowApprox(ULONG ulNumerator, ULONG ulDenominator) = 0;
  virtual HRESULT WINAPI QueryPosition(ULONG* lpulRow, ULONG* lpulNumerator, ULONG* lpulDenominator) = 0;
  virtual HRESULT WINAPI FindRow(LPSRestriction lpRestriction, BOOKMARK bkOrigin, ULONG ulFlags) = 0;
  virtual HRESULT WINAPI Restrict(LPSRestriction lpRestriction, ULONG ulFlags) = 0;
  virtual HRESULT WINAPI CreateBookmark(BOOKMARK* lpbkPosition) = 0;
  virtual HRESULT WINAPI FreeBookmark(BOOKMARK bkPosition) = 0;
  virtual HRESULT WINAPI SortTable(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) = 0;
  virtual HRESULT WINAPI QuerySortOrder(LPSSortOrderSet* lppSortCriteria) = 0;
  virtual HRESULT WINAPI QueryRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) = 0;

 protected:
  ~IMAPITable() = default;
};
using LPMAPITABLE = IMAPITable*;

class IProfAdmin : public IUnknown {
 public:
  virtual HRESULT WINAPI GetLastError(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) = 0;
  virtual HRESULT WINAPI GetProfileTable(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;

 protected:
  ~IProfAdmin() = default;
};
using LPPROFADMIN = IProfAdmin*;

// The first row of a table, as SeekRow's origin.
#define BOOKMARK_BEGINNING (static_cast<BOOKMARK>(0))

// The entry points. HrQueryAllRows and FreeProws are exported under their
// decorated names "HrQueryAllRows@24" and "FreeProws@4".
using MAPIINITIALIZE = HRESULT WINAPI(LPVOID lpMapiInit);
using MAPIUNINITIALIZE = void WINAPI();
using MAPIADMINPROFILES = HRESULT WINAPI(ULONG ulFlags, LPPROFADMIN* lppProfAdmin);
using HRQUERYALLROWS = HRESULT WINAPI(LPMAPITABLE lpTable, LPSPropTagArray lpPropTags,
                                            LPSRestriction lpRestriction, LPSSortOrderSet lpSortOrderSet,
                                            LONG crowsMax, LPSRowSet* lppRows);
using FREEPROWS = void WINAPI(LPSRowSet lpRows);

using LPMAPIINITIALIZE = MAPIINITIALIZE*;
using LPMAPIUNINITIALIZE = MAPIUNINITIALIZE*;
using LPMAPIADMINPROFILES = MAPIADMINPROFILES*;
using LPHRQUERYALLROWS = HRQUERYALLROWS*;
using LPFREEPROWS = FREEPROWS*;
