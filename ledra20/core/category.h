// CCategory: one category of a table: a slot index (0 to 15), an id (0 to
// 255), a display name and a short file-name form of the name. Categories
// live in a CCategoryMgr (category_mgr.h), which hands out indexes and ids.
#pragma once
#include "classlib/archive.h"
#include "classlib/cstring.h"
#include "classlib/object.h"
#include "core/ledra_api.h"

// Results of the category manager's operations.
enum CatError {
  eCatOk = 0,
  eCatEmpty = 2,
  eCatFull = 3,
  eCatNotFound = 4,
  eCatBadIndex = 5,
  eCatBadID = 6,
};

class LEDRA_API CCategory : public CObject {
  DECLARE_SERIAL(CCategory)

 public:
  CCategory();
  CCategory(const CCategory& other);
  CCategory& operator=(const CCategory& other) = default;
  ~CCategory() override;
  void Serialize(CArchive& ar) override;

  // The setters store without checks.
  int GetIndex() const;
  void SetIndex(int index);
  int GetID() const;
  void SetID(int id);
  CString& GetName();
  void SetName(const CString& name);
  CString& GetFileName();
  void SetFileName(const CString& fileName);
  int GetNameDirty() const;
  void SetNameDirty(int dirty);

 protected:
  std::int32_t m_Index;
  std::int32_t m_ID;
  CString m_Name;
  CString m_FileName;
  std::int32_t m_NameDirty;
};
