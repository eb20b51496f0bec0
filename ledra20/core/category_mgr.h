// CCategoryMgr: the categories of one table, at most 16, one per slot index.
// Slot 0 holds the unfiled category, which the manager creates itself and
// never writes to a file. The manager owns its categories, hands out free
// indexes and ids, and derives unique short file names.
#pragma once
#include <memory>
#include "classlib/collections.h"
#include "core/category.h"

class LEDRA_API CCategoryMgr : public CObject {
  DECLARE_SERIAL(CCategoryMgr)

 public:
  static constexpr int kMaxCategories = 16;
  static constexpr int kFirstAutoId = 128;
  static constexpr int kLastId = 255;

  CCategoryMgr();
  CCategoryMgr(const CCategoryMgr& other);
  // Replaces every category (the unfiled one too) with copies of other's.
  CCategoryMgr& operator=(const CCategoryMgr& other);
  ~CCategoryMgr() override;
  // The categories other than the unfiled one; reading adds the file's
  // categories to those held, replacing any under the same index.
  void Serialize(CArchive& ar) override;

  int GetCount() const;
  // Takes ownership of cat on success only.
  CatError Add(CCategory* cat);
  CatError Delete(int index);
  CatError Rename(int index, const CString& name);

  CatError FindIndex(int index, CCategory*& out);
  CatError FindID(int id, CCategory*& out);
  CatError FindName(const CString& name, CCategory*& out);
  CatError FindFirst(CCategory*& out);
  CatError FindNext(CCategory*& out);

  int GetFreeIndex();
  int GetNextAddID();
  CatError GenFileName(CString& out, const CString& name);

  // Destroys every category but the unfiled one, or all when all is nonzero.
  void DeleteAllCategories(int all);

 protected:
  CCategory* Lookup(int index) const;
  // Stores cat under index, destroying a category held there before.
  void Store(int index, std::unique_ptr<CCategory> cat);
  // Removes the category held under index and hands it over; null for none.
  std::unique_ptr<CCategory> Take(WORD index);
  void CopyFrom(const CCategoryMgr& other);
  bool IdInUse(int id) const;
  bool FileNameTaken(const CString& candidate);

  std::int32_t m_NextAddId;
  std::int32_t m_WalkPos;
  CMapWordToOb m_Categories;
};
