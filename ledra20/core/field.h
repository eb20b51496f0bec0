// CBaseField: the polymorphic cell of a table. Every cell of every row is a
// heap object of one of the concrete kinds (number_fields.h, alpha_field.h,
// string_field.h); the table creates and destroys them, records and sort keys
// only point at them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "classlib/archive.h"
#include "classlib/object.h"
#include "core/ledra_api.h"

// The kind of a field. Fields hold it as 32 bits, schemas as 16 bits per
// column; the numbers are stored in table files.
enum eFieldTypes : std::int32_t {
  eNoType = 0,
  eIntegerType = 1,
  eFloatType = 2,  // no table builds it
  eDateType = 3,
  eAlphaType = 4,
  eStringType = 5,
  eBoolType = 6,
  eBitFlagType = 7,  // no table builds it
  eRepeatType = 8,
};

class LEDRA_API CBaseField : public CObject {
  DECLARE_SERIAL(CBaseField)

 public:
  ~CBaseField() override;
  void Serialize(CArchive& ar) override;

  // Copies the value of a field of the same kind; -1 when the kinds differ.
  virtual long Assign(const CBaseField& other);
  virtual CBaseField& operator=(const CBaseField& other);
  // Three-way comparison used by sorting and change detection: 1 when this
  // field sorts after other, -1 before, 0 equal or of another kind.
  virtual int Compare(const CBaseField* other);
  virtual eFieldTypes GetMyKind() const;
  virtual int IsEmpty();

  // Field objects come from the field pool (field_pool.h). The form that
  // returns null instead of throwing is kept for derived classes; should
  // a constructor throw after it, the block stays with the pool unused.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block, std::size_t size) noexcept;

  // Exported class-wide data that no operation of the library touches.
  static void* m_TheHeap;
  static std::int32_t m_UseCount;

 protected:
  CBaseField();
  explicit CBaseField(eFieldTypes kind);
  CBaseField(const CBaseField& other);

  // Writes the kind, or reads it and refuses a kind other than expected: a
  // cell of one class never takes the kind of another, so no typed operation
  // acts on a field of the wrong class.
  void SerializeKind(CArchive& ar, eFieldTypes expected) {
    if (ar.IsStoring()) {
      ar << static_cast<LONG>(m_Kind);
      return;
    }
    LONG kind;
    ar >> kind;
    if (kind != expected) [[unlikely]]
      ThrowBadKind(ar);
    m_Kind = expected;
  }

 private:
  // Apart from SerializeKind, which runs for every field of a table.
  [[noreturn, gnu::noinline, gnu::cold]] static void ThrowBadKind(CArchive& ar);

 protected:

  eFieldTypes m_Kind;
};

// The field as the concrete class T when it is one and claims T's kind;
// null otherwise. Typed operations go through this before they touch a value.
template <class T>
T* FieldOfKind(CBaseField* field, eFieldTypes kind) {
  if (!field || field->GetMyKind() != kind) return nullptr;
  return dynamic_cast<T*>(field);
}
template <class T>
const T* FieldOfKind(const CBaseField* field, eFieldTypes kind) {
  return FieldOfKind<T>(const_cast<CBaseField*>(field), kind);
}
