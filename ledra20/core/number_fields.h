// The three kinds that carry one 32-bit signed number: an integer, a moment
// (seconds since 1970-01-01 00:00:00 UTC, the class library's CTime value) and
// a flag whose nonzero value is kept as it was given.
#pragma once
#include "core/field.h"

class LEDRA_API CIntegerField : public CBaseField {
  DECLARE_SERIAL(CIntegerField)

 public:
  CIntegerField(int value = 0);
  CIntegerField(const CIntegerField& other);
  ~CIntegerField() override;
  void Serialize(CArchive& ar) override;
  long Assign(const CBaseField& other) override;
  int Compare(const CBaseField* other) override;
  using CBaseField::operator=;

  virtual CIntegerField& operator=(const CIntegerField& other);
  virtual int operator==(const CIntegerField& other) const;
  virtual int operator>(const CIntegerField& other) const;
  virtual int operator<(const CIntegerField& other) const;

  int GetValue(int& out) const;
  int SetValue(int value);

 protected:
  std::int32_t m_Value;
};

class LEDRA_API CDateField : public CBaseField {
  DECLARE_SERIAL(CDateField)

 public:
  CDateField(long value = 0);
  CDateField(const CDateField& other);
  ~CDateField() override;
  void Serialize(CArchive& ar) override;
  long Assign(const CBaseField& other) override;
  int Compare(const CBaseField* other) override;
  using CBaseField::operator=;

  // Copies the value only from a field of the same kind; the kind stays.
  virtual CDateField& operator=(const CDateField& other);
  virtual int operator==(const CDateField& other) const;
  virtual int operator>(const CDateField& other) const;
  virtual int operator<(const CDateField& other) const;

  int GetValue(long& out) const;
  int SetValue(long value);

 protected:
  std::int32_t m_Value;
};

class LEDRA_API CBoolField : public CBaseField {
  DECLARE_SERIAL(CBoolField)

 public:
  CBoolField(int value = 0);
  CBoolField(const CBoolField& other);
  ~CBoolField() override;
  void Serialize(CArchive& ar) override;
  long Assign(const CBaseField& other) override;
  int Compare(const CBaseField* other) override;
  using CBaseField::operator=;

  virtual CBoolField& operator=(const CBoolField& other);
  virtual int operator==(const CBoolField& other) const;
  virtual int operator>(const CBoolField& other) const;
  virtual int operator<(const CBoolField& other) const;

  // The stored value itself, not reduced to 1.
  int IsTrue() const;
  int SetBool(int value);

 protected:
  std::int32_t m_Value;
};
