/*
 * Keeps the process-wide list of serialisable classes behind one mutex, and answers questions
 * about a class by walking its chain of base-class pointers. Static registration objects add their
 * class at load and remove it at unload; lookup by name searches the same list under the same
 * lock. An object reaches its class through the virtual GetRuntimeClass.
 */
#include "classlib/object.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "classlib/archive.h"

namespace {
// The classes of every loaded module, in the order they were registered.
std::vector<const CRuntimeClass*>& Registry() {
  // Built on first use, because registrations call this from static constructors, whose order
  // across source files is not fixed.
  static std::vector<const CRuntimeClass*> registry;
  return registry;
}

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // Classes are compared by address, not by name; a null pBaseClass matches nothing and gives
  // false.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (!lpszClassName) return nullptr;
  std::lock_guard<std::mutex> guard(RegistryLock());
  const auto& registry = Registry();
  for (auto c = registry.rbegin(); c != registry.rend(); ++c)
    if (std::strcmp((*c)->m_lpszClassName, lpszClassName) == 0) return *c;
  return nullptr;
}

std::vector<const CRuntimeClass*> CRuntimeClass::RegisteredClasses() {
  std::lock_guard<std::mutex> guard(RegistryLock());
  // The copy is made under the lock, so the caller can walk it afterwards.
  return Registry();
}

void CRuntimeClass::Register(const CRuntimeClass* pClass) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto& registry = Registry();
  if (std::find(registry.begin(), registry.end(), pClass) == registry.end()) registry.push_back(pClass);
}

void CRuntimeClass::Unregister(const CRuntimeClass* pClass) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  std::erase(Registry(), pClass);
}
