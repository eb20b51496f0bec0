/*
 * Moves values, texts and object graphs between memory and a CFile through one buffer, used in a
 * single direction. Stored bytes gather up to m_nCur until flushed; loaded bytes lie between
 * m_nCur and m_nEnd. Classes and objects share one sequence of numbers, given at first appearance
 * and kept in m_storeMap or m_loadArray. Both sides must number alike, so a class's Serialize has
 * to read what it wrote, in the same order.
 */
#include "classlib/archive.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile), m_nMode(nMode), m_buffer(static_cast<std::size_t>(std::max(nBufSize, 128))) {
  m_loadArray.push_back(LoadEntry{});  // index 0 is the null reference
}

// A CException from the last flush is swallowed here, so a caller that must know whether its data
// was written calls Close first.
CArchive::~CArchive() {
  if (m_bClosed) return;
  if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Flush();
    } catch (const CException&) {
      // Destruction during error handling: the error is already reported.
    }
  }
  m_bClosed = true;
}

void CArchive::ThrowWrongMode(bool loading) const {
  throw CArchiveException(loading ? CArchiveException::writeOnly : CArchiveException::readOnly,
                          m_pFile ? static_cast<const char*>(m_pFile->m_strFileName) : nullptr);
}

void CArchive::Flush() {
  if (IsStoring() && m_nCur > 0 && m_pFile) {
    const std::size_t n = m_nCur;
    // Emptied before the write, so that if Write throws, the destructor does not send the same
    // bytes a second time.
    m_nCur = 0;
    m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
  }
}

void CArchive::Close() {
  if (m_bClosed) return;
  if (IsStoring()) Flush();
  m_bClosed = true;
}

void CArchive::Abort() {
  m_nCur = m_nEnd = 0;
  m_bClosed = true;
}

// Example: with 1 byte unread and a DWORD wanted, that byte moves to the front and the file is
// read in behind it until at least 4 bytes are there.
void CArchive::FillBuffer(UINT nBytesNeeded) {
  // Keep the unread tail, then top the buffer up from the file.
  const std::size_t unread = m_nEnd - m_nCur;
  if (unread >= nBytesNeeded) return;
  if (m_buffer.size() < nBytesNeeded) m_buffer.resize(nBytesNeeded);
  std::memmove(m_buffer.data(), m_buffer.data() + m_nCur, unread);
  m_nCur = 0;
  m_nEnd = unread;
  while (m_nEnd < nBytesNeeded) {
    const UINT got = m_pFile->Read(m_buffer.data() + m_nEnd, static_cast<UINT>(m_buffer.size() - m_nEnd));
    if (got == 0) break;
    m_nEnd += got;
  }
  if (m_nEnd < nBytesNeeded) throw CArchiveException(CArchiveException::endOfFile, m_pFile->m_strFileName);
}

std::uint64_t CArchive::BytesRemaining() {
  // A position past the end counts as nothing left; the unsigned subtraction would otherwise wrap
  // to a huge number.
  const std::uint64_t fileLeft = m_pFile->GetLength() >= m_pFile->GetPosition()
                                     ? m_pFile->GetLength() - m_pFile->GetPosition()
                                     : 0;
  return (m_nEnd - m_nCur) + fileLeft;
}

