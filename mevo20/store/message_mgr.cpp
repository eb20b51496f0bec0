#include "store/message_mgr.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "classlib/exceptions.h"
#include "classlib/file.h"
#include "classlib/replacement_file.h"
#include "os/win32.h"

IMPLEMENT_SERIAL(CMessageMgr, CObject, 1)

namespace {

template <typename Map, typename Key>
void InsertNumber(Map& map, const Key& key, std::size_t n) {
  const auto [it, added] = map.try_emplace(key, n);
  if (!added) it->second.Insert(n);
}

template <typename Map, typename Key>
void EraseNumber(Map& map, const Key& key, std::size_t n) {
  const auto it = map.find(key);
  if (it != map.end() && !it->second.Erase(n)) map.erase(it);
}

// The largest single read of a load.
constexpr std::size_t kLoadBlockBytes = 1 << 20;
// A store is written through a buffer of this size: a store of thousands of
// messages would otherwise go to the file in a system call a message.
constexpr int kSaveBlockBytes = 64 * 1024;

// A cause number is never 0 once something failed.
LONG CauseOf(int cause) { return cause != 0 ? cause : CFileException::generic; }

bool SameBody(const CMessage& stored, const CMessage& probe) {
  if (stored.m_strBody == probe.m_strBody) return true;
  // The handheld holds only the start of a truncated body.
  return stored.m_bTruncated && probe.m_strBody.view().substr(0, stored.m_strBody.view().size()) ==
                                    stored.m_strBody.view();
}

}  // namespace

CMessageMgr::CMessageMgr() = default;

CMessageMgr::~CMessageMgr() = default;

void CMessageMgr::Add(CMessage* pMessage) {
  if (pMessage) Append(std::unique_ptr<CMessage>(pMessage));
}

CMessage* CMessageMgr::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return m_Map[static_cast<std::size_t>(nIndex)].get();
}

BOOL CMessageMgr::SetAt(int nIndex, CMessage* pMessage) {
  if (nIndex < 0 || nIndex >= GetCount() || !pMessage) return 0;
  auto& slot = m_Map[static_cast<std::size_t>(nIndex)];
  if (slot.get() == pMessage) return 1;
  Unindex(*slot);
  slot.reset(pMessage);
  pMessage->m_pStore = this;
  pMessage->m_nStoreIndex = static_cast<std::size_t>(nIndex);
  Index(*pMessage);
  return 1;
}

int CMessageMgr::FindByRecordId(LONG nRecordId, CMessage** ppMessage) const {
  const auto it = m_byRecordId.find(nRecordId);
  const int found = it == m_byRecordId.end() ? -1 : static_cast<int>(it->second.Lowest());
  if (ppMessage) *ppMessage = GetAt(found);
  return found;
}

CMessage* CMessageMgr::FindByMailId(const CString& strMailId) const {
  const auto it = m_byMailId.find(MailIdKey(strMailId));
  if (it == m_byMailId.end()) return nullptr;
  const std::size_t* found = it->second.FindIf([&](std::size_t n) { return m_Map[n]->m_strMailId == strMailId; });
  return found ? m_Map[*found].get() : nullptr;
}

CMessage* CMessageMgr::Match(const CMessage& probe) const {
  const auto it = m_byMatchKey.find(MatchKey(probe));
  if (it == m_byMatchKey.end()) return nullptr;
  const std::size_t* found = it->second.FindIf([&](std::size_t n) {
    const CMessage& stored = *m_Map[n];
    if (stored.m_strSubject != probe.m_strSubject.Get() || stored.m_strFromAddr != probe.m_strFromAddr.Get())
      return false;
    // A stored copy dated any time earlier is the same mail; one dated a
    // minute or more later is not.
    if ((stored.m_Date - probe.m_Date).GetTotalSeconds() >= 60) return false;
    return stored.m_nCategory == probe.m_nCategory && SameBody(stored, probe);
  });
  return found ? m_Map[*found].get() : nullptr;
}

void CMessageMgr::RemoveAll() {
  m_byRecordId.clear();
  m_byMailId.clear();
  m_byMatchKey.clear();
  m_Map.clear();
}

void CMessageMgr::Append(std::unique_ptr<CMessage> pMessage) {
  pMessage->m_pStore = this;
  pMessage->m_nStoreIndex = m_Map.size();
  m_Map.push_back(std::move(pMessage));
  Index(*m_Map.back());
}

