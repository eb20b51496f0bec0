#include "mailbox/folder_index.h"

#include <algorithm>
#include <cstdint>

// The sync manager stand-in of this process, when there is one: it shows
// how far a run's reading of the inbox has come.
extern "C" __attribute__((weak, visibility("default"))) void CmNoteDesktopRead(std::uint32_t read,
                                                                              std::uint32_t total);

namespace mailbox {
namespace {

bool Before(const MaildirEntry& a, const MaildirEntry& b) { return a.id != b.id ? a.id < b.id : a.path < b.path; }

}  // namespace

void CFolderIndex::Relist() { m_entries = m_store.List(m_folder); }

void CFolderIndex::CountRead() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nRead;
  if (CmNoteDesktopRead)
    CmNoteDesktopRead(static_cast<std::uint32_t>(m_nRead), static_cast<std::uint32_t>(std::max(m_nRead, m_entries.size())));
}

// The first entry of the id, as a walk over the listing meets it; end() when
// the listing has none.
std::vector<MaildirEntry>::iterator CFolderIndex::Locate(std::string_view id) {
  const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                   [](const MaildirEntry& e, std::string_view wanted) { return e.id < wanted; });
  return it != m_entries.end() && it->id == id ? it : m_entries.end();
}

// The entry of the id that names this file; end() when the listing has none.
std::vector<MaildirEntry>::iterator CFolderIndex::Locate(std::string_view id, const std::filesystem::path& path) {
  for (auto it = Locate(id); it != m_entries.end() && it->id == id; ++it)
    if (it->path == path) return it;
  return m_entries.end();
}

CFolderIndex::eStep CFolderIndex::Next(std::string_view seed, bool unreadOnly, MaildirEntry& rNext) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto next = m_entries.begin();
  if (seed.empty()) {
    Relist();
    m_nRead = 0;
    next = m_entries.begin();
  } else {
    next = Locate(seed);
    if (next == m_entries.end()) {
      Relist();
      next = Locate(seed);
      if (next == m_entries.end()) return eStep::UnknownSeed;
    }
    ++next;
  }
  if (unreadOnly)
    while (next != m_entries.end() && next->HasFlag('S')) ++next;
  if (next == m_entries.end()) return eStep::End;
  rNext = *next;
  return eStep::Found;
}

std::vector<MaildirEntry> CFolderIndex::After(const std::string* afterId, std::size_t count, bool& rMore) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!afterId || m_entries.empty()) Relist();
  if (!afterId) m_nRead = 0;
  auto first = m_entries.begin();
  if (afterId)
    first = std::upper_bound(m_entries.begin(), m_entries.end(), *afterId,
                             [](const std::string& id, const MaildirEntry& e) { return id < e.id; });
  const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(m_entries.end() - first));
  rMore = static_cast<std::size_t>(m_entries.end() - first) > n;
  return std::vector<MaildirEntry>(first, first + static_cast<std::ptrdiff_t>(n));
}

std::optional<MaildirEntry> CFolderIndex::FindIf(const std::function<bool(const MaildirEntry&)>& test) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = std::find_if(m_entries.begin(), m_entries.end(), test);
  if (it == m_entries.end()) {
    Relist();
    it = std::find_if(m_entries.begin(), m_entries.end(), test);
    if (it == m_entries.end()) return std::nullopt;
  }
  return *it;
}

std::optional<MaildirEntry> CFolderIndex::Find(std::string_view id) {
  if (id.empty()) return std::nullopt;
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = Locate(id);
  if (it == m_entries.end()) {
    Relist();
    it = Locate(id);
    if (it == m_entries.end()) return std::nullopt;
  }
  return *it;
}

bool CFolderIndex::Refresh(MaildirEntry& entry) {
  Relist();
  const auto it = Locate(entry.id);
  if (it == m_entries.end() || it->path == entry.path) return false;
  entry = *it;
  return true;
}

std::optional<std::string> CFolderIndex::Read(MaildirEntry& entry) {
  auto bytes = m_store.Read(entry);
  if (!bytes) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Refresh(entry)) bytes = m_store.Read(entry);
  }
  if (bytes) CountRead();
  return bytes;
}

bool CFolderIndex::AddFlag(MaildirEntry& entry, char flag) {
  std::lock_guard<std::mutex> guard(m_lock);
  const std::filesystem::path before = entry.path;
  if (!m_store.AddFlag(entry, flag) && !(Refresh(entry) && m_store.AddFlag(entry, flag))) return false;
  // The entry moves to its new file name, which may order it differently
  // among entries of the same id.
  if (const auto it = Locate(entry.id, before); it != m_entries.end()) m_entries.erase(it);
  m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), entry, Before), entry);
  return true;
}

std::optional<std::string> CFolderIndex::Move(const MaildirEntry& entry, MailFolder to) {
  std::lock_guard<std::mutex> guard(m_lock);
  MaildirEntry moving = entry;
  auto id = m_store.Move(moving, to);
  if (!id && Refresh(moving)) id = m_store.Move(moving, to);
  if (!id) return std::nullopt;
  // A move within the folder names a file the index cannot know: the next
  // lookup lists the folder again.
  if (to == m_folder) m_entries.clear();
  else if (const auto it = Locate(moving.id, moving.path); it != m_entries.end()) m_entries.erase(it);
  return id;
}

}  // namespace mailbox
