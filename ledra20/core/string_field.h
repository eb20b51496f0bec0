// CStringField: a text of 8-bit characters in the system code page. Sorting
// (Compare) uses the locale's collation and ignores leading blanks; the
// equality operators compare bytes, with or without case as the field says.
#pragma once
#include <string_view>

#include "classlib/cstring.h"
#include "core/field.h"
#include "core/field_text.h"

class LEDRA_API CStringField : public CBaseField {
  DECLARE_SERIAL(CStringField)

 public:
  CStringField(const CString& text, int caseSensitive);
  CStringField(const CStringField& other);
  ~CStringField() override;
  void Serialize(CArchive& ar) override;
  long Assign(const CBaseField& other) override;
  int Compare(const CBaseField* other) override;
  // 1 only for a text of length 0; blanks are not empty.
  int IsEmpty() override;
  using CBaseField::operator=;

  // Copies the kind and the text; the case flag stays.
  virtual CStringField& operator=(const CStringField& other);
  // Only the left operand's case flag counts.
  virtual int operator==(const CStringField& other) const;
  virtual int operator>(const CStringField& other) const;
  virtual int operator<(const CStringField& other) const;

  long GetLength() const;
  int GetValue(CString& out) const;
  int SetValue(const CString& value);

 protected:
  // Kind eNoType until read; used when the field is created by name.
  CStringField();

  // Index of the first character that is not tab, line feed, carriage return
  // or space; -1 for an empty or all-blank text.
  int SkipToFirstValid(const CString& text) const;
  // out = the text with every CR turned into CR LF, when the text holds a
  // line feed (1); otherwise out is left alone (0).
  int AddCRs(CString& out) const;
  // Takes text, without its line feeds when it has any (1; the character
  // right after a removed line feed is always kept), or unchanged (0).
  int StripCRs(const CString& text);

  // Byte comparison by the field's case rule: <0, 0, >0.
  int CompareBytes(const CStringField& other) const;

  std::int32_t m_CaseSensitive;
  // Kept compact: a full table holds some 200,000 of them.
  CFieldText m_Value;
};
