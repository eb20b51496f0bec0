// CFieldText: the text of a text field in 16 bytes. A full table holds some
// 200,000 texts, most of them short (names, phone numbers, post codes) or
// empty: a text of up to 15 bytes is kept in place, a longer one in a heap
// block of exactly its size. Texts are only ever replaced whole, so nothing
// is kept for growth. Every text is followed by a zero byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

class CFieldText {
 public:
  CFieldText() noexcept { SetInPlaceLength(0); }
  CFieldText(const CFieldText& other) : CFieldText() { Assign(other.view()); }
  CFieldText& operator=(const CFieldText& other) {
    if (&other != this) Assign(other.view());
    return *this;
  }
  CFieldText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ~CFieldText() {
    if (OnHeap()) ::operator delete(HeapBytes());
  }

  std::size_t size() const noexcept { return OnHeap() ? HeapLength() : kInPlace - m_Bytes[kTag]; }
  bool empty() const noexcept { return m_Bytes[kTag] == kInPlace; }
  const char* c_str() const noexcept { return OnHeap() ? HeapBytes() : reinterpret_cast<const char*>(m_Bytes); }
  std::string_view view() const noexcept { return {c_str(), size()}; }

  // Replaces the text with a copy of text, which may be part of this one.
  // Throws std::bad_alloc, the text unchanged, when there is no memory.
  void Assign(std::string_view text) {
    char* old = OnHeap() ? HeapBytes() : nullptr;
    if (text.size() <= kInPlace) {
      std::memmove(m_Bytes, text.data(), text.size());
      SetInPlaceLength(text.size());
    } else {
      if (text.size() > UINT32_MAX) throw std::bad_alloc();
      auto* block = static_cast<char*>(::operator new(text.size() + 1));
      std::memcpy(block, text.data(), text.size());
      block[text.size()] = '\0';
      const auto length = static_cast<std::uint32_t>(text.size());
      std::memcpy(m_Bytes, &block, sizeof block);
      std::memcpy(m_Bytes + sizeof block, &length, sizeof length);
      m_Bytes[kTag] = kHeapTag;
    }
    if (old) ::operator delete(old);
  }

 private:
  // In place: the bytes, a zero, and in the last byte 15 less the length (so
  // that a text of 15 bytes ends on a zero). On the heap: the block's
  // address, the length as 32 bits, and kHeapTag in the last byte.
  static constexpr std::size_t kInPlace = 15;
  static constexpr std::size_t kTag = 15;
  static constexpr unsigned char kHeapTag = 0x80;

  bool OnHeap() const noexcept { return m_Bytes[kTag] == kHeapTag; }
  char* HeapBytes() const noexcept {
    char* block;
    std::memcpy(&block, m_Bytes, sizeof block);
    return block;
  }
  std::uint32_t HeapLength() const noexcept {
    std::uint32_t length;
    std::memcpy(&length, m_Bytes + sizeof(char*), sizeof length);
    return length;
  }
  void SetInPlaceLength(std::size_t length) noexcept {
    m_Bytes[length] = 0;
    m_Bytes[kTag] = static_cast<unsigned char>(kInPlace - length);
  }

  alignas(8) unsigned char m_Bytes[16];
};
