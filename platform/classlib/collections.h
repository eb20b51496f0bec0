// Collections of the class library: growable arrays of words and pointers
// and a word-keyed map of object pointers. Arrays index from 0; the map walks
// its keys in ascending order.
#pragma once
#include <map>
#include <vector>

#include "classlib/api.h"
#include "classlib/object.h"

class CArchive;

template <typename T>
class CTypedArray {
 public:
  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetUpperBound() const { return GetSize() - 1; }
  void SetSize(int nNewSize) { m_data.resize(static_cast<std::size_t>(nNewSize < 0 ? 0 : nNewSize)); }
  T GetAt(int nIndex) const { return m_data.at(static_cast<std::size_t>(nIndex)); }
  void SetAt(int nIndex, T value) { m_data.at(static_cast<std::size_t>(nIndex)) = value; }
  T& ElementAt(int nIndex) { return m_data.at(static_cast<std::size_t>(nIndex)); }
  T operator[](int nIndex) const { return GetAt(nIndex); }
  T& operator[](int nIndex) { return ElementAt(nIndex); }
  // Sets the element, growing the array when the index is past its end.
  void SetAtGrow(int nIndex, T value) {
    if (nIndex >= GetSize()) SetSize(nIndex + 1);
    SetAt(nIndex, value);
  }
  int Add(T value) {
    m_data.push_back(value);
    return GetSize() - 1;
  }
  void InsertAt(int nIndex, T value, int nCount = 1) {
    if (nIndex > GetSize()) SetSize(nIndex);
    m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), value);
  }
  void RemoveAt(int nIndex, int nCount = 1) { m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount); }
  void RemoveAll() { m_data.clear(); }
  T* GetData() { return m_data.data(); }
  const T* GetData() const { return m_data.data(); }

 protected:
  std::vector<T> m_data;
};

class KD_CLASSLIB_API CWordArray : public CObject, public CTypedArray<WORD> {
 public:
  // A count (see CArchive::WriteCount), then each element as 16 bits.
  void Serialize(CArchive& ar) override;
};

class KD_CLASSLIB_API CPtrArray : public CObject, public CTypedArray<void*> {};

class KD_CLASSLIB_API CObArray : public CObject, public CTypedArray<CObject*> {};

// Position of a walk over a CMapWordToOb; null when the walk is over.
struct MapPosition;
using POSITION = MapPosition*;

class KD_CLASSLIB_API CMapWordToOb : public CObject {
 public:
  int GetCount() const { return static_cast<int>(m_map.size()); }
  bool IsEmpty() const { return m_map.empty(); }
  BOOL Lookup(WORD key, CObject*& rValue) const;
  void SetAt(WORD key, CObject* newValue) { m_map[key] = newValue; }
  CObject*& operator[](WORD key) { return m_map[key]; }
  BOOL RemoveKey(WORD key) { return m_map.erase(key) > 0; }
  // Forgets every entry; the objects are not deleted.
  void RemoveAll() { m_map.clear(); }

  POSITION GetStartPosition() const;
  void GetNextAssoc(POSITION& rNextPosition, WORD& rKey, CObject*& rValue) const;

  const std::map<WORD, CObject*>& Entries() const { return m_map; }

 private:
  std::map<WORD, CObject*> m_map;
};
