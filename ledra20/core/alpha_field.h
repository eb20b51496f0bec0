// CAlphaField: an opaque counted byte string. The field owns exactly
// m_Length bytes, no terminator; an empty value has no buffer at all.
#pragma once
#include <memory>

#include "core/field.h"

class LEDRA_API CAlphaField : public CBaseField {
  DECLARE_SERIAL(CAlphaField)

 public:
  CAlphaField(const char* data = nullptr, long length = 0);
  CAlphaField(const CAlphaField& other);
  ~CAlphaField() override;
  void Serialize(CArchive& ar) override;
  long Assign(const CBaseField& other) override;
  int Compare(const CBaseField* other) override;
  using CBaseField::operator=;

  virtual CAlphaField& operator=(const CAlphaField& other);
  // Equal lengths and equal bytes, ASCII letters folded, up to a zero byte.
  virtual int operator==(const CAlphaField& other) const;
  // Over the shorter length only, so a prefix is neither greater nor less.
  virtual int operator>(const CAlphaField& other) const;
  virtual int operator<(const CAlphaField& other) const;

  long GetLength() const;
  // -1 (nothing copied) when the destination is smaller than the value.
  int GetValue(char* dest, long size) const;
  // -1, with the value left empty, for a length of 0 or less.
  int SetValue(const char* src, long length);

 protected:
  // The bytes become a copy of data, or empty; false when memory ran out.
  bool Replace(const char* data, long length);
  // The case-folded comparison of the first common bytes; false when either
  // side has no data.
  bool CompareCommon(const CAlphaField& other, int& result) const;

  std::int32_t m_Length;
  std::unique_ptr<char[]> m_pData;
};
