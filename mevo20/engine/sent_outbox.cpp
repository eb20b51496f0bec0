/*
 * Keeps a set of record id and content fingerprint pairs and mirrors it to a small text file. Load
 * replaces the set, so it comes before Add, Remove and KeepOnly, which raise a changed flag only
 * when the set really alters. Save does nothing while that flag is down, and a failed save leaves
 * it up so that a later call tries again.
 */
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

bool ParseLine(std::string_view line, CSentRecord& rRecord) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  unsigned long id = 0;
  std::uint64_t fingerprint = 0;
  char rest = 0;
  const std::string text(line);
  // The trailing %c catches leftovers: "12 00ab" gives a count of 2 and passes, "12 00ab x" gives
  // 3 and is refused.
  if (std::sscanf(text.c_str(), "%lu %" SCNx64 "%c", &id, &fingerprint, &rest) != 2 || id == 0 || id > 0xFFFFFFFFul)
    return false;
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

bool CSentOutbox::Save() {
  if (!m_bChanged) return true;
  if (m_Records.empty()) {
    // A file that is already absent counts as removed, as when a record was added and removed
    // again before the first save.
    const bool bGone = DeleteFileA(m_strPath) || GetFileAttributesA(m_strPath) == INVALID_FILE_ATTRIBUTES;
    m_bChanged = !bGone;
    return bGone;
  }
  std::string text;
  for (const CSentRecord& record : m_Records) {
    // The longest line takes 30 bytes: 10 digits, a space, 16 hex digits, CR, LF and the
    // terminator.
    char line[48];
    std::snprintf(line, sizeof line, "%lu %016" PRIx64 "\r\n", static_cast<unsigned long>(record.nRecordId),
                  record.nFingerprint);
    text += line;
  }
  // Written beside the file and put in its place once complete; it names
  // mail the user sent, so it is the user's alone.
  bool bWritten = false;
  try {
    CReplacementFile replacement(m_strPath, kReplacementSuffix, CReplacementFile::privateFile);
    replacement.Begin();
    replacement.File().Write(text.data(), static_cast<UINT>(text.size()));
    replacement.Commit();
    bWritten = true;
  } catch (const CException&) {
  }
  m_bChanged = !bWritten;
  return bWritten;
}
