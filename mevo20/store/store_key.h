// A field of a stored message that the message store looks messages up by.
// It reads like the plain value; every assignment is announced to the
// message first and afterwards, so that the store that holds the message
// can move it in its indexes. The sync engine edits stored messages in place
// (a record id arrives when a record is written, ids are cleared and refilled
// on every inbox pass), and the lookups must see those edits at once.
#pragma once
#include <type_traits>
#include <utility>

#include "classlib/cstring.h"

class CMessage;

// The two halves of a key change, implemented by CMessage.
void StoreKeyChanging(CMessage* pMessage);
void StoreKeyChanged(CMessage* pMessage);

template <typename T>
class CStoreKey {
 public:
  explicit CStoreKey(CMessage* pMessage) : m_pMessage(pMessage) {}
  CStoreKey(const CStoreKey&) = delete;

  const T& Get() const { return m_value; }
  operator const T&() const { return m_value; }
  // Texts are handed to C interfaces as often as they are compared.
  operator const char*() const
    requires std::is_same_v<T, CString>
  {
    return m_value;
  }

  CStoreKey& operator=(const T& value) {
    if (value == m_value) return *this;
    StoreKeyChanging(m_pMessage);
    m_value = value;
    StoreKeyChanged(m_pMessage);
    return *this;
  }
  CStoreKey& operator=(T&& value) {
    if (value == m_value) return *this;
    StoreKeyChanging(m_pMessage);
    m_value = std::move(value);
    StoreKeyChanged(m_pMessage);
    return *this;
  }
  CStoreKey& operator=(const CStoreKey& other) { return *this = other.m_value; }
  CStoreKey& operator=(const char* psz)
    requires std::is_same_v<T, CString>
  {
    return *this = CString(psz);
  }
  void Empty()
    requires std::is_same_v<T, CString>
  {
    *this = T();
  }
  int GetLength() const
    requires std::is_same_v<T, CString>
  {
    return m_value.GetLength();
  }
  BOOL IsEmpty() const
    requires std::is_same_v<T, CString>
  {
    return m_value.IsEmpty();
  }

  friend bool operator==(const CStoreKey& a, const T& b) { return a.m_value == b; }
  friend bool operator==(const CStoreKey& a, const char* b)
    requires std::is_same_v<T, CString>
  {
    return a.m_value == b;
  }

 private:
  CMessage* m_pMessage;
  T m_value{};
};
