#include "core/category_mgr.h"

#include <memory>
#include <string_view>
#include <vector>

#include "core/ledra_strings.h"
#include "os/win32.h"

IMPLEMENT_SERIAL(CCategoryMgr, CObject, 1)

namespace {

// Characters left out of a category's file name.
constexpr std::string_view kExcludedFromFileName = "*+,./:;<=>?[]|\\^\" ";
constexpr int kFileNameLength = 8;
// A stored category record: index, id, flag and two one-byte text lengths.
constexpr std::uint64_t kMinCategoryRecordBytes = 3 * 4 + 2;
// What GetFreeIndex and GetNextAddID answer when every index or id is taken.
constexpr int kNoneFree = -1;

bool IsValidIndex(int index) { return index >= 0 && index < CCategoryMgr::kMaxCategories; }

}  // namespace

CCategoryMgr::CCategoryMgr() : m_NextAddId(kFirstAutoId), m_WalkPos(-1) {
  auto unfiled = std::make_unique<CCategory>();
  CString name;
  name.LoadString(IDS_CAT_UNFILED);
  unfiled->SetIndex(0);
  unfiled->SetID(0);
  unfiled->SetName(name);
  unfiled->SetFileName(name);
  Store(0, std::move(unfiled));
}

CCategoryMgr::CCategoryMgr(const CCategoryMgr& other)
    : CObject(other), m_NextAddId(other.m_NextAddId), m_WalkPos(other.m_WalkPos) {
  CopyFrom(other);
}

CCategoryMgr& CCategoryMgr::operator=(const CCategoryMgr& other) {
  if (&other == this) return *this;
  DeleteAllCategories(1);
  m_NextAddId = other.m_NextAddId;
  m_WalkPos = other.m_WalkPos;
  CopyFrom(other);
  return *this;
}

CCategoryMgr::~CCategoryMgr() { DeleteAllCategories(1); }

void CCategoryMgr::CopyFrom(const CCategoryMgr& other) {
  for (const auto& [index, object] : other.m_Categories.Entries())
    Store(index, std::make_unique<CCategory>(*static_cast<CCategory*>(object)));
}

// The range check comes before the cast to WORD, which would otherwise wrap: 65536 would find slot
// 0.
CCategory* CCategoryMgr::Lookup(int index) const {
  CObject* object = nullptr;
  if (!IsValidIndex(index) || !m_Categories.Lookup(static_cast<WORD>(index), object)) return nullptr;
  return static_cast<CCategory*>(object);
}

void CCategoryMgr::Store(int index, std::unique_ptr<CCategory> cat) {
  Take(static_cast<WORD>(index));
  m_Categories.SetAt(static_cast<WORD>(index), cat.get());
  cat.release();  // the map holds it now
}

std::unique_ptr<CCategory> CCategoryMgr::Take(WORD index) {
  CObject* object = nullptr;
  if (!m_Categories.Lookup(index, object)) return nullptr;
  m_Categories.RemoveKey(index);
  return std::unique_ptr<CCategory>(static_cast<CCategory*>(object));
}

int CCategoryMgr::GetCount() const { return m_Categories.GetCount(); }

CatError CCategoryMgr::FindIndex(int index, CCategory*& out) {
  out = nullptr;
  if (m_Categories.IsEmpty()) return eCatEmpty;
  out = Lookup(index);
  return out ? eCatOk : eCatNotFound;
}

// m_WalkPos is the next slot to try, or -1 when no walk is under way. With slots 0 and 5 filled it
// goes to 1, then 6, then back to -1 when FindNext finds nothing more.
CatError CCategoryMgr::FindFirst(CCategory*& out) {
  m_WalkPos = -1;
  out = nullptr;
  for (int index = 0; index < kMaxCategories; ++index) {
    if (FindIndex(index, out) == eCatOk) {
      m_WalkPos = index + 1;
      return eCatOk;
    }
  }
  return eCatEmpty;
}

CatError CCategoryMgr::FindNext(CCategory*& out) {
  out = nullptr;
  if (m_WalkPos == -1) return eCatNotFound;
  for (int index = m_WalkPos; index < kMaxCategories; ++index) {
    if (FindIndex(index, out) == eCatOk) {
      m_WalkPos = index + 1;
      return eCatOk;
    }
  }
  m_WalkPos = -1;
  return eCatNotFound;
}

// Goes through Lookup rather than FindFirst, so a walk in progress keeps its place.
CatError CCategoryMgr::FindID(int id, CCategory*& out) {
  out = nullptr;
  for (int index = 0; index < kMaxCategories; ++index) {
    CCategory* cat = Lookup(index);
    if (cat && cat->GetID() == id) {
      out = cat;
      return eCatOk;
    }
  }
  return eCatNotFound;
}

// Without a match the result is that of the walk: eCatEmpty when there are no categories,
// otherwise eCatNotFound.
CatError CCategoryMgr::FindName(const CString& name, CCategory*& out) {
  CCategory* cat = nullptr;
  CatError result = FindFirst(cat);
  while (result == eCatOk) {
    if (cat->GetName() == name) {
      out = cat;
      return eCatOk;
    }
    result = FindNext(cat);
  }
  out = nullptr;
  return result;
}

int CCategoryMgr::GetFreeIndex() {
  for (int index = 1; index < kMaxCategories; ++index)
    if (!Lookup(index)) return index;
  return kNoneFree;
}

bool CCategoryMgr::IdInUse(int id) const {
  for (const auto& [index, object] : m_Categories.Entries())
    if (static_cast<CCategory*>(object)->GetID() == id) return true;
  return false;
}

