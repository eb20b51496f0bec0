// CObject and its run-time classes: a class name, a schema number, creation
// by name, and a registry of the serialisable classes of the module.
#pragma once
#include <vector>

#include "classlib/api.h"
#include "os/win32/win_types.h"

class CArchive;
class CObject;

struct KD_CLASSLIB_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                       // 0xFFFF for classes that cannot be serialised
  CObject* (*m_pfnCreateObject)();      // null for classes that cannot be created by name
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registered serialisable class of this name, or null. The registry
  // serves the whole process; while two loaded modules register a class of
  // the same name, the one registered last (the module loaded last) answers.
  static const CRuntimeClass* FromName(const char* lpszClassName);
  // Every registered serialisable class, in registration order.
  static std::vector<const CRuntimeClass*> RegisteredClasses();
  static void Register(const CRuntimeClass* pClass);
  static void Unregister(const CRuntimeClass* pClass);
};

class KD_CLASSLIB_API CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* pClass) const;
  bool IsSerializable() const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Adds a class to the registry when its module loads, and takes it away
// when the module is unloaded.
class CClassRegistration {
 public:
  explicit CClassRegistration(const CRuntimeClass* pClass) : m_pClass(pClass) { CRuntimeClass::Register(pClass); }
  ~CClassRegistration() { CRuntimeClass::Unregister(m_pClass); }
  CClassRegistration(const CClassRegistration&) = delete;
  CClassRegistration& operator=(const CClassRegistration&) = delete;

 private:
  const CRuntimeClass* m_pClass;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                 \
 public:                                            \
  static const CRuntimeClass class##class_name;     \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define KD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                      \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                       wSchema, pfnNew, RUNTIME_CLASS(base_class_name)}; \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  KD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)              \
  CObject* class_name::CreateObject() { return new class_name; }      \
  KD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                              \
  CObject* class_name::CreateObject() { return new class_name; }                            \
  KD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  static const CClassRegistration kd_registration_##class_name(RUNTIME_CLASS(class_name));
