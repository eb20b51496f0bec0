// CArchive: the class library's binary encoding over a CFile, through a
// buffer (4,096 bytes unless told otherwise).
//
//   integers       little-endian, 8, 16 or 32 bits
//   text           length < 255: 1 byte; < 65,534: 0xFF + 16 bits;
//                  otherwise 0xFF, 0xFFFF + 32 bits; then the bytes
//   counts         < 0xFFFF: 16 bits; otherwise 0xFFFF + 32 bits
//   object refs    16-bit tags: 0 null, 0xFFFF new class (schema, name),
//                  0x8000|n class n, n object n; indexes of 0x7FFF and up
//                  are 0x7FFF + 32 bits (bit 31 marks a class)
//
// Reading treats the bytes as hostile: every length is checked against what
// the file still holds before anything is allocated, and a short file throws
// CArchiveException::endOfFile.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "classlib/api.h"
#include "classlib/cstring.h"
#include "classlib/ctime.h"
#include "classlib/exceptions.h"
#include "classlib/file.h"
#include "classlib/object.h"

class KD_CLASSLIB_API CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return (m_nMode & load) != 0; }
  bool IsStoring() const { return !IsLoading(); }
  CFile* GetFile() const { return m_pFile; }

  // Raw bytes. Read returns how many it could read (fewer at the end).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Reads exactly nCount bytes or throws endOfFile.
  void ReadExact(void* lpBuf, UINT nCount);

  // Writes what is buffered to the file.
  void Flush();
  // Flushes (when storing) and detaches from the file.
  void Close();
  // Detaches without writing what is buffered.
  void Abort();

  // Throws endOfFile unless at least nBytes remain to be read.
  void EnsureAvailable(std::uint64_t nBytes);
  // Bytes left to read: buffered plus what the file holds past its position.
  std::uint64_t BytesRemaining();

  // Fixed-size values are the bulk of most files: kept inline, so that one
  // that fits the buffer costs a few instructions, not a call.
  CArchive& operator<<(BYTE b) {
    WriteLE<BYTE>(b);
    return *this;
  }
  CArchive& operator<<(WORD w) {
    WriteLE<WORD>(w);
    return *this;
  }
  CArchive& operator<<(LONG l) {
    WriteLE<DWORD>(static_cast<DWORD>(l));
    return *this;
  }
  CArchive& operator<<(DWORD dw) {
    WriteLE<DWORD>(dw);
    return *this;
  }
  CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
  CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(const CString& s) {
    WriteText(s.view());
    return *this;
  }
  CArchive& operator<<(const CTime& t);  // 32-bit seconds

  CArchive& operator>>(BYTE& b) {
    b = ReadLE<BYTE>();
    return *this;
  }
  CArchive& operator>>(WORD& w) {
    w = ReadLE<WORD>();
    return *this;
  }
  CArchive& operator>>(LONG& l) {
    l = static_cast<LONG>(ReadLE<DWORD>());
    return *this;
  }
  CArchive& operator>>(DWORD& dw) {
    dw = ReadLE<DWORD>();
    return *this;
  }
  CArchive& operator>>(char& ch);
  CArchive& operator>>(short& w);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(CString& s);
  CArchive& operator>>(CTime& t);  // 32-bit seconds, signed

  // A text in the form of CString's operators, for holders of text other
  // than CString. ReadText gives the bytes where they are: in the archive's
  // buffer (valid until the next read) or, for a text longer than what the
  // buffer holds, in spill.
  void WriteText(std::string_view text);
  std::string_view ReadText(std::string& spill) {
    CheckMode(true);
    // A short text wholly in the buffer, as most are, costs a few
    // instructions.
    if (m_nCur < m_nEnd) {
      const std::size_t n = m_buffer[m_nCur];
      if (n < 0xFF && n < m_nEnd - m_nCur) {
        const auto* text = reinterpret_cast<const char*>(m_buffer.data() + m_nCur + 1);
        m_nCur += 1 + n;
        return {text, n};
      }
    }
    return ReadTextSlowly(spill);
  }

  // Element counts of arrays.
  void WriteCount(DWORD dwCount);
  DWORD ReadCount();

  // Polymorphic object references.
  void WriteObject(const CObject* pOb);
  // Reads a reference; the object must be of pClassRefRequested (or any class
  // when null). Returns null for the null reference. The caller owns a newly
  // created object.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                 DWORD* pObTag = nullptr);

  friend CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
  }
  friend CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
  }

  static constexpr WORD wNullTag = 0x0000;
  static constexpr WORD wNewClassTag = 0xFFFF;
  static constexpr WORD wClassTag = 0x8000;
  static constexpr DWORD dwBigClassTag = 0x80000000;
  static constexpr WORD wBigObjectTag = 0x7FFF;
  static constexpr DWORD nMaxMapCount = 0x3FFFFFFE;

 private:
  void FillBuffer(UINT nBytesNeeded);
  // A text with a longer length field, or not wholly in the buffer; apart
  // from ReadText, which runs for every text.
  [[gnu::noinline]] std::string_view ReadTextSlowly(std::string& spill);
  void WriteIndexTag(DWORD index, bool isClass);
  // Every read and write checks the direction: kept inline, the throw not.
  void CheckMode(bool loading) const {
    if (loading != IsLoading()) ThrowWrongMode(loading);
  }
  [[noreturn]] void ThrowWrongMode(bool loading) const;
  template <typename T>
  void WriteLE(T value) {
    CheckMode(false);
    if (m_nCur + sizeof(T) > m_buffer.size()) Flush();
    BYTE* out = m_buffer.data() + m_nCur;
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<BYTE>(static_cast<std::uint64_t>(value) >> (8 * i));
    m_nCur += sizeof(T);
  }
  template <typename T>
  T ReadLE() {
    CheckMode(true);
    if (m_nEnd - m_nCur < sizeof(T)) FillBuffer(sizeof(T));
    const BYTE* in = m_buffer.data() + m_nCur;
    m_nCur += sizeof(T);
    if constexpr (std::endian::native == std::endian::little) {
      T value;
      std::memcpy(&value, in, sizeof(T));
      return value;
    } else {
      std::uint64_t value = 0;
      for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
      return static_cast<T>(value);
    }
  }

  struct LoadEntry {
    const CRuntimeClass* pClass = nullptr;  // set for a class entry
    CObject* pObject = nullptr;             // set for an object entry
  };

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  std::size_t m_nCur = 0;  // next byte to read or write in m_buffer
  std::size_t m_nEnd = 0;  // loading: bytes valid in m_buffer
  bool m_bClosed = false;

  DWORD m_nMapCount = 1;
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<LoadEntry> m_loadArray;
};

// Two-way serialisation helpers for code that reads and writes alike.
template <typename T>
void SerializeValue(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}