void CArchive::EnsureAvailable(std::uint64_t nBytes) {
  if (nBytes <= m_nEnd - m_nCur) return;
  if (BytesRemaining() < nBytes) throw CArchiveException(CArchiveException::endOfFile, m_pFile->m_strFileName);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckMode(true);
  auto* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_nCur == m_nEnd) {
      m_nCur = m_nEnd = 0;
      const UINT got = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
      if (got == 0) break;
      m_nEnd = got;
    }
    const std::size_t n = std::min<std::size_t>(nMax - done, m_nEnd - m_nCur);
    std::memcpy(out + done, m_buffer.data() + m_nCur, n);
    m_nCur += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount) {
  // Checking first means a short file throws before any of the block is consumed; the count is
  // tested again in case the file delivers less than its length promised.
  EnsureAvailable(nCount);
  if (Read(lpBuf, nCount) != nCount) throw CArchiveException(CArchiveException::endOfFile, m_pFile->m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckMode(false);
  const auto* in = static_cast<const BYTE*>(lpBuf);
  if (nMax >= m_buffer.size()) {
    // Earlier small writes must go to the file before this block, which bypasses the buffer, or
    // the order would change.
    Flush();
    m_pFile->Write(in, nMax);
    return;
  }
  if (m_nCur + nMax > m_buffer.size()) Flush();
  std::memcpy(m_buffer.data() + m_nCur, in, nMax);
  m_nCur += nMax;
}

CArchive& CArchive::operator<<(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  WriteLE<std::uint32_t>(bits);
  return *this;
}
CArchive& CArchive::operator<<(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  WriteLE<std::uint64_t>(bits);
  return *this;
}
// Only the low 32 bits are kept; reading extends the sign, so 0xFFFFFFFF comes back as -1.
CArchive& CArchive::operator<<(const CTime& t) { return *this << static_cast<DWORD>(static_cast<std::uint32_t>(t.GetTime())); }

// Examples: length 254 is written as FE, 255 as FF FF 00, and 65,534 as FF FF FF FE FF 00 00.
void CArchive::WriteText(std::string_view text) {
  const auto n = static_cast<DWORD>(text.size());
  if (n < 0xFF) {
    *this << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
  }
  Write(text.data(), n);
}

CArchive& CArchive::operator>>(char& ch) {
  ch = static_cast<char>(ReadLE<BYTE>());
  return *this;
}
CArchive& CArchive::operator>>(short& w) {
  w = static_cast<short>(ReadLE<WORD>());
  return *this;
}
CArchive& CArchive::operator>>(float& f) {
  const std::uint32_t bits = ReadLE<std::uint32_t>();
  std::memcpy(&f, &bits, sizeof f);
  return *this;
}
CArchive& CArchive::operator>>(double& d) {
  const std::uint64_t bits = ReadLE<std::uint64_t>();
  std::memcpy(&d, &bits, sizeof d);
  return *this;
}
CArchive& CArchive::operator>>(CTime& t) {
  t = CTime(static_cast<std::int64_t>(static_cast<std::int32_t>(ReadLE<DWORD>())));
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  std::string spill;
  const std::string_view text = ReadText(spill);
  // A text read past the buffer is taken as it is, not copied again.
  if (spill.empty()) {
    // Here the view points into the buffer, so it must be copied before the next read.
    s = text;
  } else {
    s = CString(std::move(spill));
  }
  return *this;
}

// Takes each longer length field only when the shorter one holds its escape value: FF 2C 01 gives
// 300.
std::string_view CArchive::ReadTextSlowly(std::string& spill) {
  DWORD n = ReadLE<BYTE>();
  if (n == 0xFF) {
    n = ReadLE<WORD>();
    if (n == 0xFFFF) n = ReadLE<DWORD>();
  }
  if (n <= m_nEnd - m_nCur) {
    const std::string_view text(reinterpret_cast<const char*>(m_buffer.data() + m_nCur), n);
    m_nCur += n;
    return text;
  }
  // Checked against what the file still holds before anything is sized.
  EnsureAvailable(n);
  spill.resize(n);
  ReadExact(spill.data(), n);
  return spill;
}

void CArchive::WriteCount(DWORD dwCount) {
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << dwCount;
  }
}

DWORD CArchive::ReadCount() {
  const WORD w = ReadLE<WORD>();
  return w != 0xFFFF ? w : ReadLE<DWORD>();
}

// Example: index 5 is 0x0005 for an object and 0x8005 for a class. Index 0x7FFF cannot use the
// short form: as an object it would equal wBigObjectTag, and as a class wNewClassTag.
void CArchive::WriteIndexTag(DWORD index, bool isClass) {
  if (index < wBigObjectTag) {
    *this << static_cast<WORD>(isClass ? (wClassTag | index) : index);
  } else {
    *this << wBigObjectTag << (isClass ? (dwBigClassTag | index) : index);
  }
}

