// One folder's messages as a session sees them: listed once, kept in id
// order, looked up by id. A walk over the folder runs in one listing, so
// mail that arrives while it runs waits for the next walk and a walk always
// ends; a lookup that misses lists the folder again, once, before it fails.
// Changes made through the index (flags, moves, deliveries) keep the
// listing true without listing again.
#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/maildir.h"

namespace mailbox {

class CFolderIndex {
 public:
  CFolderIndex(const CMaildir& store, MailFolder folder) : m_store(store), m_folder(folder) {}

  enum class eStep { Found, End, UnknownSeed };
  // The message after the seed (the first one for an empty seed, which
  // takes a fresh listing), skipping read ones when asked.
  eStep Next(std::string_view seed, bool unreadOnly, MaildirEntry& rNext);

  // Up to `count` messages after the id in the listing (those after where
  // it stood when it has gone since), or from the first of a fresh listing
  // without one; rMore says whether others follow.
  std::vector<MaildirEntry> After(const std::string* afterId, std::size_t count, bool& rMore);
  // The first message the test accepts, looked for in a fresh listing when
  // the current one has none.
  std::optional<MaildirEntry> FindIf(const std::function<bool(const MaildirEntry&)>& test);

  // The message with the id, as the listing knows it.
  std::optional<MaildirEntry> Find(std::string_view id);
  // Its bytes; a file renamed behind the index's back is looked up again.
  std::optional<std::string> Read(MaildirEntry& entry);
  bool AddFlag(MaildirEntry& entry, char flag);
  std::optional<std::string> Move(const MaildirEntry& entry, MailFolder to);

 private:
  void Relist();
  // Tells the sync manager of this process, if any, how far the walk read.
  void CountRead();
  std::vector<MaildirEntry>::iterator Locate(std::string_view id);
  std::vector<MaildirEntry>::iterator Locate(std::string_view id, const std::filesystem::path& path);
  // Looked up again in a fresh listing: the file the entry names has gone.
  bool Refresh(MaildirEntry& entry);

  const CMaildir& m_store;
  MailFolder m_folder;
  std::mutex m_lock;
  std::vector<MaildirEntry> m_entries;  // in CMaildir::List order
  std::size_t m_nRead = 0;              // messages read since the walk began
};

}  // namespace mailbox
