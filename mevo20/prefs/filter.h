// The handheld's mail preferences for one sync run: which desktop mail goes
// to the handheld (all, none, or what the filter words let through), how
// long a body may be there, and the signature for outgoing mail.
#pragma once
#include <memory>
#include <vector>

#include "classlib/archive.h"
#include "classlib/cstring.h"
#include "classlib/object.h"

// Filter modes (CFilter::m_nFilterMode).
enum : LONG { FILTER_ALL = 0, FILTER_SEND_ONLY = 1, FILTER_IGNORE_MATCHING = 2, FILTER_RETRIEVE_MATCHING = 3 };
// Kinds of filter words (CFilterType::m_nKind).
enum : LONG { FILTER_WORD_TO = 0, FILTER_WORD_FROM = 1, FILTER_WORD_SUBJECT = 2 };

class CFilterType : public CObject {
  DECLARE_SERIAL(CFilterType)
 public:
  CFilterType() = default;
  CFilterType(LONG nKind, const CString& strWord) : m_nKind(nKind), m_strWord(strWord) {}
  void Serialize(CArchive& ar) override;

  LONG m_nKind = FILTER_WORD_TO;
  CString m_strWord;
};

// The filter words, numbered 0 to count - 1 in the order added.
class CFilterTypeMgr : public CObject {
  DECLARE_SERIAL(CFilterTypeMgr)
 public:
  CFilterTypeMgr() = default;
  // Count (32-bit), then kind and word of each entry in number order.
  void Serialize(CArchive& ar) override;

  // Takes ownership; the word gets the next number.
  void Add(CFilterType* pWord);
  // rpWord = the word with this number, or null when there is none.
  BOOL GetAt(int nIndex, CFilterType*& rpWord) const;
  int GetCount() const { return static_cast<int>(m_Map.size()); }
  void RemoveAll() { m_Map.clear(); }

 private:
  std::vector<std::unique_ptr<CFilterType>> m_Map;
};

class CFilter : public CObject {
  DECLARE_SERIAL(CFilter)
 public:
  CFilter();
  ~CFilter() override;
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;

  // Signature, the six numbers, then the word list.
  void Serialize(CArchive& ar) override;

  CString m_strSignature;
  LONG m_nTruncateSize = 4000;
  LONG m_nFilterMode = FILTER_ALL;
  LONG m_bHighPriority = 1;
  LONG m_nToWords = 0;
  LONG m_nFromWords = 0;
  LONG m_nSubjectWords = 0;
  std::unique_ptr<CFilterTypeMgr> m_pWords;
};
