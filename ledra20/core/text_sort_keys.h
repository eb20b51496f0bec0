// Collation keys of text fields, so that a sort compares bytes instead of
// collating the same texts again and again. Comparing two keys as bytes gives
// the order CStringField::Compare gives their fields: a blank text (empty, or
// only tabs, line breaks and spaces) is the single byte 0 and sorts first; any
// other text is the collation key of its text from the first character that
// is not blank, which never holds a 0 but at its end.
//
// Keys are kept per thread from one sort to the next, each with the text it
// was made from, so that sorting the same table again reuses them; a key
// whose field now holds another text is made again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/cstring.h"

class CBaseField;

namespace ledra {

// The keys kept on one thread.
class CTextSortKeys {
 public:
  // The keys of the calling thread.
  static CTextSortKeys& OfThisThread();

  // The key of a text field, valid until the next call. Null when the field
  // is not exactly a text field of the text kind (a class derived from it
  // may compare otherwise) or no key can be made.
  const std::string* KeyOf(CBaseField* field);
  // Lets go of the keys kept when there are many of them; only between sorts.
  void Trim();

 private:
  struct CKeptKey {
    const CBaseField* field;
    CString text;  // the text the key was made from
    std::string key;
  };
  CTextSortKeys();
  ~CTextSortKeys();

  // The slot of a field in m_Slots: the one that holds it, or the empty one
  // where it belongs.
  std::size_t SlotOf(const CBaseField* field) const;
  void Grow();

  // Keys kept by field through open addressing: a slot holds an index into
  // m_Kept plus one, 0 when empty. Lookups are the part of a sort that every
  // row pays, so they stay a few loads.
  std::vector<std::uint32_t> m_Slots;
  std::vector<CKeptKey> m_Kept;
  CString m_Text;  // the text of the field asked about
};

}  // namespace ledra