// The name goes out only at a class's first use, which also gives it the next number; later uses
// send that number alone.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  const auto found = m_storeMap.find(pClassRef);
  if (found != m_storeMap.end()) {
    WriteIndexTag(found->second, true);
    return;
  }
  const auto nameLength = static_cast<WORD>(std::strlen(pClassRef->m_lpszClassName));
  *this << wNewClassTag << static_cast<WORD>(pClassRef->m_wSchema) << nameLength;
  Write(pClassRef->m_lpszClassName, nameLength);
  if (m_nMapCount >= nMaxMapCount) throw CArchiveException(CArchiveException::badIndex, m_pFile->m_strFileName);
  m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb) {
  if (!pOb) {
    *this << wNullTag;
    return;
  }
  const auto found = m_storeMap.find(pOb);
  if (found != m_storeMap.end()) {
    WriteIndexTag(found->second, false);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  if (m_nMapCount >= nMaxMapCount) throw CArchiveException(CArchiveException::badIndex, m_pFile->m_strFileName);
  // Numbered before its contents are written, so an object that leads back to itself is stored as
  // a reference instead of recursing without end. In a fresh archive the first object's class is 1
  // and the object 2; a later reference to it is 0x0002.
  m_storeMap[pOb] = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  const WORD wTag = ReadLE<WORD>();
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    obTag = ReadLE<DWORD>();
  } else if (wTag == wNewClassTag) {
    obTag = dwBigClassTag;
  } else {
    // Moves the class mark from bit 15 to bit 31, so that short and long tags are judged alike:
    // 0x8005 becomes 0x80000005.
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag & 0xFFFF);
  }
  if (!(obTag & dwBigClassTag)) {
    if (pObTag) *pObTag = obTag;
    return nullptr;
  }

  const CString fileName = m_pFile->m_strFileName;
  const CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    const WORD schema = ReadLE<WORD>();
    const WORD nameLength = ReadLE<WORD>();
    EnsureAvailable(nameLength);
    std::string name(nameLength, '\0');
    ReadExact(name.data(), nameLength);
    pClassRef = CRuntimeClass::FromName(name.c_str());
    // The second test refuses a name with a zero byte inside, since c_str shows FromName only the
    // part before it.
    if (!pClassRef || name.size() != std::strlen(name.c_str()))
      throw CArchiveException(CArchiveException::badClass, fileName);
    if (pClassRef->m_wSchema != schema) throw CArchiveException(CArchiveException::badSchema, fileName);
    nSchema = schema;
    if (m_loadArray.size() >= nMaxMapCount) throw CArchiveException(CArchiveException::badIndex, fileName);
    m_loadArray.push_back(LoadEntry{pClassRef, nullptr});
  } else {
    const DWORD index = obTag & ~dwBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].pClass)
      throw CArchiveException(CArchiveException::badIndex, fileName);
    pClassRef = m_loadArray[index].pClass;
    nSchema = pClassRef->m_wSchema;
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
    throw CArchiveException(CArchiveException::badClass, fileName);
  if (pSchema) *pSchema = nSchema;
  if (pObTag) *pObTag = 0;
  return pClassRef;
}

// The load table only borrows the objects. A repeated reference returns the pointer handed out at
// the first reading, so the caller must not delete it twice, and objects must stay alive while
// later references may name them.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  CheckMode(true);
  DWORD obTag = 0;
  const CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, nullptr, &obTag);
  const CString fileName = m_pFile->m_strFileName;
  if (!pClassRef) {
    if (obTag >= m_loadArray.size()) throw CArchiveException(CArchiveException::badIndex, fileName);
    if (obTag == 0) return nullptr;
    CObject* pOb = m_loadArray[obTag].pObject;
    // Null for a class entry and for an object whose reading failed.
    if (!pOb) throw CArchiveException(CArchiveException::badIndex, fileName);
    if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
      throw CArchiveException(CArchiveException::badClass, fileName);
    return pOb;
  }
  std::unique_ptr<CObject> pOb(pClassRef->CreateObject());
  if (!pOb) throw CArchiveException(CArchiveException::badClass, fileName);
  // Kept as an index because nested objects can grow the array and move its entries.
  const std::size_t slot = m_loadArray.size();
  // Entered before Serialize so that a reference to this object from within its own contents
  // resolves.
  m_loadArray.push_back(LoadEntry{nullptr, pOb.get()});
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The half-read object dies here; nothing may refer to it afterwards.
    m_loadArray[slot].pObject = nullptr;
    throw;
  }
  return pOb.release();
}