std::size_t CMessageMgr::MailIdKey(const CString& mailId) { return std::hash<std::string_view>()(mailId.view()); }

std::size_t CMessageMgr::MatchKey(const CMessage& message) {
  const std::size_t subject = std::hash<std::string_view>()(message.m_strSubject.Get().view());
  const std::size_t from = std::hash<std::string_view>()(message.m_strFromAddr.Get().view());
  return subject ^ (from + 0x9e3779b97f4a7c15ULL + (subject << 6) + (subject >> 2));
}

void CMessageMgr::Index(CMessage& message) {
  const std::size_t n = message.m_nStoreIndex;
  InsertNumber(m_byRecordId, static_cast<LONG>(message.m_nRecordId), n);
  InsertNumber(m_byMailId, MailIdKey(message.m_strMailId), n);
  InsertNumber(m_byMatchKey, MatchKey(message), n);
}

void CMessageMgr::Unindex(CMessage& message) {
  const std::size_t n = message.m_nStoreIndex;
  EraseNumber(m_byRecordId, static_cast<LONG>(message.m_nRecordId), n);
  EraseNumber(m_byMailId, MailIdKey(message.m_strMailId), n);
  EraseNumber(m_byMatchKey, MatchKey(message), n);
}

void CMessageMgr::Reindex() {
  m_byRecordId.clear();
  m_byMailId.clear();
  m_byMatchKey.clear();
  for (std::size_t n = 0; n < m_Map.size(); ++n) {
    m_Map[n]->m_nStoreIndex = n;
    Index(*m_Map[n]);
  }
}

// The kept messages close up in store order, so that the numbers stay 0 to
// count - 1 and a later Add never lands on a number already in use.
void CMessageMgr::DropRemoved() {
  const auto kept = std::remove_if(m_Map.begin(), m_Map.end(), [](const auto& m) { return m->m_bRemove != 0; });
  if (kept == m_Map.end()) return;
  m_Map.erase(kept, m_Map.end());
  Reindex();
}

void CMessageMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_Map.size());
    for (const auto& message : m_Map) message->Serialize(ar);
    return;
  }
  RemoveAll();
  DWORD count;
  ar >> count;
  // Room for as many messages as the bytes left could hold, never for the
  // count alone.
  const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(count, ar.BytesRemaining() / kMinMessageBytes));
  m_Map.reserve(room);
  m_byRecordId.reserve(room);
  m_byMatchKey.reserve(room);
  for (DWORD i = 0; i < count; ++i) {
    ar.EnsureAvailable(kMinMessageBytes);
    auto message = std::make_unique<CMessage>();
    message->Serialize(ar);
    Append(std::move(message));
  }
}

LONG CMessageMgr::Load(const char* pszPath) {
  if (GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES) return MAIL_STORE_MISSING;
  RemoveAll();
  CFile file;
  CFileException error;
  if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite, &error)) return CauseOf(error.m_cause);
  try {
    // Large reads, so that the file is read in a few calls and nearly every
    // text is copied straight out of the buffer; no larger than that, so the
    // bytes never sit in memory twice beside the messages made of them.
    const auto length = static_cast<std::size_t>(file.GetLength());
    CArchive ar(&file, CArchive::load, static_cast<int>(std::clamp<std::size_t>(length, 4096, kLoadBlockBytes)));
    Serialize(ar);
  } catch (const CFileException& e) {
    return CauseOf(e.m_cause);
  } catch (const CArchiveException& e) {
    return CauseOf(e.m_cause);
  } catch (const CException&) {
    return CFileException::generic;
  }
  return 0;
}

LONG CMessageMgr::Save(const char* pszPath) {
  DropRemoved();
  // The old store stays whole until the new one is complete on disk; the
  // store tells subjects, senders and bodies, so it is the user's alone.
  CReplacementFile replacement(pszPath, ".tmp", CReplacementFile::privateFile);
  try {
    replacement.Begin();
    CArchive ar(&replacement.File(), CArchive::store, kSaveBlockBytes);
    Serialize(ar);
    ar.Close();
    replacement.Commit();
  } catch (const CFileException& e) {
    return CauseOf(e.m_cause);
  } catch (const CArchiveException& e) {
    return CauseOf(e.m_cause);
  } catch (const CException&) {
    return CFileException::generic;
  }
  return 0;
}
