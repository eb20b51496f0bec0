#include "classlib/object.h"

#include <cstring>

#include "classlib/archive.h"

namespace {
std::vector<const CRuntimeClass*>& Registry() {
  static std::vector<const CRuntimeClass*> registry;
  return registry;
}
}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (!lpszClassName) return nullptr;
  for (const CRuntimeClass* c : Registry())
    if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
  return nullptr;
}

std::vector<const CRuntimeClass*> CRuntimeClass::RegisteredClasses() { return Registry(); }

void CRuntimeClass::Register(const CRuntimeClass* pClass) {
  for (const CRuntimeClass* c : Registry())
    if (c == pClass) return;
  Registry().push_back(pClass);
}
