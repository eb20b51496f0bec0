// CFile: an unbuffered file over the OS file services. Failures throw
// CFileException with the cause numbers of the class library; Open reports
// them through its optional exception object instead.
#pragma once
#include <vector>

#include "classlib/api.h"
#include "classlib/cstring.h"
#include "classlib/exceptions.h"
#include "classlib/object.h"

class KD_CLASSLIB_API CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens at once; throws CFileException on failure.
  CFile(const char* lpszFileName, UINT nOpenFlags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual LONG Seek(LONG lOff, UINT nFrom);
  virtual DWORD GetLength() const;
  virtual DWORD GetPosition() const;
  virtual void SetLength(DWORD dwNewLen);
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors (used when a failure is already being handled).
  virtual void Abort();

  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  bool IsOpen() const { return m_hFile != nullptr; }
  const CString& GetFilePath() const { return m_strFileName; }

  static void Remove(const char* lpszFileName);
  static void Rename(const char* lpszOldName, const char* lpszNewName);

  HANDLE m_hFile = nullptr;
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;
};

// A file held in memory: what is written can be read back, and a reader can
// be given bytes to read. Used for archives that never touch the disk.
class KD_CLASSLIB_API CMemFile : public CFile {
 public:
  CMemFile() = default;
  CMemFile(const void* data, std::size_t size);

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  DWORD GetLength() const override { return static_cast<DWORD>(m_data.size()); }
  DWORD GetPosition() const override { return static_cast<DWORD>(m_pos); }
  void SetLength(DWORD dwNewLen) override;
  void Flush() override {}
  void Close() override {}
  void Abort() override {}

  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  std::vector<BYTE> m_data;
  std::size_t m_pos = 0;
};