int CCategoryMgr::GetNextAddID() {
  // Automatic ids are 128 to 255 only, whatever start a file may have given.
  const int start = m_NextAddId >= kFirstAutoId && m_NextAddId <= kLastId ? m_NextAddId : kFirstAutoId;
  for (int id = start; id <= kLastId; ++id)
    if (!IdInUse(id)) return id;
  for (int id = kFirstAutoId; id < start; ++id)
    if (!IdInUse(id)) return id;
  return kNoneFree;
}

CatError CCategoryMgr::Add(CCategory* cat) {
  if (GetCount() >= kMaxCategories) return eCatFull;

  if (cat->GetIndex() == -1) {
    const int index = GetFreeIndex();
    if (index == -1) return eCatFull;
    cat->SetIndex(index);
    cat->SetNameDirty(1);
  } else if (!IsValidIndex(cat->GetIndex()) || Lookup(cat->GetIndex())) {
    return eCatBadIndex;
  }

  if (cat->GetID() == -1) {
    const int id = GetNextAddID();
    if (id == -1) return eCatFull;
    cat->SetID(id);
    cat->SetNameDirty(1);
    m_NextAddId = m_NextAddId >= kFirstAutoId && m_NextAddId < kLastId ? m_NextAddId + 1 : kFirstAutoId;
  } else if (cat->GetID() < 0 || cat->GetID() > kLastId || IdInUse(cat->GetID())) {
    return eCatBadID;
  }

  CString fileName;
  GenFileName(fileName, cat->GetName());
  cat->SetFileName(fileName);
  Store(cat->GetIndex(), std::unique_ptr<CCategory>(cat));
  return eCatOk;
}

CatError CCategoryMgr::Delete(int index) {
  if (!Lookup(index)) return eCatNotFound;
  Take(static_cast<WORD>(index));
  return eCatOk;
}

CatError CCategoryMgr::Rename(int index, const CString& name) {
  CCategory* cat = nullptr;
  const CatError result = FindIndex(index, cat);
  if (result != eCatOk) return result;
  cat->SetName(name);
  cat->SetNameDirty(1);
  // The category's old file name still takes part, so a name with the same
  // file-name form gets the next suffix.
  CString fileName;
  // For example, renaming "Work" to "Wo rk" gives the form "Work", which this category still
  // holds, so the result is "Work0".
  GenFileName(fileName, name);
  cat->SetFileName(fileName);
  return eCatOk;
}

// The comparison ignores case, so file names differing only in case count as the same.
bool CCategoryMgr::FileNameTaken(const CString& candidate) {
  const auto* text = reinterpret_cast<const unsigned char*>(static_cast<const char*>(candidate));
  CCategory* cat = nullptr;
  for (CatError r = FindFirst(cat); r == eCatOk; r = FindNext(cat)) {
    const CString& existing = cat->GetFileName();
    if (_mbsicmp(text, reinterpret_cast<const unsigned char*>(static_cast<const char*>(existing))) == 0) return true;
  }
  return false;
}

// "Home/Office" loses the slash and is cut to "HomeOffi". If that is taken, the number replaces
// the tail to stay within eight characters: "HomeOff0", and at k = 10 "HomeOf10". A shorter base
// keeps all its characters while the number fits.
CatError CCategoryMgr::GenFileName(CString& out, const CString& name) {
  CString base;
  for (int i = 0; i < name.GetLength(); ++i) {
    if (kExcludedFromFileName.find(name[i]) == std::string_view::npos) base += name[i];
  }
  base = base.Left(kFileNameLength);
  // A name made up entirely of excluded characters, or an empty one, gets "0" as its base.
  if (base.IsEmpty()) base += '0';

  CString candidate = base;
  for (int k = 0; FileNameTaken(candidate); ++k) {
    CString number;
    number.Format("%d", k);
    const CString stem = base.GetLength() + number.GetLength() > kFileNameLength
                             ? base.Left(base.GetLength() - number.GetLength())
                             : base;
    candidate = stem + number;
  }
  out = candidate;
  return eCatOk;
}

void CCategoryMgr::DeleteAllCategories(int all) {
  std::vector<WORD> doomed;
  for (const auto& [index, object] : m_Categories.Entries())
    if (index != 0 || all) doomed.push_back(index);
  for (WORD index : doomed) Take(index);
}

void CCategoryMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count is that of the records that follow: every category but the
    // unfiled one, whether or not the unfiled one is still there.
    LONG written = 0;
    for (const auto& [index, object] : m_Categories.Entries())
      if (index != 0) ++written;
    ar << static_cast<LONG>(m_NextAddId) << written;
    for (const auto& [index, object] : m_Categories.Entries())
      if (index != 0) object->Serialize(ar);
    return;
  }
  const CString& file = ar.GetFile()->GetFilePath();
  LONG nextAddId, count;
  ar >> nextAddId >> count;
  if (count < 0) throw CArchiveException(CArchiveException::badIndex, file);
  ar.EnsureAvailable(static_cast<std::uint64_t>(count) * kMinCategoryRecordBytes);
  m_NextAddId = nextAddId;
  for (LONG i = 0; i < count; ++i) {
    auto cat = std::make_unique<CCategory>();
    cat->Serialize(ar);
    if (!IsValidIndex(cat->GetIndex())) throw CArchiveException(CArchiveException::badIndex, file);
    const int index = cat->GetIndex();
    Store(index, std::move(cat));
  }
}
