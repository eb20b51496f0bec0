#include "engine/sent_outbox.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "classlib/file.h"
#include "classlib/replacement_file.h"
#include "os/win32.h"

namespace {

constexpr const char* kSuffix = ".sent";
constexpr const char* kReplacementSuffix = ".tmp";
// Far more than an outbox holds; a larger file is not one this conduit wrote.
constexpr DWORD kMaxFileBytes = 1u << 20;

// FNV-1a over the record's bytes.
std::uint64_t Fingerprint(const BYTE* pBytes, std::size_t nSize) {
  // Fingerprints are stored in the file, so a change to the constants or the step order would make
  // remembered records match nothing.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < nSize; ++i) hash = (hash ^ pBytes[i]) * 0x100000001B3ull;
  return hash;
}

std::string LineOf(const CSentRecord& record) {
  char line[48];
  std::snprintf(line, sizeof line, "%lu %016" PRIx64 "\r\n", static_cast<unsigned long>(record.nRecordId),
                record.nFingerprint);
  return line;
}

bool WriteAll(HANDLE hFile, const std::string& text) {
  DWORD written = 0;
  return WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// Written beside the file and put in its place once complete; it names
// mail the user sent, so it is the user's alone.
bool Replace(const CString& strPath, const std::string& text) {
  try {
    CReplacementFile replacement(strPath, kReplacementSuffix, CReplacementFile::privateFile);
    replacement.Begin();
    replacement.File().Write(text.data(), static_cast<UINT>(text.size()));
    replacement.Commit();
    return true;
  } catch (const CException&) {
    return false;
  }
}

bool ParseLine(std::string_view line, CSentRecord& rRecord) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  unsigned long id = 0;
  std::uint64_t fingerprint = 0;
  char rest = 0;
  const std::string text(line);
  if (std::sscanf(text.c_str(), "%lu %" SCNx64 "%c", &id, &fingerprint, &rest) != 2 || id == 0 || id > 0xFFFFFFFFul)
    return false;
  // Every fingerprint is written with all its sixteen digits: a shorter one
  // is a line cut short, not a record.
  const std::size_t space = line.find(' ');
  if (line.size() - space - 1 != 16) return false;
  rRecord = {static_cast<DWORD>(id), fingerprint};
  return true;
}

}  // namespace

CSentRecord CSentRecord::Of(const HHRecordRequest& request) {
  // The record may be larger than the buffer, so only the bytes that can be in it are hashed; a
  // null buffer hashes none.
  const std::size_t size = request.buffer ? std::min<std::size_t>(request.recordSize, request.bufferSize) : 0;
  return {request.recordId, Fingerprint(request.buffer, size)};
}

CSentOutbox::CSentOutbox(const CString& strStorePath) : m_strPath(strStorePath + kSuffix) {}

CSentOutbox::~CSentOutbox() { CloseJournal(); }

void CSentOutbox::CloseJournal() {
  if (m_hJournal != INVALID_HANDLE_VALUE) CloseHandle(m_hJournal);
  m_hJournal = INVALID_HANDLE_VALUE;
}

void CSentOutbox::Load() {
  m_Records.clear();
  m_bChanged = false;
  CFile file;
  if (!file.Open(m_strPath, CFile::modeRead | CFile::shareDenyWrite)) return;
  try {
    const DWORD length = std::min(file.GetLength(), kMaxFileBytes);
    std::string text(length, '\0');
    text.resize(file.Read(text.data(), length));
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      CSentRecord record;
      if (ParseLine(rest.substr(0, end), record)) m_Records.insert(record);
      // A last line without a newline gives npos; consuming the whole rest then ends the loop.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
  } catch (const CException&) {
  }
}

void CSentOutbox::KeepOnly(const std::set<DWORD>& recordIds) {
  for (auto it = m_Records.begin(); it != m_Records.end();) {
    if (recordIds.count(it->nRecordId)) {
      ++it;
    } else {
      it = m_Records.erase(it);
      m_bChanged = true;
    }
  }
}

bool CSentOutbox::PrepareToRemember() {
  if (m_hJournal != INVALID_HANDLE_VALUE) return true;
  // A new file takes its name (and its folder is synced) now, so that an
  // append is all a sending needs; it may as well hold what is known.
  if (GetFileAttributesA(m_strPath) == INVALID_FILE_ATTRIBUTES || m_bChanged) {
    std::string text;
    for (const CSentRecord& record : m_Records) text += LineOf(record);
    if (!Replace(m_strPath, text)) return false;
    m_bChanged = false;
  }
  m_hJournal = CreateFileA(m_strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_hJournal == INVALID_HANDLE_VALUE) return false;
  // A last line cut short (by a power cut in the middle of an append) is
  // ended, so that the next record starts a line of its own.
  char last = '\n';
  DWORD read = 0;
  if (SetFilePointer(m_hJournal, -1, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
    ReadFile(m_hJournal, &last, 1, &read, nullptr);
  const bool bReady = SetFilePointer(m_hJournal, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                      (last == '\n' || WriteAll(m_hJournal, "\r\n"));
  if (!bReady) {
    CloseJournal();
    return false;
  }
  return true;
}

bool CSentOutbox::Remember(const CSentRecord& record) {
  if (!m_Records.insert(record).second) return true;
  if (m_hJournal != INVALID_HANDLE_VALUE && WriteAll(m_hJournal, LineOf(record)) && FlushFileBuffers(m_hJournal))
    return true;
  // The file may now end in part of the line: it is written whole instead.
  CloseJournal();
  m_bChanged = true;
  return Save();
}

bool CSentOutbox::Save() {
  CloseJournal();
  if (!m_bChanged) return true;
  if (m_Records.empty()) {
    const bool bGone = DeleteFileA(m_strPath) || GetFileAttributesA(m_strPath) == INVALID_FILE_ATTRIBUTES;
    m_bChanged = !bGone;
    return bGone;
  }
  std::string text;
  for (const CSentRecord& record : m_Records) text += LineOf(record);
  const bool bWritten = Replace(m_strPath, text);
  m_bChanged = !bWritten;
  return bWritten;
}
