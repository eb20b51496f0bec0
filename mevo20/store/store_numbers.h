// The numbers of the stored messages that share one lookup key, ascending.
// Nearly every key belongs to one message (a record id, a subject with its
// sender), so that number is held in place; only a key many messages share
// (record id 0 before their first copy, an empty mail id between runs) takes
// a set, where adding and dropping one costs the same however many share it.
#pragma once
#include <cstddef>
#include <memory>
#include <set>

class CStoreNumbers {
 public:
  explicit CStoreNumbers(std::size_t n) : m_nOnly(n) {}

  std::size_t Lowest() const { return m_pMany ? *m_pMany->begin() : m_nOnly; }

  void Insert(std::size_t n) {
    if (!m_pMany) {
      if (n == m_nOnly) return;
      m_pMany = std::make_unique<std::set<std::size_t>>();
      m_pMany->insert(m_nOnly);
    }
    m_pMany->insert(m_pMany->end(), n);  // numbers mostly arrive in ascending order
  }

  // Drops n; false once no number is left.
  bool Erase(std::size_t n) {
    if (!m_pMany) return n != m_nOnly;
    m_pMany->erase(n);
    return !m_pMany->empty();
  }

  // The first number, in ascending order, for which found(n) holds.
  template <typename Fn>
  const std::size_t* FindIf(Fn found) const {
    if (!m_pMany) return found(m_nOnly) ? &m_nOnly : nullptr;
    for (const std::size_t& n : *m_pMany)
      if (found(n)) return &n;
    return nullptr;
  }

 private:
  std::size_t m_nOnly;
  std::unique_ptr<std::set<std::size_t>> m_pMany;
};
