#include "os/collate.h"

#include <unicode/ucol.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/cp1252_table.h"

namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

std::string CollationLocale() {
  const char* env = std::getenv("KD_COLLATION_LOCALE");
  return env && *env ? env : "es";
}

// Symbols count as characters of their own (the string sort) unless they are
// ignored, which ICU expresses as "shifted" variable characters. Windows'
// word sort differs from the string sort only for hyphens and apostrophes;
// both sorts are served by the string sort here.
UCollator* CollatorFor(DWORD flags) {
  static thread_local std::map<DWORD, CollatorPtr> cache;
  const DWORD key = flags & (NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_STRINGSORT);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();

  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr coll(ucol_open(CollationLocale().c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  if (key & NORM_IGNORENONSPACE) {
    // Accents ignored; case still counts unless it is ignored too.
    ucol_setStrength(coll.get(), UCOL_PRIMARY);
    if (!(key & NORM_IGNORECASE)) ucol_setAttribute(coll.get(), UCOL_CASE_LEVEL, UCOL_ON, &status);
  } else if (key & NORM_IGNORECASE) {
    ucol_setStrength(coll.get(), UCOL_SECONDARY);
  } else {
    ucol_setStrength(coll.get(), UCOL_TERTIARY);
  }
  if (key & NORM_IGNORESYMBOLS) {
    ucol_setAttribute(coll.get(), UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
  } else {
    ucol_setAttribute(coll.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  }
  if (U_FAILURE(status)) return nullptr;
  UCollator* raw = coll.get();
  cache.emplace(key, std::move(coll));
  return raw;
}

// Every code point of 1252 lies in the basic plane: one UTF-16 unit a byte.
std::u16string ToUtf16(const char* s, int n) {
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<char16_t>(cp1252::CodePointOf(static_cast<unsigned char>(s[i])));
  return out;
}

}  // namespace

int CompareStringA(LCID, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2, int cchCount2) {
  if (!lpString1 || !lpString2 || cchCount1 < -1 || cchCount2 < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cchCount1 == -1) cchCount1 = static_cast<int>(std::strlen(lpString1));
  if (cchCount2 == -1) cchCount2 = static_cast<int>(std::strlen(lpString2));
  UCollator* coll = CollatorFor(dwCmpFlags);
  if (!coll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string a = ToUtf16(lpString1, cchCount1);
  const std::u16string b = ToUtf16(lpString2, cchCount2);
  const UCollationResult r = ucol_strcoll(coll, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
  return r == UCOL_LESS ? CSTR_LESS_THAN : r == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

int LCMapStringA(LCID, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr, int cchDest) {
  if (!(dwMapFlags & LCMAP_SORTKEY) || !lpSrcStr || cchSrc < -1 || cchDest < 0 || (cchDest > 0 && !lpDestStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cchSrc == -1) cchSrc = static_cast<int>(std::strlen(lpSrcStr));
  // The same collator as CompareStringA under the same flags, so that keys
  // order as the comparisons do.
  UCollator* coll = CollatorFor(dwMapFlags & ~static_cast<DWORD>(LCMAP_SORTKEY));
  if (!coll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string text = ToUtf16(lpSrcStr, cchSrc);
  const int32_t length = ucol_getSortKey(coll, reinterpret_cast<const UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()), reinterpret_cast<uint8_t*>(lpDestStr),
                                         cchDest);
  if (cchDest > 0 && length > cchDest) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return length;
}
