/*
 * Supplies the default behaviour of a table cell: it carries a kind and no value, so copying moves
 * just the kind and Compare reports equality. Allocation and release of fields go through the
 * field pool.
 */
#include "core/field.h"

#include "core/field_pool.h"

IMPLEMENT_SERIAL(CBaseField, CObject, 1)

void* CBaseField::m_TheHeap = nullptr;
std::int32_t CBaseField::m_UseCount = 0;

void* CBaseField::operator new(std::size_t size) { return ledra::AllocateField(size); }

void* CBaseField::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ledra::AllocateField(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Since the destructor is virtual, size is that of the object's actual class, even when deleted
// through a CBaseField pointer.
void CBaseField::operator delete(void* block, std::size_t size) noexcept { ledra::FreeField(block, size); }

CBaseField::CBaseField() : m_Kind(eNoType) {}

CBaseField::CBaseField(eFieldTypes kind) : m_Kind(kind) {}

CBaseField::CBaseField(const CBaseField& other) : CObject(other), m_Kind(other.m_Kind) {}

CBaseField::~CBaseField() = default;

long CBaseField::Assign(const CBaseField& other) {
  m_Kind = other.GetMyKind();
  return 0;
}

CBaseField& CBaseField::operator=(const CBaseField& other) {
  if (&other != this) m_Kind = other.m_Kind;
  return *this;
}

int CBaseField::Compare(const CBaseField*) { return 0; }

eFieldTypes CBaseField::GetMyKind() const { return m_Kind; }

int CBaseField::IsEmpty() { return 0; }

// Takes whatever kind the archive holds, whereas SerializeKind refuses one that differs from the
// kind expected.
void CBaseField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_Kind);
  } else {
    LONG kind;
    ar >> kind;
    m_Kind = static_cast<eFieldTypes>(kind);
  }
}

void CBaseField::ThrowBadKind(CArchive& ar) {
  throw CArchiveException(CArchiveException::badSchema, ar.GetFile()->GetFilePath());
}
