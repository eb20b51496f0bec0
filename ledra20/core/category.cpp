/*
 * Holds one category's values and moves them to and from an archive, without checking ranges. A
 * new category has index and id -1, which CCategoryMgr::Add takes as a request to choose them.
 */
#include "core/category.h"

IMPLEMENT_SERIAL(CCategory, CObject, 1)

CCategory::CCategory() : m_Index(-1), m_ID(-1), m_NameDirty(0) {}

CCategory::CCategory(const CCategory& other)
    : CObject(other),
      m_Index(other.m_Index),
      m_ID(other.m_ID),
      m_Name(other.m_Name),
      m_FileName(other.m_FileName),
      m_NameDirty(other.m_NameDirty) {}

CCategory::~CCategory() = default;

int CCategory::GetIndex() const { return m_Index; }
void CCategory::SetIndex(int index) { m_Index = index; }
int CCategory::GetID() const { return m_ID; }
void CCategory::SetID(int id) { m_ID = id; }
CString& CCategory::GetName() { return m_Name; }
void CCategory::SetName(const CString& name) { m_Name = name; }
CString& CCategory::GetFileName() { return m_FileName; }
void CCategory::SetFileName(const CString& fileName) { m_FileName = fileName; }
int CCategory::GetNameDirty() const { return m_NameDirty; }
void CCategory::SetNameDirty(int dirty) { m_NameDirty = dirty; }

// Both branches must keep the same order. Reading passes the numbers through locals, so a throw
// leaves those members unchanged, while m_Name may already hold the new text.
void CCategory::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_Index) << static_cast<LONG>(m_ID) << static_cast<LONG>(m_NameDirty) << m_Name
       << m_FileName;
    return;
  }
  LONG index, id, dirty;
  ar >> index >> id >> dirty >> m_Name >> m_FileName;
  m_Index = index;
  m_ID = id;
  m_NameDirty = dirty;
}
