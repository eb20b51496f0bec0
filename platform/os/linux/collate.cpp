#include "os/win32/collate.h"

#include <unicode/ucol.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/internal/cp1252_table.h"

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
// word sort differs from the string sort only for hyphens and apostrophes,
// which WordSortOrder below takes apart.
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

// Windows' word sort (no SORT_STRINGSORT) leaves hyphens and apostrophes out,
// so that "co-op" sorts beside "coop": texts are ordered without them first;
// of two that are then equal, the one with fewer comes first, and the string
// sort of the whole texts decides the rest. Ignored symbols are out anyway.
bool IsWordSort(DWORD flags) { return !(flags & (SORT_STRINGSORT | NORM_IGNORESYMBOLS)); }

std::u16string WithoutWordBreaks(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u'-' && c != u'\'') out += c;
  return out;
}

UCollationResult Collate(UCollator* coll, const std::u16string& a, const std::u16string& b) {
  return ucol_strcoll(coll, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                      reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
}

UCollationResult WordSortOrder(UCollator* coll, const std::u16string& a, const std::u16string& b) {
  const std::u16string a2 = WithoutWordBreaks(a), b2 = WithoutWordBreaks(b);
  const UCollationResult words = Collate(coll, a2, b2);
  if (words != UCOL_EQUAL) return words;
  const std::size_t breaksA = a.size() - a2.size(), breaksB = b.size() - b2.size();
  if (breaksA != breaksB) return breaksA < breaksB ? UCOL_LESS : UCOL_GREATER;
  return Collate(coll, a, b);
}

// ICU's key of the text, its closing zero left out.
std::string KeyOf(UCollator* coll, const std::u16string& text) {
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  const auto size = static_cast<int32_t>(text.size());
  std::string key(static_cast<std::size_t>(ucol_getSortKey(coll, units, size, nullptr, 0)), '\0');
  ucol_getSortKey(coll, units, size, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  if (!key.empty()) key.pop_back();
  return key;
}

// The key that orders as WordSortOrder does: the key without hyphens and
// apostrophes, the lowest byte a key holds (ICU's own level separator), how
// many there were, then the whole text's key. Zero only at the end.
std::string WordSortKey(UCollator* coll, const std::u16string& text) {
  const std::u16string words = WithoutWordBreaks(text);
  const std::size_t breaks = text.size() - words.size();
  std::string key = KeyOf(coll, words);
  key += '\x01';
  key += static_cast<char>(1 + (breaks < 254 ? breaks : 254));
  key += KeyOf(coll, text);
  key += '\0';
  return key;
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
  const UCollationResult r = IsWordSort(dwCmpFlags) ? WordSortOrder(coll, a, b) : Collate(coll, a, b);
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
  const std::string key = IsWordSort(dwMapFlags) ? WordSortKey(coll, text) : KeyOf(coll, text) + '\0';
  const int length = static_cast<int>(key.size());
  if (cchDest == 0) return length;
  if (length > cchDest) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpDestStr, key.data(), key.size());
  return length;
}
